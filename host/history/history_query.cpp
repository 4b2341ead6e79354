/*
 * Works out the history file's path from environment variables and turns typed words into a
 * full-text search expression. The typed text is split into words first, then either passed
 * through whole, when it uses the query syntax, or rebuilt with each word quoted.
 */
#include "host/history/history_query.h"

#include <cctype>
#include <vector>

namespace vh {

namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool UsesTheSyntax(std::string_view text, const std::vector<std::string>& words) {
  for (char c : text) {
    // ':' and '+' stay plain: "14:30" is a time far more often than a column filter.
    if (c == '"' || c == '*' || c == '^' || c == '(' || c == ')') {
      return true;
    }
  }
  for (const std::string& w : words) {
    // Only capitals count as operators, so a typed "and" stays a word to look for.
    if (w == "AND" || w == "OR" || w == "NOT" || w.starts_with("NEAR")) return true;
  }
  return false;
}

}  // namespace

std::string HistoryPath(const char* (*env)(const char*)) {
  const char* given = env("VARNHOLD_HISTORY");
  if (given != nullptr && *given != '\0') {
    return std::string_view(given) == "off" ? std::string() : std::string(given);
  }
  const char* data = env("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over, and the path under HOME is used.
  if (data != nullptr && *data == '/') return std::string(data) + "/varnhold/history.sqlite3";
  const char* home = env("HOME");
  return std::string(home != nullptr ? home : ".") + "/.local/share/varnhold/history.sqlite3";
}

std::string HistoryMatchQuery(std::string_view typed) {
  const std::vector<std::string> words = Words(typed);
  if (words.empty()) return {};
  if (UsesTheSyntax(typed, words)) return std::string(typed);
  std::string query;
  for (const std::string& w : words) {
    if (!query.empty()) query += ' ';
    // No word holds a double quote here, as UsesTheSyntax has already sent such text back; 73 at
    // 14:30 becomes "73" "at" "14:30".
    query += '"' + w + '"';
  }
  return query;
}

}  // namespace vh
