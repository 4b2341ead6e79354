// The port layer over a real pseudo-terminal, in real time: the test is the TNC on the
// controlling side.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>

#include "host/core/host.h"
#include "host/link/serial_port.h"
#include "platform/serial/linux_serial.h"
#include "tests/host/link/link_rig.h"
#include "tests/support/pty_pair.h"

namespace vh {
namespace {

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>(i * 13 % 256);
  return s;
}

class SerialPtyTest : public ::testing::Test {
 protected:
  SerialPtyTest() {
    platform_.clock = &clock_;
    platform_.screen = &screen_;
    platform_.serial = &device_;
    AttachInput(platform_, input_);
    setenv("VARNHOLD_COM1", pty_.devicePath().c_str(), 1);
  }
  ~SerialPtyTest() override {
    SerialClose(host_, 1);
    DetachInput(platform_);
    unsetenv("VARNHOLD_COM1");
  }

  void Open(int speed = -1152) {
    ASSERT_EQ(SerialSetBufferSizes(host_, 1, 3072), 0);
    ASSERT_EQ(SerialOpen(host_, 1, speed, 0, 1, 8), 0) << host_.serial.openError;
    ASSERT_EQ(SerialEnableCtsHandshake(host_, 1), 0);
  }

  // Waits (at most ~5 s in all) until the ring holds `n` bytes. A wait for input ends at once
  // while the ring holds any, so once bytes are there the wait is a whole tick (which still moves
  // them): a writer that a loaded machine schedules late still gets its time.
  int WaitForCount(int n) {
    int count = SerialReceiveCount(host_, 1);
    for (int i = 0; i < 100 && count < n; ++i) {
      if (count == 0)
        WaitForEvent(platform_, 1, kWakeSerialReadable);
      else
        WaitTicks(platform_, 1);
      count = SerialReceiveCount(host_, 1);
    }
    return count;
  }

  test::PtyPair pty_;
  LinuxClock clock_;
  test::MemoryScreen screen_;
  test::ScriptedInput input_;
  LinuxSerialDevice device_;
  Platform platform_;
  Host host_{.config = test::LinkTestConfig(), .platform = platform_};
};

TEST_F(SerialPtyTest, OpensAtEverySpeed) {
  for (int speed : {50, 75, 110, 134, 150, 300, 600, 1200, 1800, 2000, 2400, 4800, 9600, 14400,
                    19200, -384, -576, -1152}) {
    EXPECT_EQ(SerialOpen(host_, 1, speed, 0, 1, 8), 0) << speed << ": " << host_.serial.openError;
  }
  EXPECT_EQ(SerialOpen(host_, 1, 57600, 0, 1, 8), -2);
  EXPECT_EQ(SerialLineStatus(host_, 1).modem & 0x10, 0x10);  // no lines: CTS reads as set
}

TEST_F(SerialPtyTest, FifteenHundredWaitingBytesComeAs1024Then476) {
  Open();
  const std::string sent = Pattern(1500);
  pty_.WriteAll(sent);
  ASSERT_EQ(WaitForCount(1500), 1500);
  const std::string first = SerialRead(host_, 1, 1024);
  EXPECT_EQ(first.size(), 1024u);
  EXPECT_EQ(SerialReceiveCount(host_, 1), 476);
  EXPECT_EQ(first + SerialRead(host_, 1, 1024), sent);
}

TEST_F(SerialPtyTest, AFullTransmitRingRefusesAWholeWriteUntilItDrains) {
  Open();
  // The TNC reads nothing: the kernel's buffer fills first, then the ring.
  const std::string chunk(200, 'w');
  int accepted = 0;
  int status = 0;
  while (accepted < 1000 && (status = SerialWrite(host_, 1, chunk)) == 0)
    ++accepted;
  ASSERT_EQ(status, -8);
  const std::size_t ring = host_.serial.transmit.Size();
  EXPECT_GT(ring, 1024u - chunk.size());
  EXPECT_LE(ring, 1024u);
  EXPECT_EQ(SerialWrite(host_, 1, chunk), -8);
  EXPECT_EQ(host_.serial.transmit.Size(), ring);  // nothing of it queued

  // The TNC reads; the ring drains; the same write now goes in whole, and every byte arrives.
  std::string got;
  while (SerialWrite(host_, 1, chunk) == -8) {
    got += pty_.ReadAvailable(5);
    WaitForEvent(platform_, 1, kWakeSerialWritable);
  }
  ++accepted;
  for (int i = 0; i < 1000 && got.size() < chunk.size() * accepted; ++i) {
    SerialPoll(host_);
    got += pty_.ReadAvailable(5);
  }
  EXPECT_EQ(got, std::string(chunk.size() * accepted, 'w'));
}

TEST_F(SerialPtyTest, NothingIsLostWhenThePeerOutrunsASlowReader) {
  Open();
  const std::string sent = Pattern(100 * 1024);
  std::thread tnc([&] { pty_.WriteAll(sent); });
  // Let the ring and the kernel fill while the program reads nothing.
  EXPECT_EQ(WaitForCount(3072), 3072);
  std::string got;
  for (int i = 0; i < 20000 && got.size() < sent.size(); ++i) {
    const std::string part = SerialRead(host_, 1, 300);
    if (part.empty()) WaitForEvent(platform_, 1, kWakeSerialReadable);
    got += part;
  }
  tnc.join();
  ASSERT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent);
}

TEST_F(SerialPtyTest, AVanishedDeviceIsReportedOnceAndLeavesTheWaits) {
  host_.config.MessageDelay = 0;
  Open();
  pty_.WriteAll("bye");
  ASSERT_EQ(WaitForCount(3), 3);
  pty_.CloseMaster();
  for (int i = 0; i < 100 && !SerialDeviceGone(host_); ++i) {
    WaitTicks(platform_, 1);  // "bye" is still in the ring, so a wait for input would not wait
    SerialPoll(host_);
  }
  ASSERT_TRUE(SerialDeviceGone(host_));
  EXPECT_EQ(SerialRead(host_, 1, 10), "bye");
  EXPECT_EQ(host_.serial.readable.fd, -1);
  EXPECT_EQ(host_.serial.writable.fd, -1);
  EXPECT_EQ(SerialWrite(host_, 1, "discarded"), 0);
  EXPECT_NE(host_.serial.goneText.find(pty_.devicePath()), std::string::npos);
  // A wait on serial input now runs its time instead of returning at once.
  const std::int64_t start = clock_.Micros();
  EXPECT_EQ(WaitForEvent(platform_, 2, kWakeSerialReadable), 0u);
  EXPECT_GE(clock_.Micros() - start, TicksToMicros(2) - 1000);
}

}  // namespace
}  // namespace vh
