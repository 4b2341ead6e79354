#include "host/agw/agw_links.h"

#include <algorithm>

#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/link_ui.h"
#include "host/link/process_frame.h"
#include "host/link/tnc_hold.h"

namespace vh {

namespace {

constexpr std::size_t kDigiField = 10;  // each digipeater of a 'v' frame's data
constexpr std::uint8_t kPidText = 0xF0;

// The TNC's texts are compared in capitals. (The dispatch has the same helper, but this module
// is linked without the dispatch in its tests.)
std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A frame to the client about its link to `call` on a TNC port.
AgwFrame LinkFrame(const Host& host, int tncPort, char kind, const std::string& call,
                   std::string data) {
  AgwFrame f;
  f.header.port = static_cast<std::uint8_t>(AgwPortOf(tncPort));
  f.header.kind = kind;
  f.header.callFrom = call;
  f.header.callTo = AgwOwnCall(host);
  f.data = std::move(data);
  return f;
}

void Tell(Host& host, int client, int tncPort, char kind, const std::string& call,
          const std::string& text) {
  if (AgwClient* c = FindAgwClient(host, client)) {
    QueueAgwFrame(*c, LinkFrame(host, tncPort, kind, call, text + "\r" + '\0'));
  }
}

// A client's connect refused before it reached the TNC: 'd' with the reason.
void Refuse(Host& host, AgwClient& client, const AgwFrame& asked, const std::string& why) {
  AgwFrame f = asked;
  f.header.kind = 'd';
  f.header.pid = 0;
  f.data =
      "*** DISCONNECTED RETRYOUT With " + AgwCall(asked.header.callTo) + " (" + why + ")\r" + '\0';
  QueueAgwFrame(client, f);
  LogAgwEvent(host.agw,
              client.address + " connect to " + AgwCall(asked.header.callTo) + " refused: " + why);
}

AgwLink* LinkOn(Host& host, int port, int stream) {
  for (AgwLink& l : host.agw.links) {
    if (!l.ended && l.port == port && l.stream == stream) return &l;
  }
  return nullptr;
}

AgwLink* LinkTo(Host& host, int client, int port, const std::string& call) {
  for (AgwLink& l : host.agw.links) {
    if (!l.ended && l.client == client && l.port == port && SameCall(l.call, call)) return &l;
  }
  return nullptr;
}

int ChannelOf(const Host& host, const AgwLink& l) {
  return host.channels.channelMap[l.stream][l.port];
}

// The highest free connection Channel; 0 when every one is busy.
int HighestFreeChannel(const Host& host) {
  const ChannelTables& t = host.channels;
  for (int c = t.connectionCount; c >= 1; --c) {
    if (t.channels[c].status == kChannelFree) return c;
  }
  return 0;
}

void Disconnect(Host& host, const AgwLink& l) {
  if (host.serial.openPort == 0) return;
  SendFrame(host, std::string{kFend, 'C', static_cast<char>('0' + l.port),
                              static_cast<char>('A' + l.stream - 1)} +
                      "Disconnect" + kFend);
}

// The client that serves callers: the first that registered the own call; 0 when none.
int CallersClient(Host& host) {
  const std::string own = AgwOwnCall(host);
  for (const AgwClient& c : host.agw.clients) {
    for (const std::string& call : c.calls) {
      if (SameCall(call, own)) return c.id;
    }
  }
  return 0;
}

// A station that connects in while a client has registered the own call is that client's
// (a node or mailbox program serving callers); otherwise it is the terminal's, as ever.
void IncomingLink(Host& host, const ReceivedFrame& f) {
  const std::string upper = Upper(f.payload);
  const std::size_t at = upper.find("*** CONNECTED TO ");
  if (at == std::string::npos || host.channels.channelMap[f.stream][f.port] != 0) return;
  const int client = CallersClient(host);
  if (client == 0) return;
  std::string call = upper.substr(at + 17);
  call.erase(std::min(call.find_first_of(" \r\n["), call.size()));
  if (call.empty()) return;
  host.agw.links.push_back(AgwLink{client, f.port, f.stream, call, true, false});
  Tell(host, client, f.port, 'C', call, "*** CONNECTED To Station " + call);
}

}  // namespace

void AgwConnect(Host& host, AgwClient& client, const AgwFrame& f) {
  const std::string own = AgwOwnCall(host);
  const std::string call = AgwCall(f.header.callTo);
  if (!SameCall(AgwCall(f.header.callFrom), own)) {
    Refuse(host, client, f, "CallFrom must be the TNC's own call " + own);
    return;
  }
  if (f.header.port >= AgwPortCount(host) || call.empty()) {
    Refuse(host, client, f, call.empty() ? "no call to connect to" : "no such port");
    return;
  }
  const int port = f.header.port + 1;
  if (host.link.pendingConnect.channel >= 0) {
    Refuse(host, client, f, "another connect is under way, try again");
    return;
  }
  const int stream = HighestFreeStream(host.channels, port);
  const int channel = HighestFreeChannel(host);
  if (stream == 0 || channel == 0) {
    Refuse(host, client, f, stream == 0 ? "no free stream" : "no free Channel");
    return;
  }
  std::string path = call;
  if (f.header.kind == 'v' && !f.data.empty()) {
    // The digipeaters: a count, then 10-byte call fields.
    const std::size_t count = static_cast<unsigned char>(f.data[0]);
    std::string via;
    for (std::size_t i = 0; i < count && 1 + (i + 1) * kDigiField <= f.data.size(); ++i) {
      const std::string digi =
          AgwCall(std::string_view(f.data).substr(1 + i * kDigiField, kDigiField));
      if (!digi.empty()) via += (via.empty() ? "" : ",") + digi;
    }
    if (!via.empty()) path += " VIA " + via;
  }
  host.agw.links.push_back(AgwLink{client.id, port, stream, call, false, false});
  ReserveForConnect(host.channels, host.link, channel, port, stream, "AGW CONNECTING TO " + path);
  LinkRedrawStatus(host);
  const Channel& c = host.channels.channels[channel];
  SendFrame(host, std::string{kFend, 'C', c.portByte[0], c.streamByte[0]} + "Connect " +
                      EscapeFrameData(Upper(path)) + kFend);
}

void AgwDisconnect(Host& host, AgwClient& client, const AgwFrame& f) {
  const int port = f.header.port + 1;
  if (AgwLink* l = LinkTo(host, client.id, port, AgwCall(f.header.callTo))) Disconnect(host, *l);
}

void AgwSendData(Host& host, AgwClient& client, const AgwFrame& f) {
  const int port = f.header.port + 1;
  AgwLink* l = LinkTo(host, client.id, port, AgwCall(f.header.callTo));
  if (l == nullptr || !l->connected || f.data.empty()) {
    ++client.ignored;
    return;
  }
  const int length = port == 2 ? host.config.PacketLen2 : host.config.PacketLen1;
  const std::size_t piece = length > 0 ? static_cast<std::size_t>(length) : 128;
  const std::string head{kFend, 'D', static_cast<char>('0' + port),
                         static_cast<char>('A' + l->stream - 1)};
  for (std::size_t at = 0; at < f.data.size(); at += piece) {
    SendFrame(host, head + EscapeFrameData(std::string_view(f.data).substr(at, piece)) + kFend);
  }
}

void AgwLinkReport(Host& host, const ReceivedFrame& f, int channel) {
  if (host.agw.clients.empty() && host.agw.links.empty()) return;
  if (f.type == 'S' && f.payload.empty()) {
    // A TNC reset ends every link.
    for (AgwLink& l : host.agw.links) {
      if (l.ended) continue;
      Tell(host, l.client, l.port, 'd', l.call,
           (l.connected ? "*** DISCONNECTED From Station " : "*** DISCONNECTED RETRYOUT With ") +
               l.call);
      l.ended = true;
    }
    return;
  }
  if (f.port < 1 || f.port > 2) return;
  AgwLink* l = LinkOn(host, f.port, f.stream);
  if (l == nullptr && f.type == 'S') {
    IncomingLink(host, f);
    return;
  }
  if (l == nullptr) return;
  if (f.type == 'S') {
    const std::string upper = Upper(f.payload);
    if (upper.find("*** CONNECTED TO") != std::string::npos) {
      l->connected = true;
      Tell(host, l->client, l->port, 'C', l->call, "*** CONNECTED With Station " + l->call);
    } else if (f.payload.find("*** DISCONNECTED") != std::string::npos) {
      Tell(host, l->client, l->port, 'd', l->call,
           (l->connected ? "*** DISCONNECTED From Station " : "*** DISCONNECTED RETRYOUT With ") +
               l->call);
      l->ended = true;
    }
    return;
  }
  const PendingConnect& pending = host.link.pendingConnect;
  if (f.type == 'C' && !l->connected && !f.payload.empty() && pending.port == f.port &&
      pending.stream == f.stream) {
    // The TNC refused the connect command itself; the dispatch frees the Channel.
    Tell(host, l->client, l->port, 'd', l->call, "*** DISCONNECTED RETRYOUT With " + l->call);
    l->ended = true;
    return;
  }
  if (f.type == 'D' && l->connected && !f.payload.empty() && channel == ChannelOf(host, *l)) {
    if (AgwClient* c = FindAgwClient(host, l->client)) {
      AgwFrame d = LinkFrame(host, l->port, 'D', l->call, f.payload);
      d.header.pid = kPidText;
      QueueAgwFrame(*c, d);
    }
  }
}

bool AgwRefusesTerminalSend(Host& host, int channel) {
  if (!AgwOwnsChannel(host, channel)) return false;
  HeldNotice(host, " This channel belongs to an AGW client");
  return true;
}

bool AgwOwnsStream(const Host& host, int port, int stream) {
  for (const AgwLink& l : host.agw.links) {
    if (l.port == port && l.stream == stream) return true;
  }
  return false;
}

bool AgwOwnsChannel(const Host& host, int channel) {
  if (channel <= 0) return false;
  for (const AgwLink& l : host.agw.links) {
    if (!l.ended && ChannelOf(host, l) == channel) return true;
  }
  return false;
}

void AgwClientGone(Host& host, int client) {
  for (AgwLink& l : host.agw.links) {
    if (l.client != client || l.ended) continue;
    Disconnect(host, l);
    // The TNC's report of the end still comes; nobody is told of it.
    l.client = 0;
  }
}

void ForgetEndedAgwLinks(Host& host) {
  auto& links = host.agw.links;
  links.erase(std::remove_if(links.begin(), links.end(), [](const AgwLink& l) { return l.ended; }),
              links.end());
}

}  // namespace vh
