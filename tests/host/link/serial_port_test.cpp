#include "host/link/serial_port.h"

#include <gtest/gtest.h>

#include "tests/host/link/link_rig.h"

namespace vh {
namespace {

using test::LinkRig;

std::string Pattern(std::size_t n, std::size_t offset = 0) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i + offset) * 7 % 251);
  return s;
}

TEST(SerialOpenTest, RefusesBadParametersWithTheirCodes) {
  struct Case {
    int port, speed, parity, stop, data, status;
  } cases[] = {
      {1, -576, 0, 1, 8, 0},   {1, 57600, 0, 1, 8, -2}, {1, 38400, 0, 1, 8, -2},
      {1, -1152, 0, 1, 8, 0},  {1, 2000, 0, 1, 8, 0},   {1, 14400, 0, 1, 8, 0},
      {1, 9601, 0, 1, 8, -2},  {1, 0, 0, 1, 8, -2},     {0, 9600, 0, 1, 8, -1},
      {17, 9600, 0, 1, 8, -1}, {1, 9600, 5, 1, 8, -3},  {1, 9600, -1, 1, 8, -3},
      {1, 9600, 0, 3, 8, -4},  {1, 9600, 0, 1, 4, -5},  {1, 9600, 0, 1, 9, -5},
  };
  for (const Case& c : cases) {
    LinkRig rig;
    EXPECT_EQ(SerialOpen(rig.host, c.port, c.speed, c.parity, c.stop, c.data), c.status)
        << "port " << c.port << " speed " << c.speed;
    EXPECT_EQ(rig.host.serial.status, c.status);
    EXPECT_EQ(rig.dev.opens, c.status == 0 ? 1 : 0);
  }
}

TEST(SerialOpenTest, ProgramsTheLineAndRaisesTheModemLines) {
  LinkRig rig;
  rig.Open(-576);
  EXPECT_EQ(rig.dev.line.baud, 57600);
  EXPECT_EQ(rig.dev.line.dataBits, 8);
  EXPECT_EQ(rig.dev.line.parity, 0);
  EXPECT_EQ(rig.dev.line.stopBits, 1);
  EXPECT_TRUE(rig.dev.line.ctsHandshake);
  EXPECT_TRUE(rig.dev.rts);
  EXPECT_TRUE(rig.dev.dtr);
  EXPECT_EQ(rig.host.serial.receive.Capacity(), 3072u);
  EXPECT_EQ(rig.host.serial.transmit.Capacity(), 1024u);
}

TEST(SerialOpenTest, OneLineAtATime) {
  LinkRig rig;
  rig.Open();
  EXPECT_EQ(SerialOpen(rig.host, 2, 9600, 0, 1, 8), -26);
  EXPECT_EQ(SerialOpen(rig.host, 1, 9600, 0, 1, 8), 0);  // the same port again reopens it
  EXPECT_EQ(rig.dev.opens, 2);
}

TEST(SerialOpenTest, ADeviceThatCannotBeOpenedSaysWhy) {
  LinkRig rig;
  rig.dev.failOpen = "Cannot open serial device /dev/ttyS0: Permission denied.";
  EXPECT_EQ(SerialOpen(rig.host, 1, 9600, 0, 1, 8), -9);
  EXPECT_EQ(rig.host.serial.openError, rig.dev.failOpen);
  EXPECT_EQ(SerialWrite(rig.host, 1, "x"), -7);
}

TEST(SerialBufferSizesTest, EachSideKeepsAtLeast128Bytes) {
  const std::pair<int, int> cases[] = {{3072, 0},   {128, 0}, {3968, 0},  {127, -19},
                                       {3969, -19}, {0, -19}, {5000, -19}};
  for (auto [size, status] : cases) {
    LinkRig rig;
    EXPECT_EQ(SerialSetBufferSizes(rig.host, 1, size), status) << size;
  }
  LinkRig rig;
  EXPECT_EQ(SerialSetBufferSizes(rig.host, 0, 3072), -1);
  // Without the call the split is half and half.
  ASSERT_EQ(SerialOpen(rig.host, 1, 9600, 0, 1, 8), 0);
  EXPECT_EQ(rig.host.serial.receive.Capacity(), 2048u);
}

TEST(SerialPortTest, CallsOnAPortThatIsNotOpenReport7) {
  LinkRig rig;
  std::array<char, 1024> block{};
  EXPECT_EQ(SerialWrite(rig.host, 1, "x"), -7);
  EXPECT_EQ(SerialReceiveCount(rig.host, 1), 0);
  EXPECT_EQ(rig.host.serial.status, -7);
  EXPECT_EQ(SerialRead(rig.host, 1, 10), "");
  EXPECT_EQ(rig.host.serial.status, -7);
  EXPECT_EQ(SerialReadBlock(rig.host, 1, block), 0);
  EXPECT_EQ(SerialFlushReceive(rig.host, 1), -7);
  EXPECT_EQ(SerialSetRts(rig.host, 1, false), -7);
  EXPECT_EQ(SerialSendBreak(rig.host, 1), -7);
  EXPECT_EQ(SerialWrite(rig.host, 20, "x"), -1);
  EXPECT_EQ(SerialClose(rig.host, 1), 0);  // harmless
  rig.Open();
  EXPECT_EQ(SerialWrite(rig.host, 2, "x"), -7);
}

TEST(SerialReadTest, FifteenHundredWaitingBytesComeAs1024Then476) {
  LinkRig rig;
  rig.Open();
  const std::string sent = Pattern(1500);
  ASSERT_EQ(rig.dev.PeerSend(sent), 1500u);
  EXPECT_EQ(SerialReceiveCount(rig.host, 1), 1500);
  const std::string first = SerialRead(rig.host, 1, 2000);
  EXPECT_EQ(first.size(), 1024u);
  EXPECT_EQ(SerialReceiveCount(rig.host, 1), 476);
  std::array<char, 1024> block{};
  ASSERT_EQ(SerialReadBlock(rig.host, 1, block), 476);
  EXPECT_EQ(first + std::string(block.data(), 476), sent);
}

TEST(SerialReadTest, AFullRingLeavesTheRestWithTheDevice) {
  LinkRig rig;
  rig.Open();
  rig.dev.inputCapacity = 8192;
  const std::string sent = Pattern(5000);
  ASSERT_EQ(rig.dev.PeerSend(sent), 5000u);
  EXPECT_EQ(SerialReceiveCount(rig.host, 1), 3072);
  EXPECT_EQ(rig.dev.input.size(), 5000u - 3072u);
  std::string got;
  while (got.size() < sent.size()) {
    const std::string part = SerialRead(rig.host, 1, 1024);
    ASSERT_FALSE(part.empty()) << "after " << got.size();
    got += part;
  }
  EXPECT_EQ(got, sent);
}

TEST(SerialReadTest, DroppedRtsStopsTheReading) {
  LinkRig rig;
  rig.Open();
  ASSERT_EQ(rig.dev.PeerSend("abc"), 3u);
  EXPECT_EQ(SerialSetRts(rig.host, 1, false), 0);
  EXPECT_FALSE(rig.dev.rts);
  EXPECT_EQ(SerialReceiveCount(rig.host, 1), 0);
  EXPECT_EQ(SerialRead(rig.host, 1, 10), "");
  EXPECT_EQ(rig.dev.input, "abc");
  EXPECT_EQ(SerialSetRts(rig.host, 1, true), 0);
  EXPECT_EQ(SerialRead(rig.host, 1, 10), "abc");
}

TEST(SerialReadTest, FlushEmptiesTheRingAndTheDevice) {
  LinkRig rig;
  rig.Open();
  rig.dev.PeerSend("stale");
  ASSERT_EQ(SerialReceiveCount(rig.host, 1), 5);
  rig.dev.PeerSend("more");
  EXPECT_EQ(SerialFlushReceive(rig.host, 1), 0);
  EXPECT_EQ(rig.dev.inputFlushes, 1);
  EXPECT_EQ(SerialReceiveCount(rig.host, 1), 0);
  rig.dev.PeerSend("new");
  EXPECT_EQ(SerialRead(rig.host, 1, 10), "new");
}

TEST(SerialWriteTest, AWriteThatDoesNotFitQueuesNothing) {
  LinkRig rig;
  rig.Open();
  rig.dev.outputCapacity = 0;  // the line takes nothing for now
  const std::string first = Pattern(924);
  ASSERT_EQ(SerialWrite(rig.host, 1, first), 0);
  const std::string second = Pattern(200, 924);
  EXPECT_EQ(SerialWrite(rig.host, 1, second), -8);
  EXPECT_EQ(rig.host.serial.status, -8);
  EXPECT_EQ(SerialTransmitStatus(rig.host, 1).waiting, 924);
  EXPECT_EQ(SerialWrite(rig.host, 1, Pattern(100, 924)), 0);  // exactly the room left
  rig.dev.outputCapacity = 1 << 20;
  EXPECT_EQ(SerialWrite(rig.host, 1, second), 0);
  EXPECT_EQ(rig.dev.PeerTake(), first + Pattern(100, 924) + second);
}

TEST(SerialWriteTest, AWriteBiggerThanTheRingGoesAloneWhenTheRingIsEmpty) {
  LinkRig rig;
  rig.Open();
  rig.dev.outputCapacity = 0;
  ASSERT_EQ(SerialWrite(rig.host, 1, "x"), 0);
  const std::string big = Pattern(1500);
  EXPECT_EQ(SerialWrite(rig.host, 1, big), -8);
  rig.dev.outputCapacity = 1;  // the line takes the one byte
  EXPECT_EQ(SerialWrite(rig.host, 1, big), 0);
  rig.dev.outputCapacity = 1 << 20;
  EXPECT_EQ(SerialTransmitStatus(rig.host, 1).sent, 1501);
  EXPECT_EQ(rig.dev.PeerTake(), "x" + big);
}

TEST(SerialTransmitStatusTest, WaitingCountsWhatTheLineHasNotCarried) {
  LinkRig rig;
  rig.Open(9600);  // 960 bytes a second at 10 bits a byte
  ASSERT_EQ(SerialWrite(rig.host, 1, Pattern(960)), 0);
  TransmitStatus t = SerialTransmitStatus(rig.host, 1);
  EXPECT_EQ(t.sent, 960);
  EXPECT_EQ(t.waiting, 960);
  rig.ui.clock.AdvanceBy(500000);
  t = SerialTransmitStatus(rig.host, 1);
  EXPECT_EQ(t.sent, 0);  // counted once
  EXPECT_EQ(t.waiting, 480);
  // A second write queues behind what the line still carries.
  ASSERT_EQ(SerialWrite(rig.host, 1, Pattern(96)), 0);
  EXPECT_EQ(SerialTransmitStatus(rig.host, 1).waiting, 576);
  rig.ui.clock.AdvanceBy(600000);
  EXPECT_EQ(SerialTransmitStatus(rig.host, 1).waiting, 0);
}

TEST(SerialLineStatusTest, ReportsCtsAsThe16550Bit) {
  LinkRig rig;
  rig.Open();
  EXPECT_EQ(SerialLineStatus(rig.host, 1).modem & 0x10, 0x10);
  rig.dev.cts = false;
  EXPECT_EQ(SerialLineStatus(rig.host, 1).modem & 0x10, 0);
}

TEST(SerialBreakTest, HoldsTheBreakForThreeTicks) {
  LinkRig rig;
  rig.Open();
  const std::int64_t before = rig.ui.clock.Micros();
  EXPECT_EQ(SerialSendBreak(rig.host, 1), 0);
  EXPECT_EQ(rig.dev.breaks, 1);
  EXPECT_EQ(rig.ui.clock.Micros() - before, TicksToMicros(3));
}

TEST(SerialDetectPortsTest, ReportsAnAddressForEachPresentPort) {
  LinkRig rig;
  rig.dev.presentPorts = {1, 3};
  EXPECT_EQ(SerialDetectPorts(rig.host), (std::array<int, 4>{0x3F8, 0, 0x3E8, 0}));
  SerialUseAlternateAddresses(rig.host);
  rig.dev.presentPorts = {2, 4};
  EXPECT_EQ(SerialDetectPorts(rig.host), (std::array<int, 4>{0, 0x2F8, 0, 0x3228}));
  EXPECT_EQ(rig.dev.opens, 0);
}

TEST(SerialDeviceGoneTest, ReportedOnceThenWritesAreDiscarded) {
  LinkRig rig;
  rig.Open();
  rig.dev.PeerSend("last");
  rig.dev.Vanish("Input/output error");
  // What arrived before is still delivered.
  EXPECT_EQ(SerialRead(rig.host, 1, 100), "last");
  EXPECT_TRUE(SerialDeviceGone(rig.host));
  EXPECT_EQ(rig.screen.Showing("The TNC line (/dev/fake1) is lost: Input/output error."), 1);
  const std::size_t shown = rig.screen.snapshots.size();

  EXPECT_EQ(SerialWrite(rig.host, 1, "lost"), 0);
  EXPECT_EQ(SerialReceiveCount(rig.host, 1), 0);
  EXPECT_EQ(SerialTransmitStatus(rig.host, 1).waiting, 0);
  EXPECT_EQ(rig.dev.output, "");
  EXPECT_EQ(rig.screen.snapshots.size(), shown);  // not reported again

  // A reopened port starts afresh.
  ASSERT_EQ(SerialClose(rig.host, 1), 0);
  rig.dev.Vanish("");
  rig.Open();
  EXPECT_FALSE(SerialDeviceGone(rig.host));
  EXPECT_EQ(SerialWrite(rig.host, 1, "back"), 0);
  EXPECT_EQ(rig.dev.PeerTake(), "back");
}

TEST(SerialDeviceGoneTest, AFailedWriteCountsAsGone) {
  LinkRig rig;
  rig.Open();
  rig.dev.Vanish("No such device");
  EXPECT_EQ(SerialWrite(rig.host, 1, "x"), 0);
  EXPECT_TRUE(SerialDeviceGone(rig.host));
  EXPECT_EQ(rig.screen.Showing("is lost: No such device."), 1);
}

TEST(SerialWaitTest, AWaitForSerialInputEndsWhenBytesArrive) {
  LinkRig rig;
  rig.Open();
  // Nothing there: the wait runs its full time.
  EXPECT_EQ(WaitForEvent(rig.ui.platform, 5, kWakeSerialReadable), 0u);
  rig.dev.PeerSend("x");
  EXPECT_EQ(WaitForEvent(rig.ui.platform, 5, kWakeSerialReadable), kWakeSerialReadable);
  EXPECT_EQ(rig.host.serial.receive.Size(), 1u);  // the wait moved it into the ring
  SerialClose(rig.host, 1);
  EXPECT_TRUE(rig.ui.platform.waitSources.size() == 1u);  // only the keyboard's is left
}

TEST(SerialWaitTest, AWaitForTimeAloneStillMovesTheBytes) {
  LinkRig rig;
  rig.Open();
  rig.dev.outputCapacity = 0;
  ASSERT_EQ(SerialWrite(rig.host, 1, Pattern(500)), 0);
  rig.dev.outputCapacity = 1 << 20;
  rig.dev.PeerSend("abc");
  WaitTicks(rig.ui.platform, 1);  // a pause for time only, like the waits of TNC detection
  EXPECT_EQ(rig.dev.PeerTake(), Pattern(500));
  EXPECT_TRUE(rig.host.serial.transmit.Empty());
  EXPECT_EQ(rig.host.serial.receive.Size(), 3u);
}

}  // namespace
}  // namespace vh
