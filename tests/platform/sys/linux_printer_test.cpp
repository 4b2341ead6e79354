#include "platform/sys/linux_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/recording_printer.h"
#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

class LinuxPrinterTest : public ::testing::Test {
 protected:
  // The program ignores SIGPIPE, so a command that stops reading shows as a failed write.
  static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }

  void TearDown() override {
    ::unsetenv("VARNHOLD_LPT1");
    ::unsetenv("VARNHOLD_LPT2");
  }

  // Gives the commands of ended printouts up to about ten seconds to finish.
  static bool JobsFinish(LinuxPrinter& printer) {
    for (int i = 0; i < 1000 && printer.JobsRunning() > 0; ++i)
      ::usleep(10000);
    return printer.JobsRunning() == 0;
  }

  // Writes one byte at a time, a little apart, until the port refuses one (at most a few
  // seconds' worth); true when it did.
  static bool RefusesSoon(LinuxPrinter& printer, int lpt) {
    for (int i = 0; i < 1000; ++i) {
      if (!printer.Write(lpt, "x")) return true;
      ::usleep(5000);
    }
    return false;
  }

  test::ScratchDir dir_{"printer"};
};

TEST_F(LinuxPrinterTest, PrintsIntoTheFileTheEnvironmentNames) {
  dir_.Write("LPT1.PRN", "old\r\n");
  ::setenv("VARNHOLD_LPT1", (dir_ / "LPT1.PRN").c_str(), 1);
  ::setenv("VARNHOLD_LPT2", (dir_ / "LPT2.PRN").c_str(), 1);  // not there yet: created
  LinuxPrinter printer;
  EXPECT_TRUE(printer.Ready(1));
  EXPECT_FALSE(printer.IsDevice(1));
  EXPECT_TRUE(printer.Write(1, "line 1\r\n"));
  printer.EndJob(1);
  EXPECT_TRUE(printer.Write(1, "line 2\r\n"));
  EXPECT_TRUE(printer.Write(2, "on two\r\n"));
  printer.EndJob(1);
  printer.EndJob(2);
  EXPECT_EQ(dir_.Read("LPT1.PRN"), "old\r\nline 1\r\nline 2\r\n");
  EXPECT_EQ(dir_.Read("LPT2.PRN"), "on two\r\n");
}

TEST_F(LinuxPrinterTest, UnsetOrFailingPortsAreNotReady) {
  const std::string missingDevice = "/dev/varnhold-no-such-printer";
  const struct {
    const char* name;
    std::string target;
  } cases[] = {
      {"unset", ""},
      {"a bar without a command", "|"},
      {"a blank command", "|   "},
      {"a directory that is not there", dir_ / "no/such/LPT1.PRN"},
      {"a directory", dir_.path().string()},
      {"a device that is not there", missingDevice},
  };
  for (const auto& c : cases) {
    LinuxPrinter printer({c.target, ""});
    EXPECT_FALSE(printer.Ready(1)) << c.name;
    EXPECT_FALSE(printer.IsDevice(1)) << c.name;
    EXPECT_EQ(printer.WriteSome(1, "abc"), 0u) << c.name;
    EXPECT_FALSE(printer.Write(1, "abc")) << c.name;
    printer.EndJob(1);
  }
  EXPECT_FALSE(fs::exists(missingDevice));
  ::unsetenv("VARNHOLD_LPT1");
  LinuxPrinter fromEnvironment;
  EXPECT_FALSE(fromEnvironment.Ready(1));
  EXPECT_FALSE(fromEnvironment.Write(1, "abc"));
  // Only LPT1 and LPT2 exist.
  LinuxPrinter printer({dir_ / "A.PRN", dir_ / "B.PRN"});
  for (int lpt : {0, 3, -1}) {
    EXPECT_FALSE(printer.Ready(lpt)) << lpt;
    EXPECT_FALSE(printer.Write(lpt, "abc")) << lpt;
    printer.EndJob(lpt);
  }
}

TEST_F(LinuxPrinterTest, OnlyACharacterDeviceIsADevice) {
  LinuxPrinter printer({"/dev/null", "|cat > /dev/null"});
  EXPECT_TRUE(printer.IsDevice(1));
  EXPECT_TRUE(printer.Ready(1));
  EXPECT_TRUE(printer.Write(1, " \b"));
  printer.EndJob(1);
  EXPECT_FALSE(printer.IsDevice(2));
  LinuxPrinter file({dir_ / "LPT1.PRN", ""});
  EXPECT_FALSE(file.IsDevice(1));
}

TEST_F(LinuxPrinterTest, ACommandRunsOncePerPrintout) {
  // The command copies its printout, then waits for GO before it writes END and ends.
  const std::string out = dir_ / "OUT.TXT", go = dir_ / "GO";
  LinuxPrinter printer({"|cat >> '" + out + "'; while [ ! -e '" + go +
                            "' ]; do sleep 0.01; done; echo END >> '" + out + "'",
                        ""});
  // Asking and ending without a byte starts nothing.
  EXPECT_TRUE(printer.Ready(1));
  EXPECT_FALSE(printer.IsDevice(1));
  printer.EndJob(1);
  EXPECT_EQ(printer.JobsRunning(), 0);

  EXPECT_TRUE(printer.Write(1, "first "));
  EXPECT_TRUE(printer.Ready(1));
  EXPECT_TRUE(printer.Write(1, "printout\n"));
  printer.EndJob(1);
  // Its command has not finished: the next printout has to wait, not mix with it.
  EXPECT_EQ(printer.JobsRunning(), 1);
  EXPECT_FALSE(printer.Ready(1));
  EXPECT_FALSE(printer.Write(1, "second\n"));
  dir_.Write("GO", "");
  ASSERT_TRUE(JobsFinish(printer));
  EXPECT_TRUE(printer.Ready(1));
  EXPECT_TRUE(printer.Write(1, "second\n"));
  printer.EndJob(1);
  ASSERT_TRUE(JobsFinish(printer));
  EXPECT_EQ(dir_.Read("OUT.TXT"), "first printout\nEND\nsecond\nEND\n");
}

TEST_F(LinuxPrinterTest, ACommandThatEndsEarlyIsNotReadyUntilThePrintoutEnds) {
  {
    LinuxPrinter printer({"|true", ""});
    printer.Write(1, "x");  // may still reach the pipe before the command has gone
    EXPECT_TRUE(RefusesSoon(printer, 1));
    EXPECT_FALSE(printer.Ready(1));
    EXPECT_EQ(printer.WriteSome(1, "more"), 0u);
    printer.EndJob(1);
    EXPECT_TRUE(JobsFinish(printer));
  }
  {
    // head takes three bytes and leaves; the printout after it gets a command of its own.
    const std::string out = dir_ / "HEAD.TXT";
    LinuxPrinter printer({"|head -c 3 >> '" + out + "'", ""});
    EXPECT_TRUE(printer.Write(1, "abcdef"));
    EXPECT_TRUE(RefusesSoon(printer, 1));
    EXPECT_FALSE(printer.Ready(1));
    printer.EndJob(1);
    ASSERT_TRUE(JobsFinish(printer));
    EXPECT_TRUE(printer.Ready(1));
    EXPECT_TRUE(printer.Write(1, "ghijkl"));
    printer.EndJob(1);
    ASSERT_TRUE(JobsFinish(printer));
    EXPECT_EQ(dir_.Read("HEAD.TXT"), "abcghi");
  }
}

TEST_F(LinuxPrinterTest, AReaderThatDoesNotReadDoesNotBlockAWrite) {
  // The command sleeps without reading and writes DONE when it wakes: a write that waited
  // for room would only come back once the command had gone, DONE written.
  const std::string pidFile = dir_ / "PID", done = dir_ / "DONE";
  LinuxPrinter printer({"|echo $$ > '" + pidFile + "'; sleep 30; echo DONE > '" + done + "'", ""});
  const std::string big(4 << 20, 'x');  // more than any pipe holds
  EXPECT_LT(printer.WriteSome(1, big), big.size());
  EXPECT_FALSE(printer.Write(1, big));
  EXPECT_FALSE(printer.Ready(1));  // full
  EXPECT_FALSE(fs::exists(done));
  // The command runs in a session of its own: end its shell and the sleep together.
  std::string pid;
  for (int i = 0; i < 1000 && (pid = dir_.Read("PID")).empty(); ++i)
    ::usleep(10000);
  ASSERT_FALSE(pid.empty());
  EXPECT_EQ(::kill(-std::stoi(pid), SIGKILL), 0);
  printer.EndJob(1);
  EXPECT_TRUE(JobsFinish(printer));
}

TEST_F(LinuxPrinterTest, RefusedBytesAreLeftForTheCallerToSendAgain) {
  // More than the pipe holds, so some writes come back short while cat catches up; sending
  // on from where the port stopped must give every byte exactly once.
  const std::string out = dir_ / "BIG.TXT";
  LinuxPrinter printer({"|cat > '" + out + "'", ""});
  std::string big;
  for (int i = 0; big.size() < (3u << 20); ++i)
    big += std::to_string(i) + "\r\n";
  std::size_t sent = 0;
  for (int tries = 0; sent < big.size() && tries < 100000; ++tries) {
    const std::size_t n = printer.WriteSome(1, std::string_view(big).substr(sent));
    sent += n;
    if (n == 0) ::usleep(1000);
  }
  ASSERT_EQ(sent, big.size());
  printer.EndJob(1);
  ASSERT_TRUE(JobsFinish(printer));
  EXPECT_TRUE(dir_.Read("BIG.TXT") == big);
}

// The fake the program's own tests print on.
TEST(RecordingPrinter, KeepsPrintoutsAndFailsWhereToldTo) {
  test::RecordingPrinter printer;
  printer.Lpt(2).failAfter = 5;
  EXPECT_TRUE(printer.Write(2, "abc"));
  printer.EndJob(2);
  EXPECT_TRUE(printer.Ready(2));
  EXPECT_EQ(printer.WriteSome(2, "defg"), 2u);
  EXPECT_FALSE(printer.Ready(2));
  EXPECT_FALSE(printer.Write(2, "h"));
  printer.EndJob(2);
  EXPECT_EQ(printer.Lpt(2).printed, "abcde");
  EXPECT_EQ(printer.Lpt(2).jobs, (std::vector<std::string>{"abc", "de"}));
  EXPECT_EQ(printer.Lpt(2).refused, 2);
  printer.Lpt(1).ready = false;
  EXPECT_FALSE(printer.Ready(1));
  EXPECT_FALSE(printer.Write(1, "x"));
  EXPECT_EQ(printer.Lpt(1).printed, "");
  EXPECT_FALSE(printer.Ready(3));
}

}  // namespace
}  // namespace vh
