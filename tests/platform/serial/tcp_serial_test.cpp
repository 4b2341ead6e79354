// The network serial device against peers the test plays itself on the loopback interface, in
// real time (or, for the connect time limit, a clock running twenty times faster).
#include "platform/serial/tcp_serial.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/serial/serial_ports.h"
#include "tests/platform/serial/loopback_listener.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/scripted_input.h"

namespace vh {
namespace {

std::string Every256() {
  std::string s;
  for (int b = 0; b < 256; ++b)
    s += static_cast<char>(b);
  return s;
}

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s += static_cast<char>(b);
  return s;
}

using test::Listener;

// Reads from a peer socket until `n` bytes came or nothing more came for `quietMs`.
std::string PeerRead(int fd, std::size_t n, int quietMs = 300) {
  std::string got;
  while (got.size() < n) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, quietMs) <= 0) break;
    char buf[65536];
    const ssize_t k = recv(fd, buf, std::min(sizeof buf, n - got.size()), 0);
    if (k <= 0) break;
    got.append(buf, static_cast<std::size_t>(k));
  }
  return got;
}

void PeerWrite(int fd, const std::string& bytes) {
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Reads from the device until `n` bytes came, it went away, or two seconds passed.
std::string DeviceRead(TcpSerialDevice& dev, std::size_t n, long* last = nullptr) {
  std::string got;
  long k = 0;
  for (int i = 0; i < 200 && got.size() < n; ++i) {
    pollfd p{dev.Fd(), POLLIN, 0};
    poll(&p, 1, 10);
    char buf[512];
    k = dev.Read(buf, sizeof buf);
    if (k < 0) break;
    got.append(buf, static_cast<std::size_t>(k));
  }
  if (last != nullptr) *last = k;
  return got;
}

// Twenty times real time: the ten-second connect limit passes in half a second.
class FastClock : public Clock {
 public:
  static constexpr std::int64_t kSpeed = 20;
  std::int64_t Ticks() override { return MicrosToTicks(Micros()); }
  std::int64_t Micros() override { return real_.Micros() * kSpeed; }
  PcDateTime Now(bool local) override { return real_.Now(local); }
  unsigned Wait(std::int64_t maxTicks, const std::vector<const WaitSource*>& sources,
                unsigned endKinds) override {
    const std::int64_t real = maxTicks < 0 ? -1 : (maxTicks + kSpeed - 1) / kSpeed;
    return real_.Wait(real, sources, endKinds);
  }

 private:
  LinuxClock real_;
};

class TcpSerialTest : public ::testing::Test {
 protected:
  TcpSerialTest() {
    platform_.clock = &clock_;
    AttachInput(platform_, input_);
  }
  ~TcpSerialTest() override { DetachInput(platform_); }

  LinuxClock clock_;
  test::ScriptedInput input_;
  Platform platform_;
  std::string error_;
};

TEST_F(TcpSerialTest, ARefusedConnectNamesTheAddressAndTheCause) {
  Listener gone;
  const std::string name = gone.Name();
  gone.Close();  // nothing listens there now
  TcpSerialDevice dev(platform_);
  EXPECT_FALSE(dev.OpenName(name, error_));
  EXPECT_FALSE(dev.IsOpen());
  EXPECT_NE(error_.find(name), std::string::npos) << error_;
  EXPECT_NE(error_.find("refused"), std::string::npos) << error_;
  EXPECT_NE(error_.find("listening on that port?"), std::string::npos) << error_;

  // A name with two addresses: both are tried, and both named.
  test::ScratchDir dir("tcp_serial_refused");
  dir.Write("hosts", "127.0.0.1 shack\n127.0.0.2 shack\n");
  TcpSerialDevice named(platform_, dir / "hosts");
  const std::string port = std::to_string(gone.port());
  EXPECT_FALSE(named.OpenName("tcp:shack:" + port, error_));
  EXPECT_NE(error_.find("(127.0.0.1:" + port + ": Connection refused; 127.0.0.2:" + port +
                        "): Connection refused."),
            std::string::npos)
      << error_;
}

TEST_F(TcpSerialTest, BadNamesAreRefusedWithoutAConnection) {
  test::ScratchDir dir("tcp_serial_names");
  dir.Write("hosts", "# test hosts\n127.0.0.1   radio shack  # the rig\n::1 radio6\n");
  struct Case {
    const char* name;
    const char* error;  // part of the message
  } cases[] = {
      {"tcp:", "names no host and port"},
      {"tcp:127.0.0.1", "names no host and port"},
      {"tcp::2000", "names no host and port"},
      {"tcp:127.0.0.1:0", "from 1 to 65535"},
      {"tcp:127.0.0.1:65536", "from 1 to 65535"},
      {"tcp:127.0.0.1:20x0", "from 1 to 65535"},
      {"rfc2217:::1:2000", "in brackets"},
      {"rfc2217:[::1:2000", "closed with ]"},
      {"tcp:elsewhere.example:2000", "neither an address nor a name in"},
      {"/dev/ttyS0", "is no network port"},
  };
  for (const Case& c : cases) {
    TcpSerialDevice dev(platform_, dir / "hosts");
    EXPECT_FALSE(dev.OpenName(c.name, error_)) << c.name;
    EXPECT_NE(error_.find(c.error), std::string::npos) << c.name << ": " << error_;
    EXPECT_FALSE(dev.IsOpen()) << c.name;
  }
}

TEST_F(TcpSerialTest, DetectionResolvesNamesButOpensNoConnection) {
  test::ScratchDir dir("tcp_serial_detect");
  dir.Write("hosts", "127.0.0.1 radio # the rig\n");
  Listener peer;
  const std::string port = std::to_string(peer.port());
  struct Case {
    std::string name;
    bool present;
  } cases[] = {
      {"tcp:127.0.0.1:" + port, true},   {"rfc2217:radio:" + port, true},
      {"tcp:RADIO:" + port, true},       {"tcp:[::1]:" + port, true},
      {"tcp:other:" + port, false},      {"tcp:radio", false},
  };
  for (const Case& c : cases) {
    setenv("VARNHOLD_COM3", c.name.c_str(), 1);
    TcpSerialDevice dev(platform_, dir / "hosts");
    EXPECT_EQ(dev.PortPresent(3), c.present) << c.name;
  }
  unsetenv("VARNHOLD_COM3");
  EXPECT_FALSE(peer.Pending(100)) << "detection connected to the port";
}

TEST_F(TcpSerialTest, RawTcpCarriesEveryByteBothWaysAndACloseIsAVanishedDevice) {
  Listener listener;
  TcpSerialDevice dev(platform_);
  ASSERT_TRUE(dev.OpenName(listener.Name(), error_)) << error_;
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(dev.DeviceName(), listener.Name());
  EXPECT_EQ(dev.ModemStatus(), kModemCts);  // no modem lines over raw TCP

  char none[8];
  EXPECT_EQ(dev.Read(none, sizeof none), 0);  // nothing there is no hang-up
  const std::string every = Every256();
  PeerWrite(peer, every + every);
  EXPECT_EQ(DeviceRead(dev, 512), every + every);
  EXPECT_EQ(dev.Write(every.data(), every.size()), 256);
  EXPECT_EQ(PeerRead(peer, 257), every);  // 255 goes as it is: no telnet here
  ASSERT_TRUE(dev.SetLine(SerialLine{}));
  EXPECT_EQ(PeerRead(peer, 1), "") << "raw TCP has no line settings to send";

  // Bytes the peer sent before closing still come, then the close.
  PeerWrite(peer, "last");
  close(peer);
  long last = 0;
  EXPECT_EQ(DeviceRead(dev, 100, &last), "last");
  EXPECT_EQ(last, -1);
  EXPECT_EQ(dev.LastErrorText(), "connection closed");
}

TEST_F(TcpSerialTest, AFullSocketTakesNothingAndCountsWhatItHolds) {
  Listener listener;
  TcpSerialDevice dev(platform_);
  ASSERT_TRUE(dev.OpenName(listener.Name(), error_)) << error_;
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(dev.OutputQueued(), 0);
  // The peer reads nothing: the socket fills and then takes no more.
  const std::string chunk(4096, 'x');
  long taken = 0;
  long put = 1;
  for (int i = 0; i < 100000 && put > 0; ++i) {
    put = dev.Write(chunk.data(), chunk.size());
    if (put > 0) taken += put;
  }
  ASSERT_EQ(put, 0) << "the socket never filled";
  EXPECT_GT(dev.OutputQueued(), 0);
  EXPECT_LE(dev.OutputQueued(), taken);
  // Once the peer reads, the device takes bytes again and nothing was lost on the way.
  std::string got = PeerRead(peer, static_cast<std::size_t>(taken));
  EXPECT_EQ(got.size(), static_cast<std::size_t>(taken));
  EXPECT_EQ(got.find_first_not_of('x'), std::string::npos);
  EXPECT_GT(dev.Write("y", 1), 0);
  close(peer);
}

TEST_F(TcpSerialTest, AWriteToAClosedConnectionIsAVanishedDevice) {
  Listener listener;
  TcpSerialDevice dev(platform_);
  ASSERT_TRUE(dev.OpenName(listener.Name(), error_)) << error_;
  close(listener.Accept());
  long put = 0;
  for (int i = 0; i < 200 && put >= 0; ++i) {
    put = dev.Write("ping", 4);
    usleep(5000);
  }
  EXPECT_EQ(put, -1);
  EXPECT_FALSE(dev.LastErrorText().empty());
}

// A listener whose queue of connections is full: the kernel drops further SYNs, so a connect
// to it gets no answer at all.
class SilentAddress {
 public:
  SilentAddress() : listener_(0) {
    for (int i = 0; i < 4; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<std::uint16_t>(listener_.port()));
      connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers_.push_back(fd);
    }
    usleep(20000);
  }
  ~SilentAddress() {
    for (int fd : fillers_)
      close(fd);
  }
  std::string Name(const char* scheme = "tcp") const { return listener_.Name(scheme); }

 private:
  Listener listener_;
  std::vector<int> fillers_;
};

TEST_F(TcpSerialTest, AnAddressThatNeverAnswersIsGivenUpAfterTenSeconds) {
  SilentAddress silent;
  FastClock fast;
  platform_.clock = &fast;
  TcpSerialDevice dev(platform_);
  const std::int64_t start = fast.Micros();
  EXPECT_FALSE(dev.OpenName(silent.Name(), error_));
  const std::int64_t took = fast.Micros() - start;
  EXPECT_NE(error_.find("no answer within 10 seconds"), std::string::npos) << error_;
  EXPECT_NE(error_.find(silent.Name()), std::string::npos) << error_;
  EXPECT_FALSE(dev.IsOpen());
  EXPECT_GE(took, kNetConnectMicros);  // not before the limit
  platform_.clock = &clock_;
}

TEST_F(TcpSerialTest, EscGivesUpTheConnect) {
  SilentAddress silent;
  input_.Key('a');  // other keys are no reason to stop
  input_.Key(kKeyEscape);
  TcpSerialDevice dev(platform_);
  EXPECT_FALSE(dev.OpenName(silent.Name(), error_));
  EXPECT_NE(error_.find("given up (Esc)"), std::string::npos) << error_;
  EXPECT_FALSE(dev.IsOpen());
  EXPECT_EQ(input_.Left(), 0u);
}

struct Terminated {};

TEST_F(TcpSerialTest, ATerminationSignalDuringTheConnectLeavesNoConnection) {
  SilentAddress silent;
  // As the signal watch does: a source serviced in every wait that throws once it sees the
  // signal.
  int waits = 0;
  WaitSource signal;
  signal.kind = kWakeSignal;
  signal.serviceInEveryWait = true;
  signal.ready = [&]() -> bool {
    if (++waits == 3) throw Terminated{};
    return false;
  };
  RegisterWaitSource(platform_, &signal);
  TcpSerialDevice dev(platform_);
  EXPECT_THROW(dev.OpenName(silent.Name("rfc2217"), error_), Terminated);
  UnregisterWaitSource(platform_, &signal);
  EXPECT_FALSE(dev.IsOpen());
  EXPECT_EQ(dev.Fd(), -1);
  // The device's own wait source went with it: only the keyboard is left.
  EXPECT_EQ(platform_.waitSources.size(), 1u);
}

// The far end of an rfc2217: connection, played by a thread: it reads the offers, answers
// them with `answer`, and hands the connection to the test.
class TelnetPeer {
 public:
  // `hangUp`: close the connection once the answer is sent.
  explicit TelnetPeer(std::string answer, bool hangUp = false) {
    thread_ = std::thread([this, answer, hangUp] {
      fd_ = listener_.Accept();
      if (fd_ < 0) return;
      offers_ = PeerRead(fd_, 15);
      send(fd_, answer.data(), answer.size(), MSG_NOSIGNAL);
      if (hangUp) {
        close(fd_);
        fd_ = -1;
      }
    });
  }
  ~TelnetPeer() {
    Join();
    if (fd_ >= 0) close(fd_);
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::string Name() const { return listener_.Name("rfc2217"); }
  int fd() const { return fd_; }
  const std::string& offers() const { return offers_; }

 private:
  Listener listener_;
  std::thread thread_;
  int fd_ = -1;
  std::string offers_;
};

const std::string kAgree = B({255, 253, 0, 255, 251, 0, 255, 253, 3, 255, 251, 3, 255, 253, 44});

TEST_F(TcpSerialTest, Rfc2217NegotiatesSetsTheLineAndDoubles255BothWays) {
  // The answers come with the first data and a modem notification right behind them.
  TelnetPeer peer(kAgree + B({255, 255, 'A', 255, 250, 44, 107, 0x30, 255, 240, 'B'}));
  TcpSerialDevice dev(platform_);
  ASSERT_TRUE(dev.OpenName(peer.Name(), error_)) << error_;
  peer.Join();
  ASSERT_GE(peer.fd(), 0);
  EXPECT_EQ(peer.offers(), B({255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 251, 44}));
  EXPECT_EQ(DeviceRead(dev, 3), B({255, 'A', 'B'}));
  EXPECT_EQ(dev.ModemStatus(), kModemCts | kModemDsr);

  ASSERT_TRUE(dev.SetLine(SerialLine{.baud = 9600, .ctsHandshake = true}));
  const std::string line = Rfc2217LineCommands(SerialLine{.baud = 9600, .ctsHandshake = true});
  const std::string got = PeerRead(peer.fd(), line.size());
  EXPECT_EQ(got, line);
  EXPECT_NE(got.find(B({255, 250, 44, 5, 3, 255, 240})), std::string::npos);  // RTS/CTS

  const std::string every = Every256();
  EXPECT_EQ(dev.Write(every.data(), every.size()), 256);
  EXPECT_EQ(PeerRead(peer.fd(), 257), Rfc2217Escape(every));
  PeerWrite(peer.fd(), Rfc2217Escape(every));
  EXPECT_EQ(DeviceRead(dev, 256), every);

  // CTS drops; the far end asks for an option we do not have and is told no.
  PeerWrite(peer.fd(), B({255, 250, 44, 107, 0x20, 255, 240, 255, 253, 24, 'C'}));
  EXPECT_EQ(DeviceRead(dev, 1), "C");
  EXPECT_EQ(dev.ModemStatus(), kModemDsr);
  EXPECT_EQ(PeerRead(peer.fd(), 3), B({255, 252, 24}));

  // A purge asks the server to drop what it holds and drops what has arrived.
  PeerWrite(peer.fd(), "stale");
  usleep(20000);
  dev.FlushInput();
  EXPECT_EQ(PeerRead(peer.fd(), 7), B({255, 250, 44, 12, 1, 255, 240}));
  char none[8];
  EXPECT_EQ(dev.Read(none, sizeof none), 0);
}

TEST_F(TcpSerialTest, Rfc2217PeerRefusingBinaryIsRefusedWithAClearMessage) {
  TelnetPeer peer(B({255, 254, 0, 255, 252, 0, 255, 253, 44}));
  TcpSerialDevice dev(platform_);
  EXPECT_FALSE(dev.OpenName(peer.Name(), error_));
  EXPECT_NE(error_.find(peer.Name()), std::string::npos) << error_;
  EXPECT_NE(error_.find("refuses telnet binary transmission"), std::string::npos) << error_;
  EXPECT_FALSE(dev.IsOpen());
}

TEST_F(TcpSerialTest, Rfc2217PeerThatTurnsTheConnectionAwayIsQuoted) {
  // ser2net's answer while another connection holds the far port.
  TelnetPeer peer(B({255, 251, 3, 255, 253, 0}) + "Port's device already in use\r\n", true);
  TcpSerialDevice dev(platform_);
  EXPECT_FALSE(dev.OpenName(peer.Name(), error_));
  EXPECT_NE(error_.find("during the telnet negotiation"), std::string::npos) << error_;
  EXPECT_NE(error_.find("It said: Port's device already in use"), std::string::npos) << error_;
  EXPECT_FALSE(dev.IsOpen());
}

TEST_F(TcpSerialTest, Rfc2217PeerThatNeverNegotiatesIsGivenUpAfterTenSeconds) {
  TelnetPeer peer("cmd:");  // a raw port: the TNC's prompt, no telnet at all
  FastClock fast;
  platform_.clock = &fast;
  TcpSerialDevice dev(platform_);
  EXPECT_FALSE(dev.OpenName(peer.Name(), error_));
  EXPECT_NE(error_.find("no answer to the telnet negotiation within 10 seconds"),
            std::string::npos)
      << error_;
  EXPECT_NE(error_.find("tcp:HOST:PORT"), std::string::npos) << error_;
  EXPECT_FALSE(dev.IsOpen());
  platform_.clock = &clock_;
}

}  // namespace
}  // namespace vh
