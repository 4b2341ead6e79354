#include "platform/serial/tcp_serial.h"

#include <errno.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/input/input.h"
#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/serial/net_address.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

// A connect that is done within this many ticks shows no box: on a local network it is.
constexpr std::int64_t kQuietTicks = 4;
// The most FlushInput throws away in one call, so a TNC that never stops cannot hold it.
constexpr std::size_t kFlushLimit = 65536;
constexpr std::size_t kReceiveChunk = 4096;
// Chunks of nothing but telnet commands one Read works through before it gives the caller back.
constexpr int kCommandOnlyRounds = 16;
// Data that comes while the negotiation is not settled is kept, as much as the receive ring
// holds, for the first reads after it.
constexpr std::size_t kEarlyDataLimit = 3072;
// The most that may wait here for the socket once telnet answers join it. A far end that asks
// and never reads would pile its answers up without end, ahead of everything typed.
constexpr std::size_t kHeldOutLimit = 8192;
// The most of the caller's bytes one Write takes: escaped, what the socket leaves of them fills
// at most half the bound, so a far end that reads slowly still gets its answers.
constexpr std::size_t kWriteTake = kHeldOutLimit / 4;

// The cause as the end of a sentence, with a hint where the cause alone does not say what to do.
std::string Cause(int err) {
  std::string text = std::string(strerror(err)) + ".";
  if (err == ECONNREFUSED) text += " Is the server running there and listening on that port?";
  return text;
}

// Notices a dead peer within a minute even while nothing is sent (keepalive), and a peer that
// stops taking data (user timeout), instead of the kernel's hours.
void TuneSocket(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  const int idle = 20, interval = 5, count = 4;
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
  const unsigned int userTimeoutMs = 60000;
  setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
  // A small receive window, set before the connect: while the program does not read, the
  // server stops after a few kilobytes and the far port's flow control holds the TNC, as a
  // tty's kernel buffer does. TCP's own tuning would take megabytes first.
  const int receiveBuffer = 8192;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
}

// A non-blocking socket for `a` with its connect started: the descriptor, -1 when none could
// be made; `err` is the errno of that failure or of the connect (0: connected at once,
// EINPROGRESS: under way).
int StartConnect(const NetAddress& a, int& err) {
  const int fd = socket(a.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  TuneSocket(fd);
  err = connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length) != 0 ? errno : 0;
  return fd;
}

// How a connect under way ended, once its socket is writable: 0 connected, else the errno.
int ConnectOutcome(int fd) {
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  return err;
}

// The first line of printable text in `bytes`, at most 60 characters; "" when there is none.
std::string PrintableLine(const std::string& bytes) {
  std::string line;
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) break;
      continue;
    }
    if (c < ' ' || c > '~') continue;
    if (line.size() == 60) break;
    line += c;
  }
  return line;
}

}  // namespace

// The box shown while a connect takes its time, closed again however Open ends.
struct TcpSerialDevice::ConnectScreen {
  Platform& platform;
  std::string text;
  WaitBox box;
  ~ConnectScreen() {
    if (box.open) CloseWaitBox(platform, box);
  }
  void Show() {
    if (!box.open && platform.screen != nullptr) box = OpenWaitBox(platform, text);
  }
};

TcpSerialDevice::TcpSerialDevice(Platform& platform, std::string hostsFile)
    : platform_(platform), hostsFile_(std::move(hostsFile)) {}

TcpSerialDevice::~TcpSerialDevice() {
  Close();
  DropConnecting();
}

std::string TcpSerialDevice::PortPath(int port) {
  return SerialPortPath(port);
}

bool TcpSerialDevice::PortPresent(int port) {
  std::string error;
  const std::optional<NetPortName> net = ParseNetPortName(SerialPortPath(port), error);
  return net && !ResolveNetHost(net->host, net->port, hostsFile_).empty();
}

bool TcpSerialDevice::Open(int port, std::string& error) {
  return OpenName(SerialPortPath(port), error);
}

bool TcpSerialDevice::OpenName(const std::string& name, std::string& error) {
  Close();
  const std::optional<NetPortName> net = ParseNetPortName(name, error);
  if (!net) return false;
  name_ = name;
  protocol_ = net->protocol;
  telnet_ = Rfc2217State{};
  // A termination signal leaves the wait by an exception: no half-open connection stays.
  struct CloseUnlessDone {
    TcpSerialDevice& device;
    bool done = false;
    ~CloseUnlessDone() {
      if (!done) device.Close();
    }
  } guard{*this};
  ConnectScreen screen{platform_, "  Connecting to " + name + " ... |  Esc gives up. ", {}};
  if (background_) {
    if (!OpenInBackground(*net, screen, error)) return false;
    lastError_.clear();
    guard.done = true;
    return true;
  }
  const std::int64_t deadline = platform_.clock->Micros() + kNetConnectMicros;
  if (!Connect(*net, deadline, screen, error)) return false;
  if (protocol_ == NetProtocol::kRfc2217 && !Negotiate(deadline, screen, error)) return false;
  lastError_.clear();
  guard.done = true;
  return true;
}

bool TcpSerialDevice::Connect(const NetPortName& net, std::int64_t deadline, ConnectScreen& screen,
                              std::string& error) {
  const std::vector<NetAddress> addresses = ResolveNetHost(net.host, net.port, hostsFile_);
  if (addresses.empty()) {
    error = "Cannot connect to " + name_ + ": " + net.host +
            " is neither an address nor a name in " + hostsFile_ + ".";
    return false;
  }
  // Every address the name has, in turn, within the one time limit.
  int lastErr = 0;
  std::string earlier;  // the addresses that failed before the last, with their causes
  for (const NetAddress& a : addresses) {
    if (lastErr != 0) earlier += address_ + ": " + strerror(lastErr) + "; ";
    address_ = a.text;
    int err = 0;
    fd_ = StartConnect(a, err);
    if (fd_ < 0) {
      lastErr = err;
      continue;
    }
    if (err == EINPROGRESS || err == EINTR) {
      switch (WaitForSocket(POLLOUT, deadline, screen)) {
        case WaitOutcome::kCancelled:
          error = "Connecting to " + name_ + " (" + address_ + ") was given up (Esc).";
          return false;
        case WaitOutcome::kTimedOut:
          error =
              "Cannot connect to " + name_ + " (" + address_ + "): no answer within 10 seconds.";
          return false;
        case WaitOutcome::kReady:
          err = ConnectOutcome(fd_);
          break;
      }
    }
    if (err == 0) return true;
    lastErr = err;
    Close();
  }
  error = "Cannot connect to " + name_ + " (" + earlier + address_ + "): " + Cause(lastErr);
  return false;
}

void TcpSerialDevice::SetOpenInBackground(bool on) {
  background_ = on;
  if (!on) DropConnecting();
}

void TcpSerialDevice::DropConnecting() {
  if (connectingFd_ >= 0) close(connectingFd_);
  connectingFd_ = -1;
  connectingName_.clear();
}

bool TcpSerialDevice::OpenInBackground(const NetPortName& net, ConnectScreen& screen,
                                       std::string& error) {
  const std::int64_t now = platform_.clock->Micros();
  if (connectingFd_ >= 0 && connectingName_ != name_) DropConnecting();
  if (connectingFd_ < 0) {
    const std::vector<NetAddress> addresses = ResolveNetHost(net.host, net.port, hostsFile_);
    if (addresses.empty()) {
      error = "Cannot connect to " + name_ + ": " + net.host + " is not known.";
      return false;
    }
    const NetAddress& a = addresses.front();
    address_ = a.text;
    int err = 0;
    const int fd = StartConnect(a, err);
    if (fd < 0) {
      error = "Cannot connect to " + name_ + ": " + strerror(err);
      return false;
    }
    if (err != 0 && err != EINPROGRESS) {
      error = "Cannot connect to " + name_ + " (" + address_ + "): " + Cause(err);
      close(fd);
      return false;
    }
    connectingFd_ = fd;
    connectingName_ = name_;
    connectingSince_ = now;
  }
  pollfd p{connectingFd_, POLLOUT, 0};
  if (poll(&p, 1, 0) <= 0) {
    if (now - connectingSince_ >= kNetConnectMicros) {
      error = "Cannot connect to " + name_ + " (" + address_ + "): no answer within 10 seconds.";
      DropConnecting();
    } else {
      error = "Still connecting to " + name_ + " (" + address_ + ").";
    }
    return false;
  }
  if (const int err = ConnectOutcome(connectingFd_); err != 0) {
    error = "Cannot connect to " + name_ + " (" + address_ + "): " + Cause(err);
    DropConnecting();
    return false;
  }
  fd_ = connectingFd_;
  connectingFd_ = -1;
  connectingName_.clear();
  // A server that took the connection answers its negotiation at once.
  return protocol_ != NetProtocol::kRfc2217 ||
         Negotiate(now + kNetConnectMicros / 5, screen, error);
}

bool TcpSerialDevice::Negotiate(std::int64_t deadline, ConnectScreen& screen, std::string& error) {
  const std::string where = name_ + " (" + address_ + ")";
  const std::string noAnswer =
      "Cannot use " + where +
      ": no answer to the telnet negotiation within 10 seconds. Is it a "
      "telnet port with RFC 2217? A raw TCP port is written tcp:HOST:PORT.";
  Send(Rfc2217Offer(telnet_));
  for (;;) {
    // Asked on every round, not only when waiting: a far end that never stops sending would
    // keep this loop from ever waiting.
    if (platform_.clock->Micros() >= deadline) {
      error = noAnswer;
      return false;
    }
    // While the early data fill their room the socket is not read: TCP holds the far end.
    const std::size_t room = kEarlyDataLimit - pendingIn_.size();
    long got = 0;
    if (!Flush()) {
      got = -1;
    } else if (room > 0) {
      got = Receive(pendingIn_, room);
    }
    if (!telnet_.refusal.empty()) {
      error = "Cannot use " + where + ": " + telnet_.refusal + ".";
      return false;
    }
    if (got < 0) {
      error = "Cannot use " + where + ": " + lastError_ + " during the telnet negotiation.";
      // A server that turns the connection away says why first ("Port's device already in
      // use" when the port is busy).
      const std::string said = PrintableLine(pendingIn_);
      if (!said.empty()) error += " It said: " + said;
      return false;
    }
    if (Rfc2217Ready(telnet_)) return true;
    if (got > 0) continue;
    const short events =
        static_cast<short>((room > 0 ? POLLIN : 0) | (pendingOut_.empty() ? 0 : POLLOUT));
    switch (WaitForSocket(events, deadline, screen)) {
      case WaitOutcome::kCancelled:
        error = "Connecting to " + where + " was given up (Esc).";
        return false;
      case WaitOutcome::kTimedOut:
        error = noAnswer;
        return false;
      case WaitOutcome::kReady:
        break;
    }
  }
}

TcpSerialDevice::WaitOutcome TcpSerialDevice::WaitForSocket(short events, std::int64_t deadline,
                                                            ConnectScreen& screen) {
  WaitSource source;
  source.kind = (events & POLLIN) ? kWakeSerialReadable : kWakeSerialWritable;
  // Without events only a key or the time ends the wait: a hang-up that is not to be read yet
  // would end every poll at once.
  source.fd = events != 0 ? fd_ : -1;
  source.events = events;
  struct Registered {
    Platform& platform;
    const WaitSource* source;
    ~Registered() { UnregisterWaitSource(platform, source); }
  } registered{platform_, &source};
  RegisterWaitSource(platform_, &source);
  // In the background the operator's keys are not this wait's to take.
  const unsigned kinds = source.kind | (platform_.input != nullptr && !background_ ? kWakeKey : 0u);
  bool quiet = true;
  for (;;) {
    // Asked directly as well: the wait ends on the socket, on a key or on time, and only the
    // socket itself can say it is ready.
    pollfd p{fd_, events, 0};
    if (events != 0 && poll(&p, 1, 0) > 0) return WaitOutcome::kReady;
    const std::int64_t left = deadline - platform_.clock->Micros();
    if (left <= 0) return WaitOutcome::kTimedOut;
    std::int64_t ticks = std::max<std::int64_t>(1, MicrosToTicks(left));
    if (quiet || background_) {
      ticks = std::min(ticks, kQuietTicks);
    } else {
      screen.Show();
    }
    const unsigned woke = WaitForEvent(platform_, ticks, kinds);
    if (woke == 0) quiet = false;
    if ((woke & kWakeKey) != 0) {
      while (const std::optional<InputEvent> e = platform_.input->Read()) {
        if (e->kind == InputKind::kKey && e->key == kKeyEscape) return WaitOutcome::kCancelled;
      }
    }
  }
}

void TcpSerialDevice::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  pendingOut_.clear();
  pendingIn_.clear();
  ended_.clear();
}

bool TcpSerialDevice::SetLine(const SerialLine& line) {
  if (fd_ < 0) return false;
  // Over raw TCP the far port's settings are the server's configuration.
  if (protocol_ == NetProtocol::kRfc2217) Send(Rfc2217LineCommands(line));
  return true;
}

bool TcpSerialDevice::Flush() {
  if (!ended_.empty()) {
    lastError_ = ended_;
    return false;
  }
  while (!pendingOut_.empty()) {
    const ssize_t put = send(fd_, pendingOut_.data(), pendingOut_.size(), MSG_NOSIGNAL);
    if (put > 0) {
      pendingOut_.erase(0, static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    lastError_ = put < 0 ? strerror(errno) : "the connection took nothing";
    return false;
  }
  return true;
}

void TcpSerialDevice::Send(const std::string& bytes) {
  if (fd_ < 0 || !ended_.empty()) return;
  pendingOut_ += bytes;
  // A failure shows at the next Read or Write, which can report it.
  Flush();
}

void TcpSerialDevice::Answer(const std::string& reply) {
  if (!Flush()) return;
  if (pendingOut_.size() + reply.size() > kHeldOutLimit) {
    End("the far end does not read the answers to its telnet requests (more than " +
        std::to_string(kHeldOutLimit) + " bytes of them wait for it)");
    return;
  }
  Send(reply);
}

void TcpSerialDevice::End(const std::string& cause) {
  ended_ = lastError_ = cause;
  pendingOut_.clear();
  // The descriptor stays until Close, so the caller's wait sources stay valid.
  shutdown(fd_, SHUT_RDWR);
}

long TcpSerialDevice::Receive(std::string& data, std::size_t most) {
  if (!ended_.empty()) {
    lastError_ = ended_;
    return -1;
  }
  char raw[kReceiveChunk];
  const std::size_t want = std::min(most, sizeof raw);
  for (;;) {
    const ssize_t got = recv(fd_, raw, want, 0);
    if (got > 0) {
      if (protocol_ == NetProtocol::kRawTcp) {
        data.append(raw, static_cast<std::size_t>(got));
      } else {
        std::string reply;
        Rfc2217Receive(telnet_, std::string_view(raw, static_cast<std::size_t>(got)), data, reply);
        if (!reply.empty()) Answer(reply);
        if (!ended_.empty()) return -1;
      }
      return static_cast<long>(got);
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    lastError_ = got == 0 ? std::string("connection closed") : std::string(strerror(errno));
    return -1;
  }
}

long TcpSerialDevice::Read(char* buffer, std::size_t n) {
  if (fd_ < 0) return -1;
  if (!Flush()) return -1;
  if (!pendingIn_.empty()) {
    const std::size_t k = std::min(n, pendingIn_.size());
    memcpy(buffer, pendingIn_.data(), k);
    pendingIn_.erase(0, k);
    return static_cast<long>(k);
  }
  // Telnet commands take room on the connection but yield no data: read on until data comes
  // or the socket is empty. A chunk of n bytes never decodes to more than n. A peer that sends
  // nothing but commands gets a few rounds a call, so the program's own work goes on between.
  for (int round = 0; round < kCommandOnlyRounds; ++round) {
    std::string data;
    const long got = Receive(data, n);
    if (!telnet_.refusal.empty()) {
      lastError_ = telnet_.refusal;
      return -1;
    }
    if (got <= 0) return got;
    if (!data.empty()) {
      memcpy(buffer, data.data(), data.size());
      return static_cast<long>(data.size());
    }
  }
  return 0;
}

long TcpSerialDevice::Write(const char* data, std::size_t n) {
  if (fd_ < 0) return -1;
  if (!Flush()) return -1;
  if (!pendingOut_.empty()) return 0;  // the socket is full
  if (protocol_ == NetProtocol::kRfc2217) n = std::min(n, kWriteTake);
  const std::string escaped = protocol_ == NetProtocol::kRfc2217
                                  ? Rfc2217Escape(std::string_view(data, n))
                                  : std::string(data, n);
  for (;;) {
    const ssize_t put = send(fd_, escaped.data(), escaped.size(), MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    if (put < 0) {
      lastError_ = strerror(errno);
      return -1;
    }
    if (protocol_ == NetProtocol::kRawTcp) return static_cast<long>(put);
    // The escaped bytes cannot be taken in part: the rest waits here and counts as queued.
    pendingOut_.assign(escaped, static_cast<std::size_t>(put));
    return static_cast<long>(n);
  }
}

void TcpSerialDevice::SetDtr(bool on) {
  if (protocol_ == NetProtocol::kRfc2217) Send(Rfc2217Control(on ? kControlDtrOn : kControlDtrOff));
}

int TcpSerialDevice::ModemStatus() {
  if (fd_ < 0) return 0;
  if (protocol_ == NetProtocol::kRawTcp) return kModemCts;
  return Rfc2217ModemStatus(telnet_);
}

void TcpSerialDevice::SetBreak(bool on) {
  if (protocol_ == NetProtocol::kRfc2217) {
    Send(Rfc2217Control(on ? kControlBreakOn : kControlBreakOff));
  }
}

long TcpSerialDevice::OutputQueued() {
  if (fd_ < 0) return 0;
  int queued = 0;
  if (ioctl(fd_, SIOCOUTQ, &queued) != 0) queued = 0;
  return static_cast<long>(queued) + static_cast<long>(pendingOut_.size());
}

void TcpSerialDevice::FlushInput() {
  if (fd_ < 0) return;
  pendingIn_.clear();
  if (protocol_ == NetProtocol::kRfc2217) {
    Send(Rfc2217Command(kComPurgeData, std::string(1, static_cast<char>(kPurgeReceive))));
  }
  // What has reached the socket is stale too; telnet commands in it are still acted on.
  std::size_t dropped = 0;
  while (dropped < kFlushLimit) {
    std::string data;
    const long got = Receive(data, kReceiveChunk);
    if (got <= 0) break;
    dropped += static_cast<std::size_t>(got);
  }
}

}  // namespace vh
