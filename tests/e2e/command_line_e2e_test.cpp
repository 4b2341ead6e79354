// The built programs' command lines where no terminal is: --help and --version answer on
// standard output into a pipe or a file, every program names one and the same release, and the
// full-screen programs refuse to draw their screen into a file or a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/processes.h"
#include "tests/support/scratch_dir.h"

extern char** environ;

namespace vh::test {
namespace {

enum class Sink { kPipe, kFile };

struct Outcome {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs a program with standard input from /dev/null, standard output into a pipe or a file and
// standard error into a file, and returns what it wrote.
Outcome RunRedirected(const std::vector<std::string>& argv, Sink sink) {
  ScratchDir dir("vh-cmdline");
  const std::string outFile = dir / "out.txt";
  const std::string errFile = dir / "err.txt";
  int pipeFds[2] = {-1, -1};
  if (sink == Sink::kPipe && pipe(pipeFds) != 0) return {};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (sink == Sink::kPipe) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);

  Outcome outcome;
  if (sink == Sink::kPipe) {
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
      outcome.out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
  }
  if (spawned != 0) return outcome;
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (sink == Sink::kFile) outcome.out = dir.Read("out.txt");
  outcome.err = dir.Read("err.txt");
  return outcome;
}

const char* const kPrograms[] = {"host", "tncsim", "uidemo", "cfgtool"};

TEST(CommandLine, HelpAnswersOnStandardOutputAndNamesTheProgram) {
  for (const char* program : kPrograms) {
    for (Sink sink : {Sink::kPipe, Sink::kFile}) {
      SCOPED_TRACE(std::string(program) + (sink == Sink::kPipe ? " into a pipe" : " into a file"));
      const Outcome r = RunRedirected({Bin(program), "--help"}, sink);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out.find(program), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
      // Plain text: a full-screen program that started its screen would have written escapes.
      EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(CommandLine, EveryProgramReportsTheSameVersion) {
  std::set<std::string> versions;
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    const Outcome r = RunRedirected({Bin(program), "--version"}, Sink::kPipe);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string prefix = std::string(program) + " ";
    ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    ASSERT_GT(r.out.size(), prefix.size() + 1) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    versions.insert(r.out.substr(prefix.size()));
  }
  EXPECT_EQ(versions.size(), 1u);
}

TEST(CommandLine, FullScreenProgramsRefuseOutputThatIsNoTerminal) {
  const struct {
    const char* program;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"host", {}, 255},
      {"uidemo", {}, 1},
  };
  for (const auto& c : cases) {
    for (Sink sink : {Sink::kPipe, Sink::kFile}) {
      SCOPED_TRACE(std::string(c.program) +
                   (sink == Sink::kPipe ? " into a pipe" : " into a file"));
      std::vector<std::string> argv = {Bin(c.program)};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      const Outcome r = RunRedirected(argv, sink);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.err, std::string(c.program) + ": needs a terminal\n");
      EXPECT_EQ(r.out, "");
    }
  }
}

}  // namespace
}  // namespace vh::test
