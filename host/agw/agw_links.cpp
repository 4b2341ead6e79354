#include "host/agw/agw_links.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/agw/agw_commands.h"
#include "host/agw/ax25_monitor.h"
#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/link_ui.h"
#include "host/link/process_frame.h"
#include "host/link/tnc_hold.h"

namespace vh {

namespace {

constexpr std::size_t kDigiField = 10;  // each digipeater of a 'v' frame's data
constexpr std::uint8_t kPidText = 0xF0;

// The TNC's texts are compared in capitals. (The dispatch has the same helper, but the dispatch
// calls into the server, never the server into the dispatch.)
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

// A connect that did not get a link: 'd' with the reason.
void Refuse(Host& host, int client, int tncPort, const std::string& call, const std::string& why) {
  Tell(host, client, tncPort, 'd', call,
       "*** DISCONNECTED RETRYOUT With " + call + " (" + why + ")");
  const AgwClient* c = FindAgwClient(host, client);
  LogAgwEvent(host.agw, (c != nullptr ? c->address : std::string("a client")) + " connect to " +
                            call + " refused: " + why);
}

// The digipeaters of a 'v' or 'V' frame's data: a count, then 10-byte call fields; "D1,D2".
std::string DigiList(const std::string& data) {
  if (data.empty()) return {};
  const std::size_t count = static_cast<unsigned char>(data[0]);
  std::string via;
  for (std::size_t i = 0; i < count && 1 + (i + 1) * kDigiField <= data.size(); ++i) {
    const std::string digi = AgwCall(std::string_view(data).substr(1 + i * kDigiField, kDigiField));
    if (!digi.empty()) via += (via.empty() ? "" : ",") + digi;
  }
  return via;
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

void Disconnect(Host& host, const AgwLink& l) {
  QueueAgwCommand(host, MakeAgwCommand(AgwStep::kDisconnect, l.client, l.port, l.stream));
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
  const std::string call = LinkReportCall(f.payload);
  if (call.empty()) return;
  AgwLink& l = host.agw.links.emplace_back();
  l.client = client;
  l.port = f.port;
  l.stream = f.stream;
  l.call = call;
  l.connected = true;
  Tell(host, client, f.port, 'C', call, "*** CONNECTED To Station " + call);
}

}  // namespace

void AgwConnect(Host& host, AgwClient& client, const AgwFrame& f) {
  const std::string own = AgwOwnCall(host);
  const std::string call = AgwCall(f.header.callTo);
  const int port = f.header.port + 1;
  if (!SameCall(AgwCall(f.header.callFrom), own)) {
    Refuse(host, client.id, port, call, "CallFrom must be the TNC's own call " + own);
    return;
  }
  if (f.header.port >= AgwPortCount(host) || call.empty()) {
    Refuse(host, client.id, port, call, call.empty() ? "no call to connect to" : "no such port");
    return;
  }
  std::string path = call;
  if (f.header.kind == 'v') {
    const std::string via = DigiList(f.data);
    if (!via.empty()) path += " VIA " + via;
  }
  // The stream and the Channel are taken as the command goes out, in the command queue's turn.
  AgwCommand c = MakeAgwCommand(AgwStep::kConnect, client.id, port, 0);
  c.call = call;
  c.text = path;
  QueueAgwCommand(host, std::move(c));
}

void AgwDisconnect(Host& host, AgwClient& client, const AgwFrame& f) {
  const int port = f.header.port + 1;
  AgwLink* l = LinkTo(host, client.id, port, AgwCall(f.header.callTo));
  if (l == nullptr || l->closing) return;
  // It waits for the link's frames out to be sent (agw_commands.h).
  l->closing = true;
  l->closeAskedAt = host.platform.clock->Ticks();
}

void AgwSendData(Host& host, AgwClient& client, const AgwFrame& f) {
  const int port = f.header.port + 1;
  AgwLink* l = LinkTo(host, client.id, port, AgwCall(f.header.callTo));
  if (l == nullptr || !l->connected || l->closing || f.data.empty()) {
    ++client.ignored;
    return;
  }
  const int length = port == 2 ? host.config.PacketLen2 : host.config.PacketLen1;
  const std::size_t piece = length > 0 ? static_cast<std::size_t>(length) : 128;
  for (std::size_t at = 0; at < f.data.size(); at += piece)
    l->queued.push_back(f.data.substr(at, piece));
}

void AgwSendUnproto(Host& host, AgwClient& client, const AgwFrame& f) {
  const int port = f.header.port + 1;
  if (f.header.port >= AgwPortCount(host)) {
    ++client.ignored;
    return;
  }
  std::string call = AgwCall(f.header.callTo);
  std::string via;
  std::string text = f.data;
  if (f.header.kind == 'V') {
    via = DigiList(f.data);
    const std::size_t count = f.data.empty() ? 0 : static_cast<unsigned char>(f.data[0]);
    text = f.data.substr(std::min(f.data.size(), 1 + count * kDigiField));
  } else if (f.header.kind == 'K') {
    // One byte for the port, then the frame without flags or FCS: only UI frames can go out
    // as unproto text.
    const std::optional<MonitorHeader> ui =
        f.data.empty() ? std::nullopt : DecodeAx25Ui(std::string_view(f.data).substr(1));
    if (!ui || ui->digis.size() > 8) {
      ++client.ignored;
      LogAgwEvent(host.agw, client.address + " raw frame refused: not a UI frame");
      return;
    }
    call = ui->destination;
    for (const MonitorDigi& d : ui->digis)
      via += (via.empty() ? "" : ",") + d.call;
    text = ui->text;
  }
  if (call.empty() || text.empty()) {
    ++client.ignored;
    return;
  }
  QueueAgwUnproto(host, client.id, port, call, via, text);
}

const AgwLink* AgwLinkOn(const Host& host, int port, int stream) {
  for (const AgwLink& l : host.agw.links) {
    if (!l.ended && l.port == port && l.stream == stream) return &l;
  }
  return nullptr;
}

AgwLink* AgwLinkOn(Host& host, int port, int stream) {
  return const_cast<AgwLink*>(AgwLinkOn(std::as_const(host), port, stream));
}

long AgwClientLinkFramesOut(const Host& host, const AgwClient& client, const AgwFrame& f) {
  const std::string call = AgwCall(f.header.callTo);
  for (const AgwLink& l : host.agw.links) {
    if (!l.ended && l.client == client.id && l.port == f.header.port + 1 && SameCall(l.call, call))
      return AgwLinkFramesOut(host, l.port, l.stream);
  }
  return 0;
}

void RefuseAgwConnect(Host& host, int client, int tncPort, const std::string& call,
                      const std::string& why) {
  Refuse(host, client, tncPort, call, why);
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
  AgwLink* l = AgwLinkOn(host, f.port, f.stream);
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
    // The TNC's report of the end still comes; nobody is told of it.
    l.client = 0;
    l.closing = false;
    l.queued.clear();
    Disconnect(host, l);
  }
}

void ForgetEndedAgwLinks(Host& host) {
  auto& links = host.agw.links;
  links.erase(std::remove_if(links.begin(), links.end(), [](const AgwLink& l) { return l.ended; }),
              links.end());
}

}  // namespace vh
