#include "host/link/port_check.h"

#include <gtest/gtest.h>

#include "host/link/serial_port.h"
#include "platform/input/keys.h"
#include "tests/host/link/link_rig.h"

namespace vh {
namespace {

using test::LinkRig;

TEST(PortCheckTest, DetectionMessageListsEveryPort) {
  EXPECT_EQ(PortDetectionText(2, {0x3F8, 0, 0x3E8, 0}),
            "  You are configured for serial port # 2| |  Detected ports were: | |  1 Y   2 N  "
            " 3 Y   4 N  | |  Choose action:");
}

TEST(PortCheckTest, APresentPortOpensWithoutAQuestion) {
  LinkRig rig;
  rig.host.config.CommSpeed = -1152;
  EXPECT_EQ(CheckAndOpenPort(rig.host), 0);
  EXPECT_EQ(rig.host.serial.openPort, 1);
  EXPECT_EQ(rig.dev.line.baud, 115200);
  EXPECT_TRUE(rig.dev.line.ctsHandshake);
  EXPECT_EQ(rig.host.serial.receive.Capacity(), 3072u);
  EXPECT_TRUE(rig.screen.snapshots.empty());
}

TEST(PortCheckTest, AMissingPortAsksQuitOrContinue) {
  struct Case {
    std::vector<int> keys;
    int result;
  } cases[] = {
      {{kKeyEnter}, -1},          // Quit
      {{kKeyEscape}, -1},         // no decision to go on
      {{kKeyTab, kKeyEnter}, 0},  // Continue Anyway
  };
  for (const Case& c : cases) {
    LinkRig rig;
    rig.host.config.CommPort = 2;
    rig.dev.presentPorts = {1, 3};
    // Keys a little later, so the box is on show while it waits.
    for (std::size_t i = 0; i < c.keys.size(); ++i)
      rig.ui.input.KeyAt(5 + i, c.keys[i]);
    EXPECT_EQ(CheckAndOpenPort(rig.host), c.result);
    EXPECT_EQ(rig.screen.Showing("You are configured for serial port # 2"), 1);
    EXPECT_EQ(rig.screen.Showing("Continue Anyway"), 1);
    EXPECT_EQ(rig.host.serial.openPort, c.result == 0 ? 2 : 0);
  }
}

TEST(PortCheckTest, PortsAbove4AreNotChecked) {
  LinkRig rig;
  rig.host.config.CommPort = 7;
  rig.dev.presentPorts = {};
  EXPECT_EQ(CheckAndOpenPort(rig.host), 0);
  EXPECT_TRUE(rig.screen.snapshots.empty());
}

TEST(PortCheckTest, AFailedOpenNamesTheCauseAndFails) {
  LinkRig rig;
  rig.dev.failOpen = "Cannot open serial device /dev/ttyS0: Permission denied.";
  rig.ui.input.KeyAt(5, kKeyEnter);
  EXPECT_EQ(CheckAndOpenPort(rig.host), -1);
  EXPECT_EQ(rig.screen.Showing("Permission denied"), 1);
}

TEST(PortCheckTest, AnIrqAbove15OnlyTravelsWithTheRecord) {
  LinkRig rig;
  rig.host.config.PortIrq = 16;
  EXPECT_EQ(CheckAndOpenPort(rig.host), 0);
  EXPECT_EQ(rig.host.serial.portIrq[1], 16);
}

TEST(PortCheckTest, The16550NoticeOnlyWhenTheDeviceCanTell) {
  const std::pair<UartFifo, int> cases[] = {
      {UartFifo::Fifo16550, 1}, {UartFifo::None, 0}, {UartFifo::Unknown, 0}};
  for (auto [fifo, shown] : cases) {
    LinkRig rig;
    rig.dev.fifo = fifo;
    EXPECT_EQ(CheckAndOpenPort(rig.host), 0);
    EXPECT_EQ(rig.screen.Showing("16550 Buffered UART Detected and Enabled"), shown);
  }
}

}  // namespace
}  // namespace vh
