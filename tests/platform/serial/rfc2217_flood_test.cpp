// The rfc2217: device against far ends that flood it, played by a thread on the loopback
// interface: requests whose answers they never read, data before any agreement, telnet commands
// without end, a sub-negotiation that never ends. Whatever comes, the device holds a bounded
// amount, and it ends the connection with the cause or gives up at the negotiation's limit.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/serial/tcp_serial.h"
#include "tests/platform/serial/loopback_listener.h"

namespace vh {
namespace {

// Every flood offers this much; a device that takes all of it was not held.
constexpr std::size_t kFloodBytes = std::size_t{50} << 20;
// How much the process may grow while a flood lasts.
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed memory aside for a while: the resident set says nothing
// about what the code holds, and only the bounded quantities themselves are checked.
constexpr long kMemoryBoundKb = 1L << 30;
#else
constexpr long kMemoryBoundKb = 8 * 1024;
#endif

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s += static_cast<char>(b);
  return s;
}

const std::string kAgree = B({255, 253, 0, 255, 251, 0, 255, 253, 3, 255, 251, 3, 255, 253, 44});
const std::string kNop = B({255, 241});
const std::string kDoTerminalType = B({255, 253, 24});  // answered with WONT each time
const std::string kSubStart = B({255, 250, 44, 107});

// The process's resident memory (VmRSS) in kB.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  ADD_FAILURE() << "no VmRSS in /proc/self/status";
  return 0;
}

// Virtual time for floods: every reading costs 1 ms, so a loop that reads the clock as it
// works meets its deadline after a known number of rounds (10000 in 10 seconds, some 30 MB
// read) however fast the peer sends, and beyond what the kernel's buffers take. A wait
// watches its sources for at most a tick of real time and then lets all its time pass.
class StepClock : public Clock {
 public:
  static constexpr std::int64_t kStepMicros = 1000;
  std::int64_t Ticks() override { return MicrosToTicks(now_); }
  std::int64_t Micros() override { return now_ += kStepMicros; }
  PcDateTime Now(bool local) override { return real_.Now(local); }
  unsigned Wait(std::int64_t maxTicks, const std::vector<const WaitSource*>& sources,
                unsigned endKinds) override {
    const unsigned woke = real_.Wait(maxTicks == 0 ? 0 : 1, sources, endKinds);
    if (woke == 0 && maxTicks > 0) now_ += TicksToMicros(maxTicks);
    if (onWait) onWait();
    return woke;
  }
  std::function<void()> onWait;  // after every wait, to look at the device while it waits

 private:
  std::int64_t now_ = 0;
  LinuxClock real_;
};

// A far end that sends `lead`, then `unit` over and over up to kFloodBytes, and reads
// nothing. It counts what the connection took from it; a closed connection stops it, and so
// do five seconds without progress. Its receive buffer is small, as a far end's that has
// stopped reading soon is: what it does not take then waits in the device.
class FloodPeer {
 public:
  FloodPeer(std::string lead, std::string unit) {
    listener_.SetReceiveBuffer(4096);
    thread_ = std::thread([this, lead, unit] { Run(lead, unit); });
  }
  ~FloodPeer() {
    Join();
    if (fd_ >= 0) close(fd_);
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::string Name() const { return listener_.Name("rfc2217"); }
  bool Done() const { return done_; }
  std::size_t Sent() const { return sent_; }

 private:
  void Run(const std::string& lead, const std::string& unit) {
    fd_ = listener_.Accept();
    if (fd_ >= 0) {
      const timeval held{5, 0};
      setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &held, sizeof held);
      std::string block;
      while (block.size() < 65536)
        block += unit;
      if (Put(lead)) {
        while (sent_ < kFloodBytes && Put(block)) {
        }
      }
    }
    done_ = true;
  }
  bool Put(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t k = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (k <= 0) return false;
      at += static_cast<std::size_t>(k);
      sent_ += static_cast<std::size_t>(k);
    }
    return true;
  }

  test::Listener listener_;
  std::thread thread_;
  int fd_ = -1;
  std::atomic<std::size_t> sent_{0};
  std::atomic<bool> done_{false};
};

TEST(Rfc2217FloodTest, AFloodDuringTheNegotiationIsHeldAndEndsIt) {
  const char* kNoAnswer = "no answer to the telnet negotiation within 10 seconds";
  struct Case {
    const char* what;
    std::string lead;
    std::string unit;
    std::size_t early;  // the most data the device held while it negotiated
    const char* error;  // found in the message
  } cases[] = {
      {"data from a far end that never agrees", "", "x", 3072, kNoAnswer},
      {"telnet commands without end and no answer", "", kNop, 0, kNoAnswer},
      {"requests whose answers it never reads", "", kDoTerminalType, 0,
       "does not read the answers"},
      {"a sub-negotiation without its end", kSubStart, "x", 0, "without ending it"},
  };
  for (const Case& c : cases) {
    StepClock clock;
    Platform platform;
    platform.clock = &clock;
    TcpSerialDevice dev(platform);
    FloodPeer peer(c.lead, c.unit);
    const long before = ResidentKb();
    long peak = before;
    std::size_t heldIn = 0;
    std::size_t heldOut = 0;
    clock.onWait = [&] {
      peak = std::max(peak, ResidentKb());
      heldIn = std::max(heldIn, dev.HeldIn());
      heldOut = std::max(heldOut, dev.HeldOut());
    };
    std::string error;
    EXPECT_FALSE(dev.OpenName(peer.Name(), error)) << c.what;
    peak = std::max(peak, ResidentKb());
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(peer.Name()), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(heldIn, c.early) << c.what;
    EXPECT_LE(heldOut, 8192u) << c.what;
    EXPECT_LT(peak - before, kMemoryBoundKb) << c.what << ": grew from " << before << " kB";
    peer.Join();
    EXPECT_LT(peer.Sent(), kFloodBytes) << c.what << ": the device took the whole flood";
  }
}

TEST(Rfc2217FloodTest, AFloodOnAnOpenConnectionEndsItWithTheCause) {
  struct Case {
    const char* what;
    std::string lead;
    std::string unit;
    std::string data;   // what the device delivers before it ends the connection
    const char* error;  // found in the message
  } cases[] = {
      {"requests whose answers it never reads", kAgree, kDoTerminalType, "",
       "does not read the answers"},
      {"a sub-negotiation without its end", kAgree + "a" + kSubStart, "x", "a",
       "without ending it"},
  };
  for (const Case& c : cases) {
    LinuxClock clock;
    Platform platform;
    platform.clock = &clock;
    TcpSerialDevice dev(platform);
    FloodPeer peer(c.lead, c.unit);
    const long before = ResidentKb();
    std::string error;
    ASSERT_TRUE(dev.OpenName(peer.Name(), error)) << c.what << ": " << error;
    std::string data;
    long got = 0;
    for (int i = 0; i < 3000; ++i) {
      pollfd p{dev.Fd(), POLLIN, 0};
      poll(&p, 1, 10);
      char buffer[512];
      got = dev.Read(buffer, sizeof buffer);
      if (got < 0) break;
      data.append(buffer, static_cast<std::size_t>(got));
      if (got == 0 && peer.Done()) break;
    }
    const long grew = ResidentKb() - before;
    EXPECT_EQ(got, -1) << c.what << ": the connection goes on";
    EXPECT_NE(dev.LastErrorText().find(c.error), std::string::npos)
        << c.what << ": " << dev.LastErrorText();
    EXPECT_EQ(data, c.data) << c.what;
    EXPECT_LE(dev.HeldOut(), 8192u) << c.what;
    EXPECT_LE(dev.Telnet().sub.size(), 4096u) << c.what;
    EXPECT_LT(grew, kMemoryBoundKb) << c.what << ": grew from " << before << " kB";
    dev.Close();  // the far end's send fails, and its thread ends
  }
}

}  // namespace
}  // namespace vh
