// varnhold-history run in-process on databases made with the terminal's layout: what search,
// export and prune find and do, and how a file that cannot be used is refused.
#include "tools/history/history_cli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/history/history_schema.h"
#include "platform/version.h"
#include "tests/support/scratch_dir.h"
#include "tests/tools/history/history_file.h"
#include "tools/history/history_db.h"

namespace vh {
namespace {

using test::HistoryFile;
using test::ScratchDir;
using test::TestLine;
using test::Utc;
using namespace std::string_literals;

// The environment the program sees: this table, never the process's.
std::map<std::string, std::string>& Environment() {
  // One table serves every test in the process, so whatever a test sets stays until SetUp clears
  // it for the next one.
  static std::map<std::string, std::string> variables;
  return variables;
}

// An unset variable gives nullptr while one set to nothing gives an empty string, and the prune
// cases tell the two apart. The pointer leads into the table, so it holds only until that entry is
// changed or erased.
const char* Variable(const char* name) {
  const auto it = Environment().find(name);
  return it == Environment().end() ? nullptr : it->second.c_str();
}

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Where a line's text starts: after the time, the call, the Channel and the direction.
constexpr std::size_t kTextColumn = 46;

// Cuts each printed row down to its text, so that tests can compare content without repeating the
// columns. The 46 comes from 19 characters of time and 2 spaces, 13 up to the end of the Channel,
// 2 spaces, and 8 of direction with 2 more spaces.
std::vector<std::string> Texts(const std::string& out) {
  std::vector<std::string> texts;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // A line too short to hold any text is kept whole behind a "?", so it shows up in the failed
    // comparison; substr would throw if the line ended before the column.
    texts.push_back(line.size() > kTextColumn ? line.substr(kTextColumn) : "?" + line);
  }
  return texts;
}

const std::string kLake = "Good morning from the lake";
// Holds both "morning" and "good" but not in that order as a phrase, which separates a search for
// two words from a search for "good morning" in quotes.
const std::string kHear = "Morning! Good to hear you, how is the weather";
const std::string kReport = "Morning report: weather fine";
const std::string kAgain = "good morning again";
const std::string kBeacon = "morning beacon";
const std::string kConnected = "*** connected to N0CALL";

class HistoryCliTest : public ::testing::Test {
 protected:
  // The six lines are built for the boundaries the tests probe: a call with and without an SSID, a
  // longer call that begins the same way, two lines within one minute, and two lines on either
  // side of midnight. Tests count on there being exactly six, on five of them containing
  // "morning", and on their times rising.
  void SetUp() override {
    Environment().clear();
    Environment()["HOME"] = dir_.path().string();
    file_.AddLine({.at = Utc("2026-03-01 10:00:00"), .call = "W1AW", .text = kLake});
    file_.AddLine(
        {.at = Utc("2026-03-01 10:00:05"), .call = "W1AW", .direction = "sent", .text = kHear});
    file_.AddLine(
        {.at = Utc("2026-03-02 08:30:00"), .call = "W1AW-7", .channel = 2, .text = kReport});
    file_.AddLine(
        {.at = Utc("2026-03-03 12:00:00"), .call = "W1AWX", .channel = 3, .text = kAgain});
    // Stands in the last second of its day and has an empty call; the status line after it is one
    // second later and belongs to the next day.
    file_.AddLine({.at = Utc("2026-03-04 23:59:59"), .call = "", .channel = 9, .text = kBeacon});
    file_.AddLine({.at = Utc("2026-03-05 00:00:00"),
                   .call = "N0CALL",
                   .direction = "status",
                   .text = kConnected});
  }

  // Calls the program's entry point directly with string streams, the fixed clock and the table
  // above, so nothing depends on the machine. The database option is put ahead of the command;
  // tests that pass their own path, or want the file looked up, turn that off.
  Ran Run(std::vector<std::string> args, bool withDb = true) {
    if (withDb) args.insert(args.begin(), {"--db", file_.path()});
    std::ostringstream out;
    std::ostringstream err;
    Ran r;
    r.status = RunHistory(args, HistoryEnv{.variable = &Variable, .now = now_}, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // Also checks that the run succeeded silently, so an expected empty list means that nothing was
  // found and not that the command failed.
  std::vector<std::string> TextsOf(const std::vector<std::string>& args) {
    const Ran r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return Texts(r.out);
  }

  // Must stay declared before file_: members are destroyed in reverse order, so the database is
  // closed before the directory object goes.
  ScratchDir dir_{"vh-history"};
  HistoryFile file_{dir_ / "history.sqlite3"};
  // Prune reckons its days back from this moment, which makes its cutoffs exact: 7 days gives
  // 2026-03-03 12:00:00.
  std::int64_t now_ = Utc("2026-03-10 12:00:00");
};

using Found = std::vector<std::string>;

TEST_F(HistoryCliTest, SearchFindsWordsInAnyOrderAndCaseNewestFirst) {
  // Several words must all occur, in any order, while a quoted phrase needs them side by side:
  // "good morning" in quotes leaves out kHear, where "Good" follows "Morning!". The other cases
  // cover a prefix with a star, OR, NOT, and a word nobody wrote, which still ends with status 0.
  const struct {
    std::vector<std::string> words;
    Found found;
  } cases[] = {
      {{"morning", "good"}, {kAgain, kHear, kLake}},
      {{"GOOD", "Weather"}, {kHear}},
      {{"weather"}, {kReport, kHear}},
      {{"MORNING"}, {kBeacon, kAgain, kReport, kHear, kLake}},
      {{"\"good morning\""}, {kAgain, kLake}},
      {{"weath*"}, {kReport, kHear}},
      {{"lake OR beacon"}, {kBeacon, kLake}},
      {{"morning NOT good"}, {kBeacon, kReport}},
      {{"n0call"}, {kConnected}},
      {{"nobody"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"search"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    // Order is part of the comparison: a search lists the newest row first.
    EXPECT_EQ(TextsOf(args), c.found) << c.words[0];
  }
}

TEST_F(HistoryCliTest, SearchRefusesAQueryTheDatabaseCannotReadWithAHint) {
  // In the full-text query language a word followed by a colon names a column, which is why the
  // time in parentheses is refused with a message about columns.
  const struct {
    const char* typed;
    const char* why;
  } cases[] = {
      {"\"good morning", "a double quote is not closed"},
      {"(good", "it ends where more was expected"},
      {"good AND", "it ends where more was expected"},
      {"*", "a * stands alone instead of after a word"},
      {"(14:30)", "\"14:\" would pick a column, and there is no such column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const Ran r = Run({"search", c.typed});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The newline after the reason pins down the whole first line, so nothing may be added to the
    // explanation unnoticed.
    EXPECT_TRUE(r.err.starts_with(std::string("varnhold-history: the search cannot be read: ") +
                                  c.why + "\n"))
        << r.err;
    EXPECT_NE(r.err.find("put such text in double quotes"), std::string::npos) << r.err;
    // SQLite's own messages for a bad query begin with "fts5:"; the user must get the explanation
    // in plain words instead.
    EXPECT_EQ(r.err.find("fts5"), std::string::npos) << r.err;
  }
  // The hint's way out works.
  file_.AddLine({.at = Utc("2026-03-06 14:30:00"), .call = "K1ABC", .text = "sked at 14:30 UTC"});
  EXPECT_EQ(TextsOf({"search", "\"14:30\""}), Found{"sked at 14:30 UTC"});
  // Typed plainly, a time is words too.
  EXPECT_EQ(TextsOf({"search", "14:30"}), Found{"sked at 14:30 UTC"});
}

TEST_F(HistoryCliTest, ACallWithoutAnSsidTakesEverySsid) {
  // A call without an SSID matches itself and itself with any SSID, but it is not a prefix: "W1AW"
  // takes W1AW-7 and leaves W1AWX, and "W1A" finds nothing. A call given with an SSID matches only
  // that one, so "W1AW-1" does not fall back to W1AW.
  const struct {
    const char* call;
    Found found;
  } cases[] = {
      {"W1AW", {kLake, kHear, kReport}},
      {"w1aw", {kLake, kHear, kReport}},
      {"W1AW-7", {kReport}},
      {"W1AW-1", {}},
      {"W1AWX", {kAgain}},
      {"W1A", {}},
      {"N0CALL", {kConnected}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextsOf({"export", "--call", c.call}), c.found) << c.call;
  }
  // The same three rows as the export above, but in the search's order, newest first.
  EXPECT_EQ(TextsOf({"search", "morning", "--call", "W1AW"}), (Found{kReport, kHear, kLake}));
  // The value may also be joined to the option with an equals sign.
  EXPECT_EQ(TextsOf({"search", "morning", "--call=W1AW-7"}), Found{kReport});
}

TEST_F(HistoryCliTest, DatesTakeWholeDaysAndMinutes) {
  // Both ends are inclusive for the whole unit given. "--to 2026-03-04" keeps the line at 23:59:59
  // and drops the one at midnight a second later; "--to 2026-03-01T10:00" runs to the end of that
  // minute and so keeps the line at 10:00:05.
  const struct {
    std::vector<std::string> range;
    Found found;
  } cases[] = {
      {{"--from", "2026-03-02", "--to", "2026-03-04"}, {kReport, kAgain, kBeacon}},
      {{"--from", "2026-03-04"}, {kBeacon, kConnected}},
      {{"--from", "2026-03-04T23:59"}, {kBeacon, kConnected}},
      {{"--from", "2026-03-05"}, {kConnected}},
      {{"--to", "2026-03-01"}, {kLake, kHear}},
      {{"--to", "2026-03-01T10:00"}, {kLake, kHear}},
      {{"--to", "2026-02-28"}, {}},
      {{"--from", "2026-03-01T10:00", "--to", "2026-03-01T10:00"}, {kLake, kHear}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), c.range.begin(), c.range.end());
    // Index 1 is the date after the first option, enough to tell which case failed.
    EXPECT_EQ(TextsOf(args), c.found) << c.range[1];
  }
  EXPECT_EQ(TextsOf({"search", "morning", "--from", "2026-03-02", "--to", "2026-03-03"}),
            (Found{kAgain, kReport}));
}

TEST_F(HistoryCliTest, SearchShowsTheNewestUpToTheLimit) {
  // The limit takes the newest of the five matches, not the first ones written.
  EXPECT_EQ(TextsOf({"search", "morning", "--limit", "2"}), (Found{kBeacon, kAgain}));
  // One line a second, all later than the fixture's lines, so the number in the text gives the
  // place in the order.
  for (int i = 0; i < 150; ++i) {
    file_.AddLine({.at = Utc("2026-03-08 00:00:00") + i,
                   .call = "K1ABC",
                   .text = "bulk morning " + std::to_string(i)});
  }
  const Found found = TextsOf({"search", "morning"});
  // Without --limit a search stops at 100 rows: 149 down to 50. This is an ASSERT because front
  // and back need a list that is not empty.
  ASSERT_EQ(found.size(), 100u);
  EXPECT_EQ(found.front(), "bulk morning 149");
  EXPECT_EQ(found.back(), "bulk morning 50");
  // A limit above the number of matches returns them all: 150 of these and 5 from the fixture.
  EXPECT_EQ(TextsOf({"search", "morning", "--limit", "1000"}).size(), 155u);
}

TEST_F(HistoryCliTest, ExportPrintsEveryRowOldestFirst) {
  EXPECT_EQ(TextsOf({"export"}), (Found{kLake, kHear, kReport, kAgain, kBeacon, kConnected}));
  // Export takes search words as well, and still prints the oldest first.
  EXPECT_EQ(TextsOf({"export", "weather"}), (Found{kHear, kReport}));
  // Rows of one second keep the order they were written in.
  for (int i = 0; i < 250; ++i) {
    // All 250 share one second, so their time cannot order them. The count also exceeds the 100
    // rows at which a search stops by default, which shows that export has no such stop.
    file_.AddLine({.at = Utc("2026-03-08 00:00:00"), .text = "row " + std::to_string(i)});
  }
  const Found all = TextsOf({"export", "--from", "2026-03-08"});
  // Has to be an ASSERT, since the loop below indexes the list up to 249.
  ASSERT_EQ(all.size(), 250u);
  for (int i = 0; i < 250; ++i) {
    EXPECT_EQ(all[i], "row " + std::to_string(i));
  }
}

TEST_F(HistoryCliTest, PrintsOneLineARowInColumns) {
  // Compares complete rows, padding included. An empty call is printed as "-", which keeps the
  // later columns in place; Texts relies on this layout.
  const Ran r = Run({"export", "--from", "2026-03-04"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "2026-03-04 23:59:59  -           9  received  morning beacon\n"
            "2026-03-05 00:00:00  N0CALL      1  status    *** connected to N0CALL\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(HistoryCliTest, StoredTextCannotDriveTheTerminal) {
  // The literal is split after \x9b because a hex escape takes in every hex digit that follows and
  // would swallow the "31". The s suffix builds the string with its length, so the text runs on
  // past the embedded zero byte.
  file_.AddLine({.at = Utc("2026-03-06 00:00:00"),
                 .call = "EV\x1b[1mIL",
                 .direction = "rec\x1b",
                 .text = "\x1b[2J\x1b]0;owned\x07 tab\there\r\nnext \xc2\x9b"
                         "31m\0end\xff"s});
  const Ran r = Run({"export", "--from", "2026-03-06"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "2026-03-06 00:00:00  EV^[[1mIL   1  rec^[     ^[[2J^[]0;owned^G tab\there^M^Jnext "
            "\\u009B31m^@end\\xFF\n");
  // Leaves out the final newline, the one control character besides tab that may be printed.
  for (char c : r.out.substr(0, r.out.size() - 1)) {
    // Where char is signed, a byte from 0x80 up would be negative and fail the comparison with
    // 0x20.
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b == '\t' || (b >= 0x20 && b != 0x7F)) << static_cast<int>(b);
  }
}

TEST_F(HistoryCliTest, PruneDeletesOnlyOldRowsAndTheirIndex) {
  const std::int64_t day = 86400;
  const std::int64_t ended = file_.AddLink(now_ - 45 * day, now_ - 40 * day, "OLD1");
  const std::int64_t neverEnded = file_.AddLink(now_ - 41 * day, std::nullopt, "OLD2");
  const std::int64_t stillUp = file_.AddLink(now_ - 41 * day, std::nullopt, "LONG");
  const std::int64_t recent = file_.AddLink(now_ - 12 * day, now_ - 10 * day, "NEW1");
  // In the order of their times, as the terminal keeps them.
  file_.AddLine({.at = now_ - 41 * day, .call = "OLD2", .text = "ancient yak", .link = neverEnded});
  file_.AddLine({.at = now_ - 40 * day, .call = "OLD1", .text = "ancient zebra", .link = ended});
  file_.AddLine({.at = now_ - 30 * day - 1, .text = "just outside zebra"});
  file_.AddLine({.at = now_ - 30 * day, .text = "just inside zebra"});
  file_.AddLine({.at = now_ - 10 * day, .call = "NEW1", .text = "recent zebra", .link = recent});
  file_.AddLine({.at = now_ - 5 * day, .call = "LONG", .text = "still up", .link = stillUp});
  const std::int64_t linesBefore = file_.Number("SELECT count(*) FROM lines");

  const Ran r = Run({"prune", "--days", "30"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "removed 3 lines and 2 links from before 2026-02-08 12:00:00 UTC\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(file_.Number("SELECT count(*) FROM lines"), linesBefore - 3);
  // A link that never ended stays while it still has lines.
  EXPECT_EQ(file_.Number("SELECT count(*) FROM links"), 2);
  EXPECT_EQ(file_.Number("SELECT count(*) FROM links WHERE call IN ('LONG', 'NEW1')"), 2);
  // Four lines mention the zebra and two of them are old, so two must remain in the index.
  // Counting there as well as in the table catches a prune that deletes rows but leaves their
  // words searchable.
  EXPECT_EQ(file_.Number("SELECT count(*) FROM lines_fts WHERE lines_fts MATCH ?", "zebra"), 2);
  EXPECT_EQ(file_.Number("SELECT count(*) FROM lines_fts WHERE lines_fts MATCH ?", "ancient"), 0);
  // A special insert that makes FTS5 check its own index; an inconsistency fails the statement,
  // which Exec reports as a test failure.
  file_.Exec("INSERT INTO lines_fts(lines_fts) VALUES ('integrity-check')");
  EXPECT_EQ(TextsOf({"search", "zebra"}), (Found{"recent zebra", "just inside zebra"}));
  EXPECT_EQ(TextsOf({"search", "ancient"}), Found{});

  // With the clock fixed the cutoff is the same, so a second run has nothing left to remove and
  // still succeeds.
  const Ran again = Run({"prune", "--days", "30"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "removed 0 lines and 0 links from before 2026-02-08 12:00:00 UTC\n");
}

TEST_F(HistoryCliTest, PruneTakesItsDaysFromTheEnvironmentWithoutDays) {
  const struct {
    const char* variable;  // nullptr: unset
    std::vector<std::string> args;
    int status;
    // The whole of standard output when the status is 0, otherwise just the beginning of standard
    // error, where the usage text follows.
    std::string said;
  } cases[] = {
      {"7", {"prune"}, 0, "removed 2 lines and 0 links from before 2026-03-03 12:00:00 UTC\n"},
      {"7",
       {"prune", "--days", "8"},
       0,
       "removed 1 line and 0 links from before 2026-03-02 12:00:00 UTC\n"},
      {nullptr,
       {"prune"},
       2,
       "varnhold-history: prune needs --days N, or VARNHOLD_HISTORY_DAYS in the environment\n"},
      {"",
       {"prune"},
       2,
       "varnhold-history: prune needs --days N, or VARNHOLD_HISTORY_DAYS in the environment\n"},
      {"0",
       {"prune"},
       2,
       "varnhold-history: VARNHOLD_HISTORY_DAYS is \"0\"; prune needs a number of days from 1 "
       "(or --days N)\n"},
      {"a week",
       {"prune"},
       2,
       "varnhold-history: VARNHOLD_HISTORY_DAYS is \"a week\"; prune needs a number of days "
       "from 1 (or --days N)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable != nullptr ? c.variable : "unset");
    // Each case gets a new database, since a prune that succeeds removes lines the next case
    // counts on.
    HistoryFile file(dir_ / "days.sqlite3");
    for (int d = 1; d <= 5; ++d) {
      // With lines at noon on 1 to 5 March, 7 days puts the cutoff on the third line exactly: two
      // go and it stays. "--days 8" overrides the variable's 7, so only the first goes and the
      // message uses the singular.
      file.AddLine({.at = Utc("2026-03-0" + std::to_string(d) + " 12:00:00"), .text = "day"});
    }
    // The table outlives a loop pass, so the unset case would otherwise see an earlier value.
    Environment().erase("VARNHOLD_HISTORY_DAYS");
    if (c.variable != nullptr) Environment()["VARNHOLD_HISTORY_DAYS"] = c.variable;
    std::vector<std::string> args = {"--db", file.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunHistory(args, HistoryEnv{.variable = &Variable, .now = now_}, out, err), c.status);
    EXPECT_EQ(c.status == 0 ? out.str() : err.str().substr(0, c.said.size()), c.said);
    if (c.status != 0) {
      EXPECT_NE(err.str().find("usage: varnhold-history"), std::string::npos);
      // A refused prune must not have deleted anything.
      EXPECT_EQ(file.Number("SELECT count(*) FROM lines"), 5);
    }
    // Closed before the removal because the next case creates its database under the same name.
    file.Close();
    std::filesystem::remove(file.path());
  }
}

TEST_F(HistoryCliTest, PruneWaitsWhileTheTerminalWrites) {
  sqlite3* terminal = nullptr;
  ASSERT_EQ(sqlite3_open(file_.path().c_str(), &terminal), SQLITE_OK);
  // Takes the write lock at once, before any statement writes, so the prune is certain to meet a
  // locked database.
  ASSERT_EQ(sqlite3_exec(terminal, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Holds the lock for 300 ms and then commits, so the prune must wait for it and not give up as
  // busy. Until the join, only this thread may use the connection, and no ASSERT may stand in
  // between: returning early would destroy a running thread object and end the process.
  std::thread commit([terminal] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(terminal,
                 "INSERT INTO lines(at, port, stream, channel, kind, direction, text) "
                 "VALUES (0, 0, 0, 0, 'command', 'sent', 'written meanwhile');"
                 "INSERT INTO lines_fts(rowid, text) VALUES (last_insert_rowid(), "
                 "'written meanwhile')",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(terminal, "COMMIT", nullptr, nullptr, nullptr);
  });
  const Ran r = Run({"prune", "--days", "1"});
  commit.join();
  sqlite3_close(terminal);
  EXPECT_EQ(r.status, 0) << r.err;
  // What the terminal committed first went too: the prune came after it.
  EXPECT_EQ(r.out, "removed 7 lines and 0 links from before 2026-03-09 12:00:00 UTC\n");
  EXPECT_EQ(file_.Number("SELECT count(*) FROM lines"), 0);
}

// The time is kept beside the content because rewriting a file with the same bytes would show only
// there.
struct FileState {
  std::string bytes;
  std::int64_t mtimeNanos = 0;
};

FileState StateOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return FileState{.bytes = bytes.str(),
                   .mtimeNanos = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

// SQLite changes this value on a connection when another connection commits to the database. It
// means something only when compared with an earlier reading from the same connection; -1 stands
// for a failed read.
std::int64_t DataVersion(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr);
  std::int64_t version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  return version;
}

TEST_F(HistoryCliTest, SearchAndExportLeaveTheFileAsItWas) {
  // Closing the last connection moves the write-ahead log into the main file, so the state
  // recorded next is complete and cannot shift later for that reason.
  file_.Close();
  const FileState before = StateOf(file_.path());
  sqlite3* watcher = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file_.path().c_str(), &watcher, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  const std::int64_t version = DataVersion(watcher);
  // Without this, two failed reads would both give -1 and pass as unchanged.
  ASSERT_GE(version, 0);
  EXPECT_EQ(Run({"search", "morning"}).status, 0);
  EXPECT_EQ(Run({"export", "--call", "W1AW"}).status, 0);
  EXPECT_EQ(Run({"search", "\"unclosed"}).status, 2);
  EXPECT_EQ(DataVersion(watcher), version);
  const FileState after = StateOf(file_.path());
  EXPECT_EQ(after.mtimeNanos, before.mtimeNanos);
  // Compared through EXPECT_TRUE so that a failure does not print two whole databases.
  EXPECT_TRUE(after.bytes == before.bytes);
  // The watcher does see a change made through the program.
  EXPECT_EQ(Run({"prune", "--days", "1"}).status, 0);
  EXPECT_NE(DataVersion(watcher), version);
  sqlite3_close(watcher);
}

TEST_F(HistoryCliTest, TheReadingHandleRefusesToWrite) {
  HistoryDb db;
  ASSERT_EQ(db.Open(file_.path(), HistoryDb::Access::kReadOnly).outcome, HistoryOutcome::kOk);
  // The mask keeps the primary result code, so an extended form of the read-only error matches as
  // well.
  EXPECT_EQ(sqlite3_exec(db.handle(), "DELETE FROM lines", nullptr, nullptr, nullptr) & 0xFF,
            SQLITE_READONLY);
  EXPECT_EQ(file_.Number("SELECT count(*) FROM lines"), 6);
  HistoryDb writer;
  ASSERT_EQ(writer.Open(file_.path(), HistoryDb::Access::kReadWrite).outcome, HistoryOutcome::kOk);
  // The same kind of statement succeeds on a handle opened for writing, which ties the refusal
  // above to the access mode. Only one line carries this call, hence 5 left.
  EXPECT_EQ(sqlite3_exec(writer.handle(), "DELETE FROM lines WHERE call = 'W1AWX'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(file_.Number("SELECT count(*) FROM lines"), 5);
}

TEST_F(HistoryCliTest, RefusesAHistoryOfANewerProgram) {
  // One above the version the program knows is enough to be refused, whatever the tables look
  // like.
  file_.Exec("PRAGMA user_version=" + std::to_string(kHistorySchemaVersion + 1));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"search", "morning"}, {"export"}, {"prune", "--days", "1"}}) {
    SCOPED_TRACE(args[0]);
    const Ran r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "varnhold-history: " + file_.path() +
                         " was written by a newer program (history version " +
                         std::to_string(kHistorySchemaVersion + 1) + "; this one reads up to " +
                         std::to_string(kHistorySchemaVersion) +
                         "): use that program's varnhold-history\n");
  }
  // "prune --days 1" would have removed all six, so the version must be checked before anything is
  // deleted.
  EXPECT_EQ(file_.Number("SELECT count(*) FROM lines"), 6);
}

TEST_F(HistoryCliTest, RefusesWhatIsNotAHistoryWithoutChangingIt) {
  const std::string path = dir_ / "other";
  const std::string notSqlite =
      "varnhold-history: " + path + " is not a station history database (not an SQLite file)\n";
  const std::string noHistory =
      "varnhold-history: " + path + " is not a station history database (it has no history)\n";
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += "this is a text file, not a database\n";
  // SQLite accepts a file of no bytes as an empty database, so that case is told it has no history
  // and not that it is no SQLite file. The last case has a table named lines, which alone does not
  // make it a history.
  const struct {
    const char* what;
    std::string bytes;  // empty with `sql`: an SQLite file of that
    const char* sql;
    std::string said;
  } cases[] = {
      {"text", text, nullptr, notSqlite},
      {"empty", "", nullptr, noHistory},
      {"other SQLite", "", "CREATE TABLE lines(x); INSERT INTO lines VALUES (1);", noHistory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    dir_.Write("other", c.bytes);
    if (c.sql != nullptr) {
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    const FileState before = StateOf(path);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--db", path, "search", "x"},
          {"--db", path, "export"},
          {"--db", path, "prune", "--days", "1"}}) {
      const Ran r = Run(args, false);
      // Index 2 is the command, after --db and the path.
      EXPECT_EQ(r.status, 1) << args[2];
      EXPECT_EQ(r.err, c.said) << args[2];
      EXPECT_EQ(r.out, "");
    }
    // Prune is among the commands run, so even the one that opens a file to write must leave a
    // foreign file alone.
    EXPECT_TRUE(StateOf(path).bytes == before.bytes);
  }
}

TEST_F(HistoryCliTest, RefusesADamagedHistory) {
  // Enough rows to fill many pages, so that the damage below reaches the data and not just a small
  // tail.
  for (int i = 0; i < 2000; ++i) {
    file_.AddLine({.at = Utc("2026-03-06 00:00:00") + i,
                   .text = "filler line " + std::to_string(i) + std::string(80, 'x')});
  }
  // Brings every row into the main file; rows still in the write-ahead log would escape the
  // damage.
  file_.Close();
  // Everything past the first page (the file header and the schema) becomes noise.
  std::string bytes = dir_.Read("history.sqlite3");
  ASSERT_GT(bytes.size(), 100'000u);
  // Starting at 4096 leaves the header and schema readable, so the file still passes as a history
  // and the fault appears only when rows are read.
  for (std::size_t i = 4096; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 131 + 7);
  dir_.Write("history.sqlite3", bytes);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export"}, {"search", "filler"}}) {
    const Ran r = Run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "varnhold-history: " + file_.path() + " is damaged and cannot be read\n");
  }
}

TEST_F(HistoryCliTest, RefusesAMissingFileWithoutCreatingIt) {
  const std::string path = dir_ / "nothing.sqlite3";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--db", path, "search", "x"},
        {"--db", path, "export"},
        {"--db", path, "prune", "--days", "1"}}) {
    const Ran r = Run(args, false);
    EXPECT_EQ(r.status, 1) << args[2];
    EXPECT_EQ(r.err, "varnhold-history: there is no station history at " + path + "\n");
    // Opening with SQLite's create flag would leave an empty file behind, which a later run would
    // report as having no history.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // A directory exists but is not a file, and gets a message of its own.
  const Ran folder = Run({"--db", dir_.path().string(), "export"}, false);
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "varnhold-history: " + dir_.path().string() + " is not a file\n");
}

TEST_F(HistoryCliTest, FindsTheFileWhereTheEnvironmentSays) {
  std::filesystem::create_directories(dir_.path() / "xdg/varnhold");
  HistoryFile xdg(dir_ / "xdg/varnhold/history.sqlite3");
  xdg.AddLine({.at = 0, .text = "from xdg"});

  // The places are tried in the order VARNHOLD_HISTORY, XDG_DATA_HOME, then HOME. Both variables
  // are set at first and one is erased at each step, so every answer shows which place won.
  Environment()["VARNHOLD_HISTORY"] = file_.path();
  Environment()["XDG_DATA_HOME"] = dir_ / "xdg";
  EXPECT_EQ(Texts(Run({"export", "--call", "N0CALL"}, false).out), Found{kConnected});
  Environment().erase("VARNHOLD_HISTORY");
  EXPECT_EQ(Texts(Run({"export"}, false).out), Found{"from xdg"});
  Environment().erase("XDG_DATA_HOME");
  // No database was made under HOME, so the path in the refusal is what proves where the program
  // looked.
  const Ran home = Run({"export"}, false);
  EXPECT_EQ(home.status, 1);
  EXPECT_EQ(home.err, "varnhold-history: there is no station history at " +
                          (dir_ / ".local/share/varnhold/history.sqlite3") + "\n");

  // "off" is a setting and not a file name, and the program does not move on to the other places.
  Environment()["VARNHOLD_HISTORY"] = "off";
  const Ran off = Run({"export"}, false);
  EXPECT_EQ(off.status, 1);
  EXPECT_EQ(off.err,
            "varnhold-history: the station history is off (VARNHOLD_HISTORY=off); name a file "
            "with --db\n");
  // An explicit --db still works while the variable says off.
  EXPECT_EQ(Texts(Run({"export", "--call", "N0CALL"}).out), Found{kConnected});
}

TEST_F(HistoryCliTest, AnswersHelpVersionAndBadUsage) {
  const Ran help = Run({"--help"}, false);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: varnhold-history [--db FILE] search WORDS..."))
      << help.out;
  EXPECT_EQ(help.err, "");
  const Ran version = Run({"--version"}, false);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("varnhold-history ") + kVersion + "\n");
  // No command, a search without words, an option that export does not take, and a misspelt
  // command. All count as bad usage with status 2, unlike the 1 for a file that cannot be used.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"search"}, {"export", "--limit", "3"}, {"sarch", "x"}}) {
    const Ran r = Run(args, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("varnhold-history: ")) << r.err;
    EXPECT_NE(r.err.find("\nusage: varnhold-history"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("Try 'varnhold-history --help'.\n")) << r.err;
  }
}

}  // namespace
}  // namespace vh
