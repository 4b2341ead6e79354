// The port layer over a raw TCP connection, in real time: the test is the terminal server on
// the loopback interface. What the layer above sees must be what it sees on a tty.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "host/core/host.h"
#include "host/link/serial_port.h"
#include "platform/serial/port_device.h"
#include "tests/host/link/link_rig.h"
#include "tests/platform/serial/loopback_listener.h"

namespace vh {
namespace {

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>(i * 13 % 256);
  return s;
}

class SerialTcpTest : public ::testing::Test {
 protected:
  SerialTcpTest() {
    platform_.clock = &clock_;
    platform_.screen = &screen_;
    platform_.serial = &device_;
    AttachInput(platform_, input_);
    name_ = listener_.Name();
    setenv("VARNHOLD_COM1", name_.c_str(), 1);
  }
  ~SerialTcpTest() override {
    SerialClose(host_, 1);
    DetachInput(platform_);
    unsetenv("VARNHOLD_COM1");
    if (peer_ >= 0) close(peer_);
  }

  void Open() {
    ASSERT_EQ(SerialSetBufferSizes(host_, 1, 3072), 0);
    ASSERT_EQ(SerialOpen(host_, 1, 9600, 0, 1, 8), 0) << host_.serial.openError;
    ASSERT_EQ(SerialEnableCtsHandshake(host_, 1), 0);
    peer_ = listener_.Accept();
    ASSERT_GE(peer_, 0);
  }

  // Waits (at most ~5 s) until the ring holds `n` bytes.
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

  LinuxClock clock_;
  test::MemoryScreen screen_;
  test::ScriptedInput input_;
  Platform platform_;
  PortDevice device_{platform_};
  Host host_{.config = test::LinkTestConfig(), .platform = platform_};
  test::Listener listener_{1};
  int peer_ = -1;
  std::string name_;
};

TEST_F(SerialTcpTest, AFullSocketGivesMinus8AndBytesWaitingCountTheSocket) {
  Open();
  EXPECT_EQ(SerialLineStatus(host_, 1).modem & kModemCts, kModemCts);
  // The server reads nothing: the socket fills, then the ring, then writes are refused whole.
  const std::string block(1000, 'x');
  int status = 0;
  long written = 0;
  for (int i = 0; i < 20000 && status == 0; ++i) {
    status = SerialWrite(host_, 1, block);
    if (status == 0) written += 1000;
  }
  ASSERT_EQ(status, kSerialTransmitFull);
  const TransmitStatus t = SerialTransmitStatus(host_, 1);
  // The ring's bytes plus the socket's: far more than the 1024-byte ring could hold alone.
  EXPECT_GT(t.waiting, 1024);
  EXPECT_LE(t.waiting, written);
  EXPECT_EQ(SerialLineStatus(host_, 1).line & 0x20, 0);  // the ring is not empty
}

TEST_F(SerialTcpTest, HoldingTheLineLeavesTheBytesInTheConnection) {
  Open();
  ASSERT_EQ(SerialSetRts(host_, 1, false), 0);
  const std::string sent = Pattern(2000);
  ASSERT_EQ(send(peer_, sent.data(), sent.size(), MSG_NOSIGNAL), 2000);
  WaitTicks(platform_, 3);
  SerialPoll(host_);
  EXPECT_EQ(SerialReceiveCount(host_, 1), 0);  // held: not read from the socket
  ASSERT_EQ(SerialSetRts(host_, 1, true), 0);
  ASSERT_EQ(WaitForCount(2000), 2000);
  std::string got = SerialRead(host_, 1, 1024);
  got += SerialRead(host_, 1, 1024);
  EXPECT_TRUE(got == sent);
}

TEST_F(SerialTcpTest, AClosedConnectionIsAVanishedDeviceThatLeavesTheWaits) {
  host_.config.MessageDelay = 0;
  Open();
  ASSERT_EQ(send(peer_, "bye", 3, MSG_NOSIGNAL), 3);
  ASSERT_EQ(WaitForCount(3), 3);
  close(peer_);
  peer_ = -1;
  for (int i = 0; i < 100 && !SerialDeviceGone(host_); ++i) {
    WaitTicks(platform_, 1);
    SerialPoll(host_);
  }
  ASSERT_TRUE(SerialDeviceGone(host_));
  EXPECT_EQ(SerialRead(host_, 1, 10), "bye");
  EXPECT_EQ(host_.serial.readable.fd, -1);
  EXPECT_EQ(host_.serial.writable.fd, -1);
  EXPECT_EQ(SerialWrite(host_, 1, "discarded"), 0);
  EXPECT_NE(host_.serial.goneText.find(name_), std::string::npos) << host_.serial.goneText;
  // The text is cut into the box's lines; the cause reads whole across them.
  std::string said = host_.serial.goneText;
  std::replace(said.begin(), said.end(), '|', ' ');
  EXPECT_NE(said.find("connection closed"), std::string::npos) << said;
  // A wait on serial input now runs its time instead of returning at once.
  const std::int64_t start = clock_.Micros();
  EXPECT_EQ(WaitForEvent(platform_, 2, kWakeSerialReadable), 0u);
  EXPECT_GE(clock_.Micros() - start, TicksToMicros(2) - 1000);
}

TEST_F(SerialTcpTest, ARefusedConnectIsAPortThatCannotBeOpened) {
  listener_.Close();
  EXPECT_EQ(SerialOpen(host_, 1, 9600, 0, 1, 8), kSerialNoDevice);
  EXPECT_NE(host_.serial.openError.find(name_), std::string::npos) << host_.serial.openError;
  EXPECT_NE(host_.serial.openError.find("refused"), std::string::npos) << host_.serial.openError;
}

// Reopening a lost line from the main loop: a connect the server does not take at once (its
// accept queue is full) leaves Open at once, keys untouched, and a later Open takes it up.
TEST(SerialTcpBackground, AConnectUnderWayGoesOnBetweenOpensWithoutWaiting) {
  test::Listener server(0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  // The queue's one place taken: the next connect's handshake waits.
  const int first = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(first, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

  LinuxClock clock;
  test::ScriptedInput input;
  Platform platform;
  platform.clock = &clock;
  AttachInput(platform, input);
  input.Text("k");
  TcpSerialDevice device(platform);
  device.SetOpenInBackground(true);
  const std::string name = server.Name();
  std::string error;
  const std::int64_t start = clock.Micros();
  EXPECT_FALSE(device.OpenName(name, error));
  EXPECT_LT(clock.Micros() - start, 100'000);
  EXPECT_NE(error.find("Still connecting"), std::string::npos) << error;
  EXPECT_EQ(input.Left(), 1u);  // the operator's key is not taken

  close(server.Accept());
  bool opened = false;
  for (int i = 0; i < 60 && !opened; ++i) {
    usleep(100'000);
    opened = device.OpenName(name, error);
  }
  EXPECT_TRUE(opened) << error;
  const int second = server.Accept();
  EXPECT_GE(second, 0);
  EXPECT_EQ(device.Write("hi", 2), 2);
  char got[2] = {};
  EXPECT_EQ(recv(second, got, 2, 0), 2);
  EXPECT_EQ(std::string(got, 2), "hi");
  device.Close();
  DetachInput(platform);
  close(second);
  close(first);
}

}  // namespace
}  // namespace vh
