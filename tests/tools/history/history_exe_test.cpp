// The varnhold-history program itself, run by a shell with an environment of its own: exit
// statuses, what goes to standard output and error, the real clock for prune, and a file that
// reading leaves untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/version.h"
#include "tests/support/scratch_dir.h"
#include "tests/tools/history/history_file.h"

namespace vh {
namespace {

using test::HistoryFile;
using test::ScratchDir;
using test::Utc;

// A status of -1 remains when the shell could not be started or did not exit normally, so it
// cannot be mistaken for an exit status the tests expect.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// is written as a closing quote, an escaped quote and an opening one: it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
  std::string out = "'";
  for (char c : word)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HistoryExeTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test goes on without a program
  // path.
  void SetUp() override {
    const char* bin = std::getenv("VH_BIN_DIR");
    ASSERT_NE(bin, nullptr) << "VH_BIN_DIR names the directory of the built programs";
    program_ = std::string(bin) + "/varnhold-history";
    file_.AddLine({.at = Utc("2026-03-01 10:00:00"), .call = "W1AW-7", .text = "Good morning"});
    file_.AddLine({.at = Utc("2026-03-01 10:05:00"),
                   .call = "W1AW-7",
                   .direction = "sent",
                   .text = "morning, \x1b[5mblink"});
  }

  // The program with only HOME and `variables` set, its arguments quoted as given.
  Ran Run(const std::string& variables, const std::vector<std::string>& args) {
    // env -i drops the caller's environment, so settings on the machine cannot reach the program.
    // The variables go in unquoted to allow none or several assignments; their values must already
    // be quoted, as History does.
    std::string line =
        "env -i HOME=" + Quote(dir_.path().string()) + " " + variables + " " + Quote(program_);
    for (const std::string& a : args)
      line += " " + Quote(a);
    // Each run overwrites the same two files, so they are read back before the next run starts.
    line += " >" + Quote(dir_ / "out") + " 2>" + Quote(dir_ / "err") + " </dev/null";
    const int raw = std::system(line.c_str());
    Ran r;
    // system returns a wait status, from which the exit code has to be extracted.
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = Slurp(dir_ / "out");
    r.err = Slurp(dir_ / "err");
    return r;
  }

  std::string History() const { return "VARNHOLD_HISTORY=" + Quote(file_.path()); }

  std::string program_;
  // Declared before file_, so the database is closed before the directory object is destroyed.
  ScratchDir dir_{"vh-history-exe"};
  HistoryFile file_{dir_ / "history.sqlite3"};
};

TEST_F(HistoryExeTest, SearchesAndExportsTheFileTheEnvironmentNames) {
  // The stored escape character must come out as ^[ from the real program too, not just from the
  // function called in-process.
  const Ran search = Run(History(), {"search", "MORNING"});
  EXPECT_EQ(search.status, 0) << search.err;
  EXPECT_EQ(search.out,
            "2026-03-01 10:05:00  W1AW-7      1  sent      morning, ^[[5mblink\n"
            "2026-03-01 10:00:00  W1AW-7      1  received  Good morning\n");
  EXPECT_EQ(search.err, "");
  // The end of the range covers the minute 10:00 and so leaves out the line at 10:05.
  const Ran exported = Run(History(), {"export", "--call", "W1AW", "--to", "2026-03-01T10:00"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "2026-03-01 10:00:00  W1AW-7      1  received  Good morning\n");
}

TEST_F(HistoryExeTest, ExitsWithTheStatusOfEachOutcome) {
  const std::string missing = dir_ / "missing.sqlite3";
  // Status 0 is success, 1 a history that cannot be used, and 2 a command or query that cannot be
  // understood. errStart is matched as a beginning, since usage text or hints may follow.
  const struct {
    std::string variables;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string errStart;
  } cases[] = {
      {"", {"--version"}, 0, std::string("varnhold-history ") + kVersion + "\n", ""},
      {"", {}, 2, "", "varnhold-history: no command given\nusage: varnhold-history"},
      {History(),
       {"search", "\"good"},
       2,
       "",
       "varnhold-history: the search cannot be read: a double quote is not closed\n"},
      {"",
       {"--db", missing, "export"},
       1,
       "",
       "varnhold-history: there is no station history at " + missing + "\n"},
      {"VARNHOLD_HISTORY=off",
       {"search", "x"},
       1,
       "",
       "varnhold-history: the station history is off"},
      {History(), {"prune"}, 2, "", "varnhold-history: prune needs --days N"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0]);
    const Ran r = Run(c.variables, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(r.err.starts_with(c.errStart)) << r.err;
  }
}

TEST_F(HistoryExeTest, PruneCountsDaysFromNow) {
  // Reads the same clock as the program. The fixture's two lines have fixed dates, so the count of
  // 2 needs that clock to be more than four days past them.
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  file_.AddLine({.at = now - 3 * 86400, .text = "three days old"});
  const Ran r = Run(History() + " VARNHOLD_HISTORY_DAYS=4", {"prune"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Stops before the cutoff time, which changes with every run.
  EXPECT_TRUE(r.out.starts_with("removed 2 lines and 0 links from before ")) << r.out;
  EXPECT_EQ(file_.Number("SELECT count(*) FROM lines"), 1);
  // The line three days old survived the limit of 4 and falls to a limit of 2 given as an option.
  const Ran two = Run(History(), {"prune", "--days", "2"});
  EXPECT_TRUE(two.out.starts_with("removed 1 line and 0 links")) << two.out;
}

TEST_F(HistoryExeTest, ReadingLeavesTheFileAndItsTimeAlone) {
  // Folds the write-ahead log into the file first, so the time and bytes taken next are final.
  file_.Close();
  struct stat before {};
  ASSERT_EQ(::stat(file_.path().c_str(), &before), 0);
  const std::string bytes = Slurp(file_.path());
  // The status matters here: a command that failed early would leave the file unchanged as well.
  EXPECT_EQ(Run(History(), {"search", "morning"}).status, 0);
  EXPECT_EQ(Run(History(), {"export"}).status, 0);
  struct stat after {};
  ASSERT_EQ(::stat(file_.path().c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_TRUE(Slurp(file_.path()) == bytes);
}

}  // namespace
}  // namespace vh
