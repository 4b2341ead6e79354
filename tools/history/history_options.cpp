/*
 * Turns an argument list into one HistoryOptions, or into a sentence saying why it cannot.
 * ParseHistoryArgs first sorts the arguments into the command, flags with their values, and plain
 * words, and only then checks each flag against the command and stores its value. Because of that
 * order, flags may stand before the command, and --help or --version can answer before the rest is
 * judged. Dates become half-open ranges of UTC seconds, computed from the typed text alone.
 */
#include "tools/history/history_options.h"

#include <chrono>
#include <set>

namespace vh {

namespace {

constexpr std::int64_t kMaxLimit = 1'000'000'000;
// A million days is 86,400,000,000 seconds, so a count turned into seconds stays far inside 64
// bits.
constexpr std::int64_t kMaxDays = 1'000'000;

// Exactly `count` digits at `at`, as a number; -1 when they are not there.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  // Asking beyond the end gives -1 instead of a read out of range, so ParseHistoryTime can call
  // this before it has checked any length.
  if (text.size() < at + count) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<std::int64_t> Number(std::string_view text, std::int64_t low, std::int64_t high) {
  // Twelve digits stay below 10^12, so the sum cannot overflow before the range check. Signs and
  // blanks are refused as non-digits; leading zeros pass, so "007" is 7.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Changes ASCII letters only, whatever the locale; digits, dashes and other bytes stay as they
// are.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

struct Flag {
  const char* name;
  bool takesValue;
};

// takesValue decides whether the parser consumes the next argument. A flag added here also needs
// its place in Allowed and TakeValue, or ParseHistoryArgs turns it down.
constexpr Flag kFlags[] = {
    {"--help", false}, {"--version", false}, {"--db", true},    {"--call", true},
    {"--from", true},  {"--to", true},       {"--limit", true}, {"--days", true},
};

const Flag* FindFlag(std::string_view name) {
  for (const Flag& f : kFlags) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// Which flags a command takes; --db and --help go with every one.
bool Allowed(HistoryVerb verb, std::string_view flag) {
  if (flag == "--db" || flag == "--help" || flag == "--version") return true;
  switch (verb) {
    case HistoryVerb::kSearch:
      return flag == "--call" || flag == "--from" || flag == "--to" || flag == "--limit";
    case HistoryVerb::kExport:
      return flag == "--call" || flag == "--from" || flag == "--to";
    case HistoryVerb::kPrune:
      return flag == "--days";
    case HistoryVerb::kHelp:
    case HistoryVerb::kVersion:
      return false;
  }
  return false;
}

std::optional<HistoryVerb> VerbNamed(std::string_view name) {
  if (name == "search") return HistoryVerb::kSearch;
  if (name == "export") return HistoryVerb::kExport;
  if (name == "prune") return HistoryVerb::kPrune;
  return std::nullopt;
}

const char* VerbName(HistoryVerb verb) {
  switch (verb) {
    case HistoryVerb::kSearch:
      return "search";
    case HistoryVerb::kExport:
      return "export";
    case HistoryVerb::kPrune:
      return "prune";
    case HistoryVerb::kHelp:
    case HistoryVerb::kVersion:
      break;
  }
  return "";
}

// Stores one flag's value; false with `error` set when it does not fit.
bool TakeValue(std::string_view flag, const std::string& value, HistoryOptions& o,
               std::string& error) {
  if (flag == "--db") {
    o.db = value;
    // "--db=" arrives here as an empty value. It is refused because an empty db means that the
    // option was not given.
    if (!value.empty()) return true;
    error = "--db needs a file name";
  } else if (flag == "--call") {
    o.call = Upper(value);
    if (!value.empty() && value.find_first_of(" \t") == std::string::npos) return true;
    error = "--call needs a callsign, such as W1AW or W1AW-7";
  } else if (flag == "--from" || flag == "--to") {
    // The two flags take opposite ends of the span, so --from 2024-03-05 --to 2024-03-05 covers
    // that whole day, 86400 seconds, and not an empty range.
    if (const auto span = ParseHistoryTime(value)) {
      if (flag == "--from") {
        o.from = span->first;
      } else {
        o.until = span->past;
      }
      return true;
    }
    error = std::string(flag) + " takes a UTC date as YYYY-MM-DD or YYYY-MM-DDTHH:MM, not \"" +
            value + "\"";
  } else if (flag == "--limit") {
    if (const auto n = Number(value, 1, kMaxLimit)) {
      o.limit = *n;
      return true;
    }
    error = "--limit takes a number of lines from 1, not \"" + value + "\"";
  } else if (flag == "--days") {
    if (const auto n = ParseHistoryDays(value)) {
      o.days = *n;
      return true;
    }
    error = "--days takes a number of days from 1, not \"" + value + "\"";
  }
  return false;
}

}  // namespace

std::optional<HistorySpan> ParseHistoryTime(std::string_view text) {
  using namespace std::chrono;
  const int y = Digits(text, 0, 4);
  const int m = Digits(text, 5, 2);
  const int d = Digits(text, 8, 2);
  // A day that was read proves there are at least ten characters, so the dashes at 4 and 7 are
  // looked at only once they are known to exist.
  if (y < 0 || m < 0 || d < 0 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                            day{static_cast<unsigned>(d)}};
  // Refuses dates that have the right shape but are not in the calendar, such as 2023-02-29 or
  // month 13.
  if (!date.ok()) return std::nullopt;
  const std::int64_t midnight = sys_seconds{sys_days{date}}.time_since_epoch().count();
  if (text.size() == 10) return HistorySpan{.first = midnight, .past = midnight + 86400};
  const int hh = Digits(text, 11, 2);
  const int mm = Digits(text, 14, 2);
  // The length is tested first, which keeps the reads at 10 and 13 in range. A blank may stand for
  // the T; seconds or a zone after the minutes are refused.
  if (text.size() != 16 || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || hh < 0 ||
      hh > 23 || mm < 0 || mm > 59) {
    return std::nullopt;
  }
  // 1970-01-01T01:30 gives 3600 + 1800 = 5400 as first and 5460 as past.
  const std::int64_t first = midnight + hh * 3600 + mm * 60;
  return HistorySpan{.first = first, .past = first + 60};
}

std::optional<std::int64_t> ParseHistoryDays(std::string_view text) {
  return Number(text, 1, kMaxDays);
}

bool ParseHistoryArgs(const std::vector<std::string>& args, HistoryOptions& o, std::string& error) {
  // Starts from the defaults, whose verb is kHelp. After a failure the options may be partly
  // filled, so they count only when this returns true.
  o = HistoryOptions{};
  std::optional<HistoryVerb> verb;
  std::vector<std::pair<std::string, std::string>> flags;
  std::vector<std::string> words;
  bool onlyWords = false;  // after "--", so that a word may begin with dashes
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!onlyWords && a == "--") {
      onlyWords = true;
    } else if (!onlyWords && (a == "-h" || a.starts_with("--"))) {
      // Only the first '=' splits, so a value may contain others. Without one, find gives npos and
      // substr takes the whole argument.
      const std::size_t eq = a.find('=');
      const std::string name = a == "-h" ? "--help" : a.substr(0, eq);
      const Flag* flag = FindFlag(name);
      if (flag == nullptr) {
        error = "there is no option " + name;
        return false;
      }
      std::string value;
      if (eq != std::string::npos) {
        if (!flag->takesValue) {
          error = name + " takes no value";
          return false;
        }
        value = a.substr(eq + 1);
      } else if (flag->takesValue) {
        if (i + 1 == args.size()) {
          error = name + " needs a value";
          return false;
        }
        // The next argument is the value whatever it looks like, even when it begins with dashes;
        // advancing i keeps it from being read again.
        value = args[++i];
      }
      flags.emplace_back(name, value);
    } else if (!verb) {
      verb = VerbNamed(a);
      if (!verb) {
        error = "there is no command \"" + a + "\"";
        return false;
      }
    } else {
      // An argument with a single dash, other than -h, also ends up here, so "-5" is a word to
      // search for.
      words.push_back(a);
    }
  }
  for (const auto& [name, value] : flags) {
    // The verb is still kHelp from the reset, so nothing needs setting. Help wins over --version
    // in either order, and over a missing command.
    if (name == "--help") return true;
  }
  for (const auto& [name, value] : flags) {
    if (name == "--version") {
      o.verb = HistoryVerb::kVersion;
      return true;
    }
  }
  if (!verb) {
    error = "no command given";
    return false;
  }
  o.verb = *verb;
  std::set<std::string> seen;
  for (const auto& [name, value] : flags) {
    if (!Allowed(o.verb, name)) {
      error = std::string(VerbName(o.verb)) + " takes no " + name;
      return false;
    }
    // Names are stored without their values, so --limit 5 and --limit=6 count as the same flag.
    if (!seen.insert(name).second) {
      error = name + " is given twice";
      return false;
    }
    if (!TakeValue(name, value, o, error)) return false;
  }
  // The boundaries between arguments are lost here: "a b" c and a b c both become the text a b c.
  for (const std::string& w : words) {
    if (!o.words.empty()) o.words += ' ';
    o.words += w;
  }
  // Tests the list, not the joined text, so even an empty argument stops a prune.
  if (o.verb == HistoryVerb::kPrune && !words.empty()) {
    error = "prune takes no words, only --days N";
    return false;
  }
  if (o.verb == HistoryVerb::kSearch && o.words.find_first_not_of(" \t") == std::string::npos) {
    error = "search needs words to look for (export prints every line)";
    return false;
  }
  // until is the first second not taken, so equal ends already mean an empty range: --from
  // 2024-03-06 with --to 2024-03-05 makes both the midnight that starts the 6th.
  if (o.from && o.until && *o.from >= *o.until) {
    error = "--from is later than --to";
    return false;
  }
  return true;
}

}  // namespace vh
