#include "tools/history/history_cli.h"

#include <ostream>

#include "host/history/history_query.h"
#include "platform/version.h"
#include "tools/history/history_db.h"
#include "tools/history/history_options.h"
#include "tools/history/history_text.h"

namespace vh {

namespace {

constexpr const char* kName = "varnhold-history";

const char kSynopsis[] =
    "usage: varnhold-history [--db FILE] search WORDS... [--call CALL] [--from DATE]\n"
    "                        [--to DATE] [--limit N]\n"
    "       varnhold-history [--db FILE] export [WORDS...] [--call CALL]\n"
    "                        [--from DATE] [--to DATE]\n"
    "       varnhold-history [--db FILE] prune [--days N]\n"
    "       varnhold-history --help | --version\n";

const char kDetails[] =
    "\n"
    "search  prints the lines that hold every word, newest first, at most 100\n"
    "        (or --limit N).\n"
    "export  prints every line that fits the filters, oldest first.\n"
    "prune   deletes the lines and links older than N days (--days, else the\n"
    "        environment's VARNHOLD_HISTORY_DAYS).\n"
    "\n"
    "Words are found in any order and case; \"two words\" in double quotes is a phrase,\n"
    "word* finds the words that begin so, and AND, OR, NOT and ( ) combine.\n"
    "--call W1AW takes every SSID of W1AW; --call W1AW-7 only that one.\n"
    "DATE is YYYY-MM-DD or YYYY-MM-DDTHH:MM in UTC; --from and --to take the whole\n"
    "day or minute they name.\n"
    "\n"
    "The database is FILE, else $VARNHOLD_HISTORY, else\n"
    "$XDG_DATA_HOME/varnhold/history.sqlite3, else\n"
    "~/.local/share/varnhold/history.sqlite3. Only prune writes to it.\n"
    "Each line: DATE TIME (UTC)  CALL  CHANNEL  DIRECTION  TEXT.\n";

const char kSearchHint[] =
    "Words are found in any order and case; \"two words\" in double quotes is a\n"
    "phrase. Text with \" * ^ ( ) : + or the words AND, OR, NOT, NEAR is read as a\n"
    "query of its own syntax: close every quote, or put such text in double quotes\n"
    "to find it as words.\n";

int Usage(std::ostream& err, const std::string& problem) {
  err << kName << ": " << problem << "\n" << kSynopsis << "Try 'varnhold-history --help'.\n";
  return kHistoryExitUsage;
}

int Refuse(std::ostream& err, const std::string& message) {
  err << kName << ": " << message << "\n";
  return kHistoryExitRefused;
}

std::string Counted(std::int64_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

int Lines(HistoryDb& db, const HistoryOptions& o, std::ostream& out, std::ostream& err) {
  const HistoryFilter filter{
      .match = HistoryMatchQuery(o.words), .call = o.call, .from = o.from, .until = o.until};
  const bool search = o.verb == HistoryVerb::kSearch;
  const HistoryResult r =
      db.ReadLines(filter, search ? HistoryOrder::kNewestFirst : HistoryOrder::kOldestFirst,
                   search ? o.limit : -1,
                   [&out](const HistoryLine& line) { out << FormatHistoryLine(line) << '\n'; });
  if (r.outcome == HistoryOutcome::kBadSearch) {
    out.flush();
    err << kName << ": the search cannot be read: " << r.message << "\n" << kSearchHint;
    return kHistoryExitUsage;
  }
  if (r.outcome != HistoryOutcome::kOk) return Refuse(err, r.message);
  return 0;
}

// --days, else VARNHOLD_HISTORY_DAYS; 0 when neither gives a number, with `problem` saying why.
std::int64_t KeepDays(const HistoryOptions& o, const HistoryEnv& env, std::string& problem) {
  if (o.days) return *o.days;
  const char* given = env.variable("VARNHOLD_HISTORY_DAYS");
  if (given == nullptr || *given == '\0') {
    problem = "prune needs --days N, or VARNHOLD_HISTORY_DAYS in the environment";
    return 0;
  }
  const std::optional<std::int64_t> days = ParseHistoryDays(given);
  if (!days) {
    problem = "VARNHOLD_HISTORY_DAYS is \"" + std::string(given) +
              "\"; prune needs a number of days from 1 (or --days N)";
    return 0;
  }
  return *days;
}

int Prune(HistoryDb& db, std::int64_t days, const HistoryEnv& env, std::ostream& out,
          std::ostream& err) {
  const std::int64_t before = env.now - days * 86400;
  HistoryPruned pruned;
  const HistoryResult r = db.Prune(before, pruned);
  if (r.outcome != HistoryOutcome::kOk) return Refuse(err, r.message);
  out << "removed " << Counted(pruned.lines, "line") << " and " << Counted(pruned.links, "link")
      << " from before " << FormatUtc(before) << " UTC\n";
  return 0;
}

}  // namespace

int RunHistory(const std::vector<std::string>& args, const HistoryEnv& env, std::ostream& out,
               std::ostream& err) {
  HistoryOptions o;
  std::string problem;
  if (!ParseHistoryArgs(args, o, problem)) return Usage(err, problem);
  if (o.verb == HistoryVerb::kHelp) {
    out << kSynopsis << kDetails;
    return 0;
  }
  if (o.verb == HistoryVerb::kVersion) {
    out << kName << " " << kVersion << "\n";
    return 0;
  }
  std::int64_t days = 0;
  if (o.verb == HistoryVerb::kPrune) {
    days = KeepDays(o, env, problem);
    if (days == 0) return Usage(err, problem);
  }
  const std::string path = o.db.empty() ? HistoryPath(env.variable) : o.db;
  if (path.empty()) {
    return Refuse(err, "the station history is off (VARNHOLD_HISTORY=off); name a file with --db");
  }
  HistoryDb db;
  const bool prune = o.verb == HistoryVerb::kPrune;
  const HistoryResult opened =
      db.Open(path, prune ? HistoryDb::Access::kReadWrite : HistoryDb::Access::kReadOnly);
  if (opened.outcome != HistoryOutcome::kOk) return Refuse(err, opened.message);
  const int status = prune ? Prune(db, days, env, out, err) : Lines(db, o, out, err);
  out.flush();
  if (!out) return Refuse(err, "the output cannot be written");
  return status;
}

}  // namespace vh
