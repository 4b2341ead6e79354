// What the history's users type, made into what the database takes: the file's path from the
// environment, and a search from words. Shared by the terminal and varnhold-history.
#pragma once

#include <string>
#include <string_view>

namespace vh {

// Where the history is: VARNHOLD_HISTORY names the file ("off" for none: empty then), else
// $XDG_DATA_HOME/varnhold/history.sqlite3, else ~/.local/share/varnhold/history.sqlite3.
// `env` gives a variable's value (nullptr when unset), so tests need not touch the process's.
std::string HistoryPath(const char* (*env)(const char*));

// The FTS5 MATCH expression for what was typed. Plain words (letters, digits, and anything but
// FTS5's own syntax) are each quoted, so every one must appear as a word, in any case and in
// any order ("14:30" is the phrase of 14 and 30); a text that uses the syntax itself (double
// quotes, *, ^, parentheses, AND, OR, NOT, NEAR) goes as it was typed, and the database may
// refuse it. Empty for a
// text without words.
std::string HistoryMatchQuery(std::string_view typed);

}  // namespace vh
