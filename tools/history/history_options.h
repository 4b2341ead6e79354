// The command line of varnhold-history read into plain values, and the dates it takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vh {

enum class HistoryVerb { kSearch, kExport, kPrune, kHelp, kVersion };

struct HistoryOptions {
  HistoryVerb verb = HistoryVerb::kHelp;
  std::string db;                     // --db FILE; empty: where the environment says
  std::string words;                  // what to look for, the words joined by spaces
  std::string call;                   // --call, upper case; empty: every station
  std::optional<std::int64_t> from;   // --from: the first second kept (UTC)
  std::optional<std::int64_t> until;  // --to: the first second past it
  std::int64_t limit = 100;           // --limit (search only)
  std::optional<std::int64_t> days;   // --days (prune only)
};

// A time typed as YYYY-MM-DD or YYYY-MM-DDTHH:MM (UTC): a whole day or a whole minute.
struct HistorySpan {
  std::int64_t first = 0;  // its first second since 1970
  std::int64_t past = 0;   // the first second after it
};
std::optional<HistorySpan> ParseHistoryTime(std::string_view text);

// A number of days to keep, 1 or more, as --days and VARNHOLD_HISTORY_DAYS give it.
std::optional<std::int64_t> ParseHistoryDays(std::string_view text);

// Reads the arguments after the program's name; false with `error` saying what is wrong.
bool ParseHistoryArgs(const std::vector<std::string>& args, HistoryOptions& options,
                      std::string& error);

}  // namespace vh
