// The TNC's line going and coming back, through host's main loop in virtual time: the fake
// serial device vanishes and opens again, the simulated TNC keeps or loses its state.
#include "host/line/line_watch.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/channels/scrollback.h"
#include "host/commands/connect.h"
#include "host/core/main_loop.h"
#include "host/history/history_store.h"
#include "host/line/tnc_line.h"
#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"
#include "tools/tncsim/engine.h"

namespace vh::test {
namespace {

TEST(WrapForBox, CutsAtBlanksAndFillsALineWithALongWord) {
  const struct {
    std::string text;
    std::size_t width;
    std::string wrapped;
  } cases[] = {
      {"short text", 20, "short text"},
      {"one two three four", 9, "one two|three|four"},
      {"a /very/long/path/name here", 10, "a /very/lo|ng/path/na|me here"},
      {"", 10, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapForBox(c.text, c.width), c.wrapped) << c.text;
  }
}

struct LineRig {
  HostRig rig;

  LineRig() {
    tncsim::StationConfig echo;
    echo.call = "ECHO";
    tncsim::AddStation(rig.station.sim, echo);
    rig.OpenAndLayOut();
    host().tncLink = 1;
  }
  Host& host() { return rig.host(); }
  bool Run(const std::function<bool()>& done, std::int64_t ticks) {
    return RunUntil(host(), done, ticks);
  }
  void Wait(std::int64_t ticks) {
    RunUntil(
        host(), [] { return false; }, ticks);
  }
  // The adapter is pulled: the device fails, opening it fails until it is back, and the TNC's
  // side of the line carries nothing meanwhile.
  void Unplug() {
    tncsim::UnplugTnc(rig.station.sim, rig.station.tnc);
    rig.station.dev.Vanish("Input/output error");
    rig.station.dev.failOpen = "The serial device /dev/fake1 is not there.";
  }
  // Back, the TNC as it was, or (`reset`) switched off and on meanwhile.
  void Replug(bool reset = false) {
    std::string error;
    if (tncsim::LineUnplugged(rig.station.sim, rig.station.tnc)) {
      EXPECT_TRUE(tncsim::ReplugTnc(rig.station.sim, rig.station.tnc, reset, error)) << error;
    }
    rig.station.dev.failOpen.clear();
  }
  std::string ChannelText(int c) {
    const Scrollback& sb = host().channels.channels[c].scrollback;
    std::string out;
    for (int i = 1; i <= ScrollbackSize(sb); ++i)
      out += ScrollbackLine(sb, i) + "|";
    return out + sb.partialLine;
  }
  int Connected() {
    host().link.currentChannel = 1;
    ConnectOnPort(host(), 1, "ECHO");
    Run([&] { return host().channels.channels[1].status == kChannelConnected; }, 18 * 10);
    return host().channels.channels[1].status == kChannelConnected ? 1 : 0;
  }
};

// Status line 1's columns 75 to 78, where FLOW shows.
std::string StatusLine1(LineRig& t) {
  return t.rig.Row(t.host().screen.layout.transmitTop - 2).substr(74, 4);
}

TEST(LineWatch, AReplugWhileConnectedKeepsTheLinkAndTextFlowsAgain) {
  LineRig t;
  ASSERT_EQ(t.Connected(), 1);
  const std::int64_t before = t.host().platform.clock->Ticks();
  t.Unplug();
  ASSERT_TRUE(t.Run([&] { return t.host().line.phase == LinePhase::kLost; }, 18 * 5));
  EXPECT_GT(t.rig.Shown("is lost: Input/output error."), 0);
  t.Wait(18 * 3);
  EXPECT_EQ(StatusLine1(t), "LOST");
  // A typed line is refused and stays where it was typed.
  t.rig.keys().Text("still here");
  t.rig.keys().Key(kKeyEnter);
  t.Run([&] { return t.rig.keys().Left() == 0; }, 18 * 10);
  EXPECT_GT(t.rig.Shown("The TNC line is lost"), 0);
  EXPECT_EQ(t.host().transmit.line, "still here");
  // About one reopen a second, in the main loop's time.
  t.Wait(18 * 10 - (t.host().platform.clock->Ticks() - before));
  const long tries = t.host().line.attempts;
  EXPECT_GE(tries, 8);
  EXPECT_LE(tries, 11);

  t.Replug();
  ASSERT_TRUE(t.Run([&] { return t.host().line.phase == LinePhase::kUp; }, 18 * 10));
  EXPECT_EQ(t.host().channels.channels[1].status, kChannelConnected);
  EXPECT_NE(t.ChannelText(1).find("survived"), std::string::npos) << t.ChannelText(1);
  EXPECT_GT(t.rig.Shown("The TNC line is back after"), 0);
  EXPECT_NE(StatusLine1(t), "LOST");
  // The kept line goes out now, and the far station answers it.
  t.rig.keys().Key(kKeyEnter);
  ASSERT_TRUE(
      t.Run([&] { return t.ChannelText(1).find("still here") != std::string::npos; }, 18 * 20))
      << t.ChannelText(1);
}

// A TNC switched off and on while its line was away comes back in command mode: host finds
// it again as at start-up, sends MAXUSERS and HOSTBEG.TXT, and reports every link lost.
TEST(LineWatch, APowerCycleIsSetUpAgainAndItsLinksAreReportedLost) {
  LineRig t;
  ASSERT_EQ(t.Connected(), 1);
  std::ofstream(std::filesystem::path(t.rig.dir.path()) / "HOSTBEG.TXT") << "BEACON EVERY 0\r\n";
  tncsim::Sim& sim = t.rig.station.sim;
  const int tnc = t.rig.station.tnc;
  t.Unplug();
  ASSERT_TRUE(t.Run([&] { return t.host().line.phase == LinePhase::kLost; }, 18 * 5));
  t.Wait(18 * 2);
  const std::size_t before = t.rig.Frames().size();
  t.Replug(true);
  ASSERT_TRUE(t.Run([&] { return t.host().line.phase == LinePhase::kUp; }, 18 * 60));
  EXPECT_EQ(sim.tncs[tnc].mode, tncsim::TncMode::Host);
  const std::vector<std::string> all = t.rig.Frames();
  const std::vector<std::string> after(all.begin() + static_cast<std::ptrdiff_t>(before),
                                       all.end());
  const auto sent = [&](const std::string& f) {
    return std::find(after.begin(), after.end(), f) != after.end();
  };
  EXPECT_TRUE(sent("C10 MAXUSERS 3/3") || sent("C10 MAXUSERS 3"))
      << ::testing::PrintToString(after);
  EXPECT_TRUE(sent("C10 BEACON EVERY 0")) << ::testing::PrintToString(after);
  EXPECT_EQ(t.host().channels.channels[1].status, kChannelFree);
  EXPECT_NE(t.ChannelText(1).find("was lost"), std::string::npos) << t.ChannelText(1);
  EXPECT_GT(t.rig.Shown("The TNC had lost its state"), 0);
}

// The station history ends a link that did not come through the TNC's power cycle, as it ends
// one the TNC reports ended.
TEST(LineWatch, ALinkLostWithTheLineEndsInTheHistory) {
  LineRig t;
  const std::string path = t.rig.dir / "history.sqlite3";
  t.host().history.path = path;
  StartHistory(t.host());
  ASSERT_EQ(t.Connected(), 1);
  t.Unplug();
  ASSERT_TRUE(t.Run([&] { return t.host().line.phase == LinePhase::kLost; }, 18 * 5));
  t.Replug(true);
  ASSERT_TRUE(t.Run([&] { return t.host().line.phase == LinePhase::kUp; }, 18 * 60));
  StopHistory(t.host());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT call, ended IS NOT NULL FROM links", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ECHO");
  EXPECT_EQ(sqlite3_column_int(st, 1), 1);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A plain /dev/ttyUSBn path may get another adapter while the TNC's is away: that one is not
// opened; the TNC's, back at the path, is.
TEST(LineWatch, AnotherAdapterAtThePathIsNotOpened) {
  LineRig t;
  // A device file and the kernel's listing of it: the tty below a USB device with a serial.
  const std::filesystem::path root = t.rig.dir.path();
  const std::filesystem::path usb = root / "sys/devices/pci0/usb1/1-2";
  std::filesystem::create_directories(usb / "1-2:1.0/ttyUSB7");
  std::filesystem::create_directories(root / "sys/class/tty/ttyUSB7");
  std::filesystem::create_directory_symlink(usb / "1-2:1.0/ttyUSB7",
                                            root / "sys/class/tty/ttyUSB7/device");
  const auto serial = [&](const std::string& number) {
    std::ofstream(usb / "serial") << number << "\n";
  };
  serial("A1B2C3");
  std::ofstream(root / "ttyUSB7") << "";
  t.rig.station.dev.path = (root / "ttyUSB7").string();
  t.host().line.sysRoot = (root / "sys").string();
  t.Wait(2);
  EXPECT_EQ(t.host().line.adapterSerial, "A1B2C3");

  t.Unplug();
  ASSERT_TRUE(t.Run([&] { return t.host().line.phase == LinePhase::kLost; }, 18 * 5));
  serial("ZZ99");
  t.Replug();
  const int opens = t.rig.station.dev.opens;
  t.Wait(18 * 5);
  EXPECT_EQ(t.rig.station.dev.opens, opens);  // not opened
  EXPECT_EQ(t.host().line.phase, LinePhase::kLost);
  EXPECT_EQ(t.rig.Shown("Another adapter (serial number ZZ99)"), 1);  // told once

  serial("A1B2C3");
  ASSERT_TRUE(t.Run([&] { return t.host().line.phase == LinePhase::kUp; }, 18 * 10));
  EXPECT_GT(t.rig.station.dev.opens, opens);
}

}  // namespace
}  // namespace vh::test
