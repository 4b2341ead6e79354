// "DOS Shell" with a command interpreter that runs for two seconds of virtual time: what the
// screen and the port are while it runs, and that everything is as before once it has ended.
#include "host/commands/dos_shell.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "host/commands/menu_commands.h"
#include "host/core/signals.h"
#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"
#include "tests/support/fake_shell.h"

namespace vh::test {
namespace {

struct ShellRig : HostRig {
  ShellRig() : shell(station.clock) {
    OpenAndLayOut();
    station.platform.shell = &shell;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 1; r <= screen.grid.rows; ++r)
      rows.push_back(Row(r));
    return rows;
  }
  FakeShell shell;
};

// What the program had done to the port and the screen while the interpreter ran.
struct Seen {
  int openPort = -1;
  bool deviceOpen = true;
  bool rts = true;
  bool ctsHandshake = true;
  std::vector<std::string> rows;
  std::uint8_t attr = 0;
};

TEST(DosShellTest, PortLetGoWithTheTncHeldWarningShownAndAllBackAfterwards) {
  ShellRig rig;
  Host& host = rig.host();
  FakeSerialDevice& dev = rig.station.dev;
  const std::vector<std::string> before = rig.Rows();
  const int opens = dev.opens;
  // The operator set a new speed this run: the port comes back at CommSpeed.
  host.config.CommSpeed = 4800;
  Seen seen;
  rig.shell.whileRunning = [&] {
    seen.openPort = host.serial.openPort;
    seen.deviceOpen = dev.IsOpen();
    seen.rts = dev.rts;
    seen.ctsHandshake = dev.line.ctsHandshake;
    seen.rows = rig.Rows();
    seen.attr = ReadCell(rig.screen.grid, 3, 1).attr;
  };
  EXPECT_FALSE(RunMenu(host, MenuChoice{4, 12}));

  EXPECT_EQ(rig.shell.starts, 1);
  EXPECT_EQ(rig.shell.endedBeforeFinish, 1);  // waited for its end
  EXPECT_EQ(seen.openPort, 0);
  EXPECT_FALSE(seen.deviceOpen);
  EXPECT_FALSE(seen.rts);           // dropped before the close, so the TNC holds its data
  EXPECT_FALSE(seen.ctsHandshake);  // with the handshake on, the driver would own RTS
  const std::vector<std::string> warning = {
      "",
      "",
      "WARNING! Varnhold is FROZEN while you are in here.",
      "Data may be accumulating in the buffer of your TNC.",
      "If the buffer overflows, data may be lost!",
      "",
      "Type EXIT to return to the program...",
  };
  EXPECT_EQ(rig.shell.banner, warning);
  ASSERT_GE(seen.rows.size(), warning.size() + 1);
  for (std::size_t i = 0; i < warning.size(); ++i)
    EXPECT_EQ(seen.rows[i], warning[i] + std::string(80 - warning[i].size(), ' '));
  EXPECT_EQ(seen.rows[warning.size()], std::string(80, ' '));
  EXPECT_EQ(seen.attr, 0x0F);

  EXPECT_EQ(dev.opens, opens + 1);
  EXPECT_EQ(host.serial.openPort, 1);
  EXPECT_EQ(dev.line.baud, 4800);
  EXPECT_EQ(dev.line.dataBits, 8);
  EXPECT_EQ(dev.line.parity, 0);
  EXPECT_EQ(dev.line.stopBits, 1);
  EXPECT_TRUE(dev.line.ctsHandshake);
  EXPECT_TRUE(dev.rts);  // the TNC's output released
  EXPECT_EQ(rig.Rows(), before);
}

TEST(DosShellTest, AnInterpreterThatCannotStartSaysSoAndThePortComesBack) {
  ShellRig rig;
  const std::vector<std::string> before = rig.Rows();
  rig.shell.failStart =
      "Cannot start the command interpreter /nonexistent: No such file or directory.";
  rig.keys().Key(kKeyEnter);
  DosShell(rig.host());
  EXPECT_GT(rig.Shown("Cannot start the command interpreter /nonexistent"), 0);
  EXPECT_EQ(rig.shell.finishes, 0);
  EXPECT_EQ(rig.host().serial.openPort, 1);
  EXPECT_TRUE(rig.station.dev.line.ctsHandshake);
  EXPECT_TRUE(rig.station.dev.rts);
  EXPECT_EQ(rig.Rows(), before);
}

TEST(DosShellTest, ATerminationSignalEndsTheRunOnlyOnceTheInterpreterHasEnded) {
  ShellRig rig;
  Host& host = rig.host();
  WatchSignals(host);
  rig.shell.whileRunning = [] { NoteSignal(SIGTERM); };
  EXPECT_THROW(DosShell(host), TerminationSignal);
  UnwatchSignals(host);
  EXPECT_EQ(rig.shell.endedBeforeFinish, 1);
  // Open again, so the exit sequence can still restore the TNC.
  EXPECT_EQ(host.serial.openPort, 1);
  EXPECT_TRUE(rig.station.dev.IsOpen());
}

}  // namespace
}  // namespace vh::test
