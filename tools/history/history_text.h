// What varnhold-history prints: UTC times, and stored text made harmless for the terminal it
// is printed on (the text is what a remote station sent).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/history/history_db.h"

namespace vh {

// "YYYY-MM-DD HH:MM:SS" in UTC.
std::string FormatUtc(std::int64_t at);

// UTF-8 text with everything that could drive a terminal shown instead: C0 controls and DEL
// as ^X, C1 controls as \u00NN, bytes that are not well-formed UTF-8 as \xNN. Tabs stay when
// `keepTabs`.
std::string SafeText(std::string_view text, bool keepTabs = true);

// "YYYY-MM-DD HH:MM:SS  CALL       CH  DIRECTION  TEXT": the call padded to 9 ('-' when there
// is none), the Channel to 2, the direction to 8.
std::string FormatHistoryLine(const HistoryLine& line);

}  // namespace vh
