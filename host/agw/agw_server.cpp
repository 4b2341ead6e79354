#include "host/agw/agw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/agw/agw_links.h"
#include "host/agw/ax25_monitor.h"
#include "host/core/host.h"
#include "host/link/command_gate.h"
#include "host/link/link_ui.h"
#include "host/link/process_frame.h"
#include "host/link/tnc_hold.h"

namespace vh {

namespace {

// What the version answer says: the figures clients of this protocol expect from a current
// packet engine.
constexpr std::uint32_t kVersionMajor = 2005;
constexpr std::uint32_t kVersionMinor = 127;
constexpr std::size_t kReadChunk = 16384;
// Chunks one client is read for in a pass: one that sends without pause must not hold the
// main loop; what is left is read in the next pass.
constexpr int kReadRounds = 4;

void PutUint32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string PeerAddress(const sockaddr_storage& a) {
  char text[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (a.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(a);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    port = ntohs(in.sin_port);
    return std::string(text) + ":" + std::to_string(port);
  }
  const auto& in6 = reinterpret_cast<const sockaddr_in6&>(a);
  inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
  port = ntohs(in6.sin6_port);
  return "[" + std::string(text) + "]:" + std::to_string(port);
}

AgwFrame Answer(const AgwFrame& asked, char kind, std::string data) {
  AgwFrame f;
  f.header.port = asked.header.port;
  f.header.kind = kind;
  f.header.callFrom = asked.header.callFrom;
  f.header.callTo = asked.header.callTo;
  f.data = std::move(data);
  return f;
}

// Whether any client but `self` holds `call`.
bool HeldByAnother(const AgwServerState& agw, const AgwClient& self, const std::string& call) {
  for (const AgwClient& other : agw.clients) {
    if (&other == &self) continue;
    for (const std::string& held : other.calls) {
      if (SameCall(held, call)) return true;
    }
  }
  return false;
}

std::string PortList(const Host& host) {
  const int n = AgwPortCount(host);
  std::string text = std::to_string(n) + ";Port1 TNC port 1 (VHF packet);";
  if (n == 2) text += "Port2 TNC port 2 (HF packet);";
  return text + '\0';
}

// The 12 bytes of a port's capabilities: the on-air rate code (0: 1200 bit/s), the traffic
// level, TXDELAY, TXTAIL, PERSIST, SLOTTIME, MAXFRAME as the TNC's defaults have them, the
// connections open now, and the bytes received in the last two minutes (not counted here).
std::string Capabilities() {
  std::string data = {0, 1, 25, 4, static_cast<char>(200), 4, 7, 0};
  PutUint32(data, 0);
  return data;
}

void Handle(Host& host, AgwClient& c, const AgwFrame& f) {
  AgwServerState& agw = host.agw;
  switch (f.header.kind) {
    case 'R': {
      std::string data;
      PutUint32(data, kVersionMajor);
      PutUint32(data, kVersionMinor);
      QueueAgwFrame(c, Answer(f, 'R', data));
      break;
    }
    case 'G':
      QueueAgwFrame(c, Answer(f, 'G', PortList(host)));
      break;
    case 'g':
      QueueAgwFrame(c, Answer(f, 'g', Capabilities()));
      break;
    case 'X': {
      const std::string call = AgwCall(f.header.callFrom);
      const bool taken = call.empty() || HeldByAnother(agw, c, call);
      if (!taken) {
        bool mine = false;
        for (const std::string& held : c.calls)
          mine = mine || SameCall(held, call);
        if (!mine) c.calls.push_back(call);
        LogAgwEvent(agw, c.address + " registered " + call);
      } else {
        LogAgwEvent(agw, c.address + " refused " + call + ": held by another client");
      }
      QueueAgwFrame(c, Answer(f, 'X', std::string(1, taken ? '\0' : '\1')));
      break;
    }
    case 'x': {
      const std::string call = AgwCall(f.header.callFrom);
      for (auto it = c.calls.begin(); it != c.calls.end();) {
        it = SameCall(*it, call) ? c.calls.erase(it) : it + 1;
      }
      break;
    }
    case 'C':
    case 'c':
    case 'v':
      AgwConnect(host, c, f);
      break;
    case 'd':
      AgwDisconnect(host, c, f);
      break;
    case 'D':
      AgwSendData(host, c, f);
      break;
    case 'M':
    case 'V':
    case 'K':
      AgwSendUnproto(host, c, f);
      break;
    case 'y': {
      std::string data;
      PutUint32(data, static_cast<std::uint32_t>(AgwPortFramesOut(host, f.header.port + 1)));
      QueueAgwFrame(c, Answer(f, 'y', data));
      break;
    }
    case 'Y': {
      std::string data;
      PutUint32(data, static_cast<std::uint32_t>(AgwClientLinkFramesOut(host, c, f)));
      QueueAgwFrame(c, Answer(f, 'Y', data));
      break;
    }
    case 'm':
      c.monitor = !c.monitor;
      break;
    case 'k':
      c.raw = !c.raw;
      break;
    default:
      // The heard list, a login, and what is not served: counted, never a reason to drop.
      ++c.ignored;
      break;
  }
}

// A client that goes away has its links disconnected, except as the program ends: the exit
// sequence gives the TNC back then.
void Drop(Host& host, std::list<AgwClient>::iterator it, const std::string& why,
          bool disconnect = true) {
  LogAgwEvent(host.agw, it->address + " dropped: " + why);
  if (disconnect) AgwClientGone(host, it->id);
  UnregisterWaitSource(host.platform, &it->source);
  ::close(it->fd);
  host.agw.clients.erase(it);
  LinkRedrawStatus(host);
}

// Reads what the client sent and acts on every whole frame; false when it is to be dropped.
bool ReadClient(Host& host, AgwClient& c, std::string& why) {
  char buffer[kReadChunk];
  for (int round = 0;; ++round) {
    if (round == kReadRounds) {
      c.polled = true;  // more may be waiting: the next pass reads on without a poll
      return true;
    }
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n == 0) {
      why = "it closed the connection";
      return false;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      why = std::strerror(errno);
      return false;
    }
    std::vector<AgwFrame> frames;
    const bool good = FeedAgw(c.reader, std::string_view(buffer, static_cast<std::size_t>(n)),
                              frames) == AgwReadResult::kOk;
    for (const AgwFrame& f : frames)
      Handle(host, c, f);
    if (!good) {
      why = "a frame longer than " + std::to_string(kAgwMostData) + " bytes";
      return false;
    }
    if (c.out.size() > kAgwOutputLimit) {
      why = "more than 1 MiB it did not read";
      return false;
    }
  }
}

// Hands the socket what it takes now; false when the client is gone.
bool WriteClient(AgwClient& c, std::string& why) {
  while (!c.out.empty()) {
    const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
    if (n > 0) {
      c.out.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    why = n < 0 ? std::strerror(errno) : "it stopped reading";
    return false;
  }
  c.source.events = POLLIN;
  return true;
}

// Puts a socket in the main loop's wait; the wait only marks it as `polled`.
void Watch(Host& host, WaitSource& source, int fd, bool& polled) {
  source.kind = kWakeNetwork;
  source.fd = fd;
  source.events = POLLIN;
  source.polledReady = [&polled] { polled = true; };
  RegisterWaitSource(host.platform, &source);
}

void AcceptClients(Host& host) {
  AgwServerState& agw = host.agw;
  for (;;) {
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    const int fd =
        ::accept4(agw.fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    const std::string address = PeerAddress(peer);
    if (static_cast<int>(agw.clients.size()) >= kAgwMostClients) {
      ::close(fd);
      ++agw.refusedClients;
      LogAgwEvent(agw,
                  address + " refused: " + std::to_string(kAgwMostClients) + " clients already");
      continue;
    }
    AgwClient& c = agw.clients.emplace_back();
    c.id = agw.nextClientId++;
    c.fd = fd;
    c.address = address;
    Watch(host, c.source, fd, c.polled);
    LogAgwEvent(agw, address + " connected");
    LinkRedrawStatus(host);
  }
}

// Hands the socket of every client with at least `from` bytes waiting what it takes now (0:
// every client); a client whose socket failed is dropped.
void WriteClients(Host& host, std::size_t from) {
  AgwServerState& agw = host.agw;
  for (auto it = agw.clients.begin(); it != agw.clients.end();) {
    std::string why;
    if (it->out.size() < from || WriteClient(*it, why)) {
      ++it;
      continue;
    }
    const auto gone = it++;
    Drop(host, gone, why);
  }
}

}  // namespace

bool ParseAgwListen(std::string_view spec, AgwListenAddress& out, std::string& error) {
  out = AgwListenAddress{};
  std::string address = "127.0.0.1";
  std::string_view port = spec;
  if (!spec.empty() && spec.front() == '[') {
    const std::size_t close = spec.find("]:");
    if (close == std::string_view::npos) {
      error = "an IPv6 address goes in brackets before the port: [::1]:8000";
      return false;
    }
    address = std::string(spec.substr(1, close - 1));
    port = spec.substr(close + 2);
    out.ipv6 = true;
  } else if (const std::size_t colon = spec.rfind(':'); colon != std::string_view::npos) {
    address = std::string(spec.substr(0, colon));
    port = spec.substr(colon + 1);
  }
  unsigned char probe[sizeof(in6_addr)];
  if (inet_pton(out.ipv6 ? AF_INET6 : AF_INET, address.c_str(), probe) != 1) {
    error = "\"" + address + "\" is not a numeric " + (out.ipv6 ? "IPv6" : "IPv4") + " address";
    return false;
  }
  int value = 0;
  for (char ch : port) {
    if (ch < '0' || ch > '9' || value > 65535) {
      value = -1;
      break;
    }
    value = value * 10 + (ch - '0');
  }
  if (port.empty() || value < 1 || value > 65535) {
    error = "\"" + std::string(port) + "\" is not a port number (1 to 65535)";
    return false;
  }
  out.address = address;
  out.port = value;
  return true;
}

void StartAgwServer(Host& host) {
  AgwServerState& agw = host.agw;
  if (agw.spec.empty() || agw.fd >= 0) return;
  AgwListenAddress where;
  std::string error;
  const auto refuse = [&host, &agw](const std::string& why) {
    HeldNotice(host, "VARNHOLD_AGW=" + agw.spec + "|" + why +
                         "|The program goes on without the AGW server.");
  };
  if (!ParseAgwListen(agw.spec, where, error)) {
    refuse(error);
    return;
  }
  const int family = where.ipv6 ? AF_INET6 : AF_INET;
  const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    refuse(std::string("no socket: ") + std::strerror(errno));
    return;
  }
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_storage a{};
  socklen_t len = 0;
  if (where.ipv6) {
    auto& in6 = reinterpret_cast<sockaddr_in6&>(a);
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(static_cast<std::uint16_t>(where.port));
    inet_pton(AF_INET6, where.address.c_str(), &in6.sin6_addr);
    len = sizeof in6;
  } else {
    auto& in = reinterpret_cast<sockaddr_in&>(a);
    in.sin_family = AF_INET;
    in.sin_port = htons(static_cast<std::uint16_t>(where.port));
    inet_pton(AF_INET, where.address.c_str(), &in.sin_addr);
    len = sizeof in;
  }
  const std::string shown =
      (where.ipv6 ? "[" + where.address + "]" : where.address) + ":" + std::to_string(where.port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 8) != 0) {
    const int err = errno;
    ::close(fd);
    refuse("Cannot listen on " + shown + ": " + std::strerror(err) + ".");
    return;
  }
  agw.fd = fd;
  agw.listening = shown;
  Watch(host, agw.source, fd, agw.polled);
  LogAgwEvent(agw, "listening on " + shown);
  LinkRedrawStatus(host);
}

void StopAgwServer(Host& host) {
  AgwServerState& agw = host.agw;
  while (!agw.clients.empty())
    Drop(host, agw.clients.begin(), "the program ends", false);
  // What the terminal sent behind a command of the server's goes out now, in order.
  agw.commands = AgwCommandState{};
  if (host.gate.closed) OpenCommandGate(host);
  if (agw.fd >= 0) {
    UnregisterWaitSource(host.platform, &agw.source);
    ::close(agw.fd);
    agw.fd = -1;
  }
}

void ServeAgwClients(Host& host) {
  AgwServerState& agw = host.agw;
  if (agw.fd < 0) return;
  ForgetEndedAgwLinks(host);
  if (agw.polled) {
    agw.polled = false;
    AcceptClients(host);
  }
  for (auto it = agw.clients.begin(); it != agw.clients.end();) {
    std::string why;
    const bool polled = it->polled;
    it->polled = false;
    const bool alive = (!polled || ReadClient(host, *it, why)) && WriteClient(*it, why);
    if (alive) {
      ++it;
      continue;
    }
    const auto gone = it++;
    Drop(host, gone, why);
  }
  PumpAgwCommands(host);
  // A client with much to read gets it without waiting for the main loop to rest.
  WriteClients(host, kAgwWriteAhead);
}

namespace {

// Monitored packets, to the clients that asked for them: each frame encoded once for all.
void Monitored(Host& host, const ReceivedFrame& frame) {
  AgwServerState& agw = host.agw;
  const int port = AgwPortOf(frame.port);
  if (port >= AgwPortCount(host)) return;
  bool text = false, raw = false;
  for (const AgwClient& c : agw.clients) {
    text = text || c.monitor;
    raw = raw || c.raw;
  }
  if (!text && !raw) return;
  const std::optional<MonitorHeader> header = ParseMonitorHeader(frame.payload);
  std::string textFrame, rawFrame;
  if (text) {
    const std::string hhmmss = AgwClockText(host);
    AgwFrame f;
    f.header.port = static_cast<std::uint8_t>(port);
    if (header) {
      // The PID is in the text; the header's stays 0, as packet engines send it.
      f.header.kind = AgwMonitorKind(*header);
      f.header.callFrom = header->source;
      f.header.callTo = header->destination;
      f.data = AgwMonitorText(*header, port, hhmmss);
    } else {
      // A header that cannot be read still reaches the client, as text only.
      f.header.kind = 'U';
      f.data = frame.payload + '\0';
    }
    textFrame = EncodeAgwFrame(f);
  }
  if (raw && header && header->category == MonitorCategory::kUi) {
    AgwFrame f;
    f.header.port = static_cast<std::uint8_t>(port);
    f.header.kind = 'K';
    f.header.callFrom = header->source;
    f.header.callTo = header->destination;
    f.data = std::string(1, '\0') + EncodeAx25Ui(*header);
    rawFrame = EncodeAgwFrame(f);
  }
  for (AgwClient& c : agw.clients) {
    if (c.monitor) c.out += textFrame;
    if (c.raw) c.out += rawFrame;
    if (!c.out.empty()) c.source.events = POLLIN | POLLOUT;
  }
}

}  // namespace

bool AgwFrameReceived(Host& host, const ReceivedFrame& frame, int channel) {
  AgwServerState& agw = host.agw;
  if (agw.fd < 0) return false;
  const bool taken = AgwCommandAnswer(host, frame);
  if (taken) {
    // Nothing for the clients' links in it.
  } else if (frame.type == 'M') {
    Monitored(host, frame);
  } else {
    AgwLinkReport(host, frame, channel);
  }
  // What was queued goes out as the main loop waits next (FlushAgwClients), so that the
  // frames of one read of the line reach each client in one send.
  for (auto it = agw.clients.begin(); it != agw.clients.end();) {
    if (it->out.size() <= kAgwOutputLimit) {
      ++it;
      continue;
    }
    const auto gone = it++;
    Drop(host, gone, "more than 1 MiB it did not read");
  }
  return taken;
}

void FlushAgwClients(Host& host) {
  WriteClients(host, 0);
}

std::string AgwClockText(Host& host) {
  const PcDateTime now = host.platform.clock->Now(host.config.TimeFlags & 1);
  char hhmmss[16];
  std::snprintf(hhmmss, sizeof hhmmss, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  return hhmmss;
}

int AgwPortCount(const Host& host) {
  return host.config.TwoPorts != 0 && host.link.hfState == 0 ? 2 : 1;
}

void LogAgwEvent(AgwServerState& agw, std::string event) {
  agw.log.push_back(std::move(event));
  while (agw.log.size() > kAgwLogLength)
    agw.log.pop_front();
}

void QueueAgwFrame(AgwClient& client, const AgwFrame& frame) {
  client.out += EncodeAgwFrame(frame);
  client.source.events = POLLIN | POLLOUT;
}

AgwClient* FindAgwClient(Host& host, int id) {
  for (AgwClient& c : host.agw.clients) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

std::string AgwStatusText(const Host& host) {
  if (host.agw.fd < 0) return {};
  return "A" + std::to_string(host.agw.clients.size());
}

std::string AgwOwnCall(const Host& host) {
  std::string id = FieldText(host.config.StationId);
  const std::size_t blank = id.find_last_of(' ');
  if (blank != std::string::npos) id.erase(0, blank + 1);
  for (char& ch : id)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return id;
}

}  // namespace vh
