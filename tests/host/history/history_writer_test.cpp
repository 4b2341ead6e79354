// The history's writer against real database files: what it does with a missing, corrupt,
// newer, locked or busy file, its queue's bound, and a kill -9 in the middle of its writing.
#include "host/history/history_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "host/history/history_schema.h"
#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

// Each test runs a HistoryWriter on a file in its own scratch directory and checks the outcome
// through a separate SQLite connection. Push only queues a row, so the tests poll Committed or
// OffBecause with WaitFor before they look at the file. Several tests keep the writer in an inner
// scope, so that it is destroyed before the file is read. The rows made here differ only in their
// text, which is what the counts and index searches go by.
HistoryRow Line(const std::string& text) {
  HistoryRow r;
  r.at = 1'800'000'000;
  r.channel = 1;
  r.kind_ = "link";
  r.direction = "received";
  r.text = text;
  return r;
}

// Polls every 10 ms, so the default 5000 allows 500 tries. It does not fail the test itself; the
// caller has to check the result.
bool WaitFor(const std::function<bool()>& done, int millis = 5000) {
  for (int i = 0; i < millis / 10; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One more look, for a condition that came true during the last sleep.
  return done();
}

// A query's single number, on a connection of the test's own.
long long Number(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // Read-only, so that checking a missing file does not create it.
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  // Stays -1 when the query fails or gives no row, which no expected count equals.
  long long n = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    n = sqlite3_column_int64(st, 0);
  }
  // The statement goes first: sqlite3_close refuses to close a connection that still has one open.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

TEST(HistoryWriter, ANewFileIsMadeForItsOwnerAndHoldsWhatWasPushed) {
  test::ScratchDir dir("history_new");
  // The test does not make "sub"; the writer has to.
  const std::string path = dir / "sub/history.sqlite3";
  {
    HistoryWriter w(path, 100, 0);
    for (int i = 0; i < 5; ++i)
      EXPECT_TRUE(w.Push(Line("line " + std::to_string(i))));
    EXPECT_TRUE(WaitFor([&] { return w.Committed() == 5; }));
    EXPECT_EQ(w.OffBecause(), "");
  }
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Number(path, "SELECT count(*) FROM lines"), 5);
  // The index is counted apart from the table, since a line could be stored and yet not be
  // findable.
  EXPECT_EQ(Number(path, "SELECT count(*) FROM lines_fts WHERE lines_fts MATCH '\"line\"'"), 5);
  EXPECT_EQ(Number(path, "PRAGMA user_version"), kHistorySchemaVersion);
}

// The first version indexed its lines by an insert trigger; a file of it keeps its lines
// findable and has each new one indexed once.
TEST(HistoryWriter, AFileOfTheFirstVersionIsTakenOn) {
  test::ScratchDir dir("history_v1");
  const std::string path = dir / "history.sqlite3";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The trigger is created before the insert, so it is the trigger that indexes 'old morning'.
    // Setting user_version to 1 marks the file as the first version.
    const std::string v1 = std::string(kHistorySchema) +
                           "CREATE TRIGGER lines_ai AFTER INSERT ON lines BEGIN "
                           "INSERT INTO lines_fts(rowid, text) VALUES (new.id, new.text); END;"
                           "INSERT INTO lines(at, port, stream, channel, kind, direction, text) "
                           "VALUES (1, 0, 0, 0, 'command', 'received', 'old morning');"
                           "PRAGMA user_version=1;";
    ASSERT_EQ(sqlite3_exec(db, v1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  {
    HistoryWriter w(path, 100, 0);
    EXPECT_TRUE(w.Push(Line("new morning")));
    EXPECT_TRUE(WaitFor([&] { return w.Committed() == 1; }));
    EXPECT_EQ(w.OffBecause(), "");
  }
  EXPECT_EQ(Number(path, "PRAGMA user_version"), kHistorySchemaVersion);
  // One hit is the old row, the other the row pushed after the upgrade.
  EXPECT_EQ(Number(path, "SELECT count(*) FROM lines_fts WHERE lines_fts MATCH 'morning'"), 2);
  EXPECT_EQ(Number(path, "SELECT count(*) FROM lines_fts WHERE lines_fts MATCH 'new'"), 1);
  // If the trigger stayed, it would go on indexing inserts beside the writer's own indexing.
  EXPECT_EQ(Number(path, "SELECT count(*) FROM sqlite_master WHERE name = 'lines_ai'"), 0);
}

TEST(HistoryWriter, ACorruptFileIsMovedAsideOthersAreLeftAsTheyAre) {
  enum class Expect { kMovedAside, kOff };
  const struct {
    const char* what;
    std::string contents;  // empty: a database of a newer schema
    Expect expect;
    const char* says;
  } cases[] = {
      {"not a database", std::string(8192, 'x'), Expect::kMovedAside, "not a database"},
      {"newer schema", "", Expect::kOff, "newer program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir dir("history_bad");
    const std::string path = dir / "history.sqlite3";
    if (c.contents.empty()) {
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      sqlite3_exec(db, "CREATE TABLE future(x); PRAGMA user_version=99;", nullptr, nullptr,
                   nullptr);
      sqlite3_close(db);
    } else {
      std::ofstream(path) << c.contents;
    }
    // Measured before the writer starts, because the writer may move the file or put a new one at
    // the same path.
    const auto before = std::filesystem::file_size(path);
    HistoryWriter w(path, 100, 0);
    w.Push(Line("after"));
    if (c.expect == Expect::kMovedAside) {
      // The pushed row is not lost with the bad file: it is committed to a new database at the old
      // path.
      EXPECT_TRUE(WaitFor([&] { return w.Committed() == 1; }));
      bool aside = false;
      for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        // The -wal and -shm companions share the prefix but not the size, so they must not decide
        // the result.
        if (name.starts_with("history.sqlite3.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
          aside = std::filesystem::file_size(e.path()) == before;
        }
      }
      EXPECT_TRUE(aside);
    } else {
      EXPECT_TRUE(WaitFor([&] { return !w.OffBecause().empty(); }));
      EXPECT_EQ(std::filesystem::file_size(path), before);
      EXPECT_EQ(Number(path, "PRAGMA user_version"), 99);
    }
    bool said = false;
    for (const std::string& n : w.TakeNotices())
      said = said || n.find(c.says) != std::string::npos;
    EXPECT_TRUE(said);
  }
}

TEST(HistoryWriter, AFileLockedByAnotherProgramTurnsTheHistoryOffUntouched) {
  test::ScratchDir dir("history_locked");
  const std::string path = dir / "history.sqlite3";
  sqlite3* other = nullptr;
  sqlite3_open(path.c_str(), &other);
  // Another program holds the file in a rollback journal's exclusive lock.
  ASSERT_EQ(sqlite3_exec(other,
                         "PRAGMA locking_mode=EXCLUSIVE; CREATE TABLE t(x); BEGIN "
                         "EXCLUSIVE; INSERT INTO t VALUES (1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    // The other connection's open transaction holds the lock for this writer's whole life; the
    // COMMIT comes only after the scope ends.
    HistoryWriter w(path, 100, 0);
    EXPECT_TRUE(WaitFor([&] { return !w.OffBecause().empty(); }));
    EXPECT_NE(w.OffBecause().find("locked"), std::string::npos) << w.OffBecause();
    EXPECT_FALSE(w.Push(Line("not kept")));
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Number(path, "SELECT count(*) FROM t"), 1);  // its own table, nothing moved
}

TEST(HistoryWriter, ABusyDatabaseKeepsTheRowsUntilItIsFreeAndTheBoundDropsTheRest) {
  test::ScratchDir dir("history_busy");
  const std::string path = dir / "history.sqlite3";
  HistoryWriter w(path, 10, 0);
  w.Push(Line("first"));
  // The first row is committed before the lock is taken, so the database is already open and set
  // up. The lock then meets a running writer, not one that is starting.
  ASSERT_TRUE(WaitFor([&] { return w.Committed() == 1; }));
  // Another host on the same file is writing.
  sqlite3* other = nullptr;
  sqlite3_open(path.c_str(), &other);
  // IMMEDIATE takes the write lock at once, without waiting for a first write.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  int pushed = 0;
  for (int i = 0; i < 25; ++i)
    pushed += w.Push(Line("busy " + std::to_string(i))) ? 1 : 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(w.Committed(), 1u);  // nothing while the other holds the file
  // At most the bound waits; the rest is dropped and counted.
  EXPECT_GE(pushed, 10);
  EXPECT_GE(w.Dropped(), 15u);
  // No more rows are pushed, so the drop count is final. With 15 of the 25 dropped, 10 are kept
  // and Committed ends at 11.
  const std::uint64_t kept = 25 - w.Dropped();
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(WaitFor([&] { return w.Committed() == 1 + kept; }));
  EXPECT_EQ(Number(path, "SELECT count(*) FROM lines"), static_cast<long long>(1 + kept));
  // Unlike a lock met on opening, a busy spell later on does not turn the history off.
  EXPECT_EQ(w.OffBecause(), "");
}

// A writer killed in the middle of its work leaves a database that opens, passes its integrity
// check and holds every row it had reported committed.
TEST(HistoryWriter, AKillNineLeavesEveryCommittedRow) {
  test::ScratchDir dir("history_kill");
  const std::string path = dir / "history.sqlite3";
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // Fork before making the writer: only the calling thread lives on in the child, so a thread
  // started earlier would be missing there.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    HistoryWriter w(path, 100000, 0);
    // Runs until the kill or a failed write to the pipe, so the writer's destructor never gets to
    // finish the work in an orderly way.
    for (long i = 0;; ++i) {
      w.Push(Line("row " + std::to_string(i) + " with some text to index"));
      if (i % 50 == 0) {
        const std::uint64_t n = w.Committed();
        // A write this small to a pipe is atomic, so the parent never reads half a number.
        if (write(report[1], &n, sizeof n) != sizeof n) _exit(1);
      }
      usleep(200);
    }
  }
  // With the parent's own write end closed, read returns 0 if the child dies early instead of
  // blocking for ever.
  close(report[1]);
  std::uint64_t committed = 0, n = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < end && read(report[0], &n, sizeof n) == sizeof n)
    committed = n;
  kill(child, SIGKILL);
  // Waits until the child is really gone, and its file locks with it, before the database is
  // opened.
  waitpid(child, nullptr, 0);
  close(report[0]);
  // With nothing committed, the row check below would hold for an empty table.
  ASSERT_GT(committed, 0u);
  sqlite3* db = nullptr;
  // Opened for writing, so SQLite can recover what the kill left behind before the read-only
  // counts.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);
  // At least, not equal: more rows may have been committed after the last report.
  EXPECT_GE(static_cast<std::uint64_t>(Number(path, "SELECT count(*) FROM lines")), committed);
  // Every text contains "row", so equal counts show that no line was stored without its index
  // entry.
  EXPECT_EQ(Number(path, "SELECT count(*) FROM lines"),
            Number(path, "SELECT count(*) FROM lines_fts WHERE lines_fts MATCH '\"row\"'"));
}

}  // namespace
}  // namespace vh
