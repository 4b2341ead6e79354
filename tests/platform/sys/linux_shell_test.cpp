// The command interpreter on Linux, started from a script named by $SHELL: the signals it gets,
// the terminal handed over and taken back around it, and an interpreter that does not exist.
#include "platform/sys/linux_shell.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

// Sets $SHELL for one test and puts the old value back.
class ScopedShellVariable {
 public:
  explicit ScopedShellVariable(const char* value) {
    if (const char* old = std::getenv("SHELL")) old_ = old;
    had_ = std::getenv("SHELL") != nullptr;
    if (value != nullptr) {
      ::setenv("SHELL", value, 1);
    } else {
      ::unsetenv("SHELL");
    }
  }
  ~ScopedShellVariable() {
    if (had_) {
      ::setenv("SHELL", old_.c_str(), 1);
    } else {
      ::unsetenv("SHELL");
    }
  }

 private:
  std::string old_;
  bool had_ = false;
};

void (*Disposition(int signal))(int) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

// The interpreter's end, waited for through its source with a bound of about ten seconds.
bool Ends(LinuxShell& shell) {
  for (int i = 0; i < 1000 && !shell.Ended(); ++i) {
    pollfd p{shell.Source().fd, POLLIN, 0};
    if (p.fd >= 0) {
      ::poll(&p, 1, 10);
    } else {
      ::usleep(10'000);
    }
  }
  return shell.Ended();
}

TEST(LinuxShellTest, InterpreterGetsDefaultSignalsWhileTheProgramIgnoresInterrupts) {
  test::ScratchDir dir("linux_shell");
  // The program's own settings: SIGPIPE and SIGXFSZ ignored, a signal blocked.
  struct sigaction oldPipe {
  }, oldXfsz{}, ignore{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &oldPipe);
  sigaction(SIGXFSZ, &ignore, &oldXfsz);
  sigset_t usr1, oldMask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, &oldMask);
  const auto intBefore = Disposition(SIGINT);

  const std::string out = dir / "status";
  const std::string script = dir / "interpreter";
  dir.Write("interpreter", "#!/bin/sh\ngrep -E '^Sig(Ign|Blk):' /proc/$$/status > '" + out +
                               "'\necho \"$#\" >> '" + out + "'\n");
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  const ScopedShellVariable variable(script.c_str());

  std::vector<std::string> calls;
  LinuxShell shell(
      -1, [&] { calls.push_back("leave"); }, [&] { calls.push_back("enter"); });
  std::string error;
  ASSERT_TRUE(shell.Start({"banner"}, error)) << error;
  EXPECT_EQ(Disposition(SIGINT), SIG_IGN);
  EXPECT_EQ(Disposition(SIGQUIT), SIG_IGN);
  EXPECT_GE(shell.Source().fd, 0);
  ASSERT_TRUE(Ends(shell));
  shell.Finish();

  EXPECT_EQ(calls, (std::vector<std::string>{"leave", "enter"}));
  EXPECT_EQ(Disposition(SIGINT), intBefore);
  EXPECT_EQ(dir.Read("status"), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n0\n");

  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  sigaction(SIGXFSZ, &oldXfsz, nullptr);
}

TEST(LinuxShellTest, AnInterpreterThatDoesNotExistIsReportedAndTheTerminalTakenBack) {
  const ScopedShellVariable variable("/nonexistent");
  const auto intBefore = Disposition(SIGINT);
  std::vector<std::string> calls;
  LinuxShell shell(
      -1, [&] { calls.push_back("leave"); }, [&] { calls.push_back("enter"); });
  std::string error;
  EXPECT_FALSE(shell.Start({}, error));
  EXPECT_EQ(error, std::string("Cannot start the command interpreter /nonexistent: ") +
                       std::strerror(ENOENT) + ".");
  EXPECT_EQ(calls, (std::vector<std::string>{"leave", "enter"}));
  EXPECT_EQ(Disposition(SIGINT), intBefore);
  EXPECT_TRUE(shell.Ended());
}

TEST(LinuxShellTest, InterpreterIsShellElseBinSh) {
  {
    const ScopedShellVariable variable("/bin/bash");
    EXPECT_EQ(LinuxShell::InterpreterPath(), "/bin/bash");
  }
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    const ScopedShellVariable variable(value);
    EXPECT_EQ(LinuxShell::InterpreterPath(), "/bin/sh");
  }
}

}  // namespace
}  // namespace vh
