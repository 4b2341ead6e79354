#include "tools/tncsim/links.h"

#include <algorithm>

#include "tools/tncsim/command_mode.h"
#include "tools/tncsim/engine.h"
#include "tools/tncsim/stations.h"
#include "tools/tncsim/text.h"

namespace tncsim {

namespace {

const char* KindName(AirKind kind) {
  switch (kind) {
    case AirKind::Sabm:
      return "SABM";
    case AirKind::Ua:
      return "UA";
    case AirKind::Dm:
      return "DM";
    case AirKind::Disc:
      return "DISC";
    case AirKind::Info:
      return "I";
    case AirKind::Ui:
      return "UI";
  }
  return "?";
}

bool SameNode(const Node& a, const Node& b) {
  if (a.station >= 0 || b.station >= 0) return a.station == b.station;
  return a.tnc == b.tnc && a.stream == b.stream;
}

bool HasNode(const Node& n) {
  return n.tnc >= 0 || n.station >= 0;
}

// The digipeaters of "DIGI1,DIGI2" in the order an answer passes them.
std::string Reversed(const std::string& path) {
  std::string out;
  size_t end = path.size();
  while (end > 0) {
    size_t comma = path.rfind(',', end - 1);
    size_t start = comma == std::string::npos ? 0 : comma + 1;
    out += (out.empty() ? "" : ",") + path.substr(start, end - start);
    end = comma == std::string::npos ? 0 : comma;
  }
  return out;
}

// The path of a packet one end of the link sends: the caller's order, reversed for the callee.
std::string PathFrom(const Link& link, bool fromCaller) {
  return fromCaller ? link.via : Reversed(link.via);
}

// The callee as link messages name it: its call and the path the caller gave.
std::string CalleeShown(const Link& link) {
  return link.via.empty() ? link.calleeCall : link.calleeCall + " VIA " + link.via;
}

Stream* StreamOf(Sim& sim, const Node& n, int port) {
  if (n.tnc < 0) return nullptr;
  return &sim.tncs[n.tnc].streams[port][n.stream];
}

// A link message for a stream: an "S" frame in host mode, a text line otherwise.
void LinkMessage(Sim& sim, int tnc, int port, int stream, const std::string& text) {
  Tnc& t = sim.tncs[tnc];
  if (t.mode == TncMode::Host) {
    SendFrameToHost(sim, tnc, 'S', PortChar(port), StreamChar(stream), text);
  } else if (t.mode == TncMode::Command) {
    SendTextToHost(sim, tnc, "\r\n" + text + "\r\n");
  }
}

// A "T" frame for a packet this TNC sent or heard on its own link, while TRACE is on.
void TracePacket(Sim& sim, int tnc, int port, const AirFrame& f, const char* direction) {
  Tnc& t = sim.tncs[tnc];
  if (t.mode != TncMode::Host || t.params["TRACE"] != "ON") return;
  std::string header = MonitorHeader(f.fromCall, f.toCall, f.path, KindName(f.kind));
  header.pop_back();  // the trace gives the size where the monitor ends with ":"
  std::string text =
      std::string(direction) + " " + header + " " + std::to_string(f.payload.size()) + " bytes";
  SendFrameToHost(sim, tnc, 'T', PortChar(port), '0', text);
}

int64_t AirTimeUs(const Sim& sim, int port, const AirFrame& f) {
  int bps = std::max(1, sim.cfg.airBps[port]);
  int64_t bits = (static_cast<int64_t>(f.payload.size()) + sim.cfg.airOverheadBytes) * 8;
  return bits * 1'000'000 / bps;
}

void Deliver(Sim& sim, int port, const AirFrame& f);

void AirKick(Sim& sim, int port) {
  AirChannel& channel = sim.air[port];
  if (channel.busy || channel.queue.empty()) return;
  channel.busy = true;
  const AirFrame& f = channel.queue.front();
  if (f.from.tnc >= 0) TracePacket(sim, f.from.tnc, port, f, "TX");
  Schedule(sim, sim.now + AirTimeUs(sim, port, f), [port](Sim& s) {
    AirChannel& c = s.air[port];
    AirFrame done = std::move(c.queue.front());
    c.queue.pop_front();
    c.busy = false;
    Deliver(s, port, done);
    AirKick(s, port);
  });
}

void QueueAir(Sim& sim, int port, AirFrame frame) {
  sim.air[port].queue.push_back(std::move(frame));
  AirKick(sim, port);
}

// Queues a header-only packet on a link from one of its ends.
void QueueControl(Sim& sim, int linkId, const Node& from, AirKind kind) {
  Link& link = sim.links[linkId];
  bool fromCaller = SameNode(from, link.caller);
  AirFrame f;
  f.kind = kind;
  f.link = linkId;
  f.from = from;
  f.fromCall = fromCaller ? link.callerCall : link.calleeCall;
  f.toCall = fromCaller ? link.calleeCall : link.callerCall;
  f.path = PathFrom(link, fromCaller);
  QueueAir(sim, link.port, std::move(f));
}

void ConnectTimer(Sim& sim, int linkId, int attempt);

// Finds who answers a connect to `call` on `port`: a TNC (not the caller) or a station.
Node FindCallee(const Sim& sim, int port, const std::string& call, const Node& caller) {
  std::string wanted = BaseCall(call);
  for (size_t i = 0; i < sim.tncs.size(); ++i) {
    const Tnc& t = sim.tncs[i];
    if (static_cast<int>(i) == caller.tnc || t.cfg.ports < port) continue;
    if (port == 2 && t.hf.mode != HfMode::Packet) continue;
    if (BaseCall(t.cfg.myCall) == wanted) return Node{static_cast<int>(i), 0, -1};
  }
  for (size_t i = 0; i < sim.stations.size(); ++i) {
    const Station& s = sim.stations[i];
    if (s.cfg.port == port && BaseCall(s.cfg.call) == wanted) {
      return Node{-1, 0, static_cast<int>(i)};
    }
  }
  return Node{};
}

void DeliverSabm(Sim& sim, int port, const AirFrame& f) {
  Link& link = sim.links[f.link];
  if (link.dead) return;
  if (f.from.tnc >= 0) {
    int linkId = f.link;
    int attempt = sim.tncs[f.from.tnc].streams[port][f.from.stream].tries;
    Schedule(sim, sim.now + sim.cfg.frackUs,
             [linkId, attempt](Sim& s) { ConnectTimer(s, linkId, attempt); });
  }
  if (HasNode(link.callee)) {  // a repeated request: the answer was still on its way
    QueueControl(sim, f.link, link.callee, AirKind::Ua);
    return;
  }
  Node callee = FindCallee(sim, port, f.toCall, f.from);
  if (callee.station >= 0) {
    Station& st = sim.stations[callee.station];
    if (st.link >= 0 || st.hfTnc >= 0) {
      link.callee = callee;
      QueueControl(sim, f.link, callee, AirKind::Dm);
      link.dead = true;
      return;
    }
    st.link = f.link;
    st.peer = link.callerCall;
    link.callee = callee;
    link.calleeCall = st.cfg.call;
    link.up = true;
    QueueControl(sim, f.link, callee, AirKind::Ua);
    StationLinked(sim, callee.station);
    return;
  }
  if (callee.tnc < 0) return;  // nobody there: the caller tries again
  Tnc& t = sim.tncs[callee.tnc];
  int stream = 0;
  for (int s = 1; s <= t.maxUsers[port]; ++s) {
    if (t.streams[port][s].state == StreamState::Free) {
      stream = s;
      break;
    }
  }
  callee.stream = stream;
  link.callee = callee;
  if (stream == 0) {
    QueueControl(sim, f.link, callee, AirKind::Dm);
    link.dead = true;
    return;
  }
  TracePacket(sim, callee.tnc, port, f, "RX");
  Stream& st = t.streams[port][stream];
  st = Stream{StreamState::Connected, link.callerCall, f.link, 0};
  // A TNC caller counts the link as up when the UA reaches it, a station caller likewise.
  if (link.caller.tnc >= 0) link.up = true;
  link.calleeCall = t.cfg.myCall;
  LinkMessage(sim, callee.tnc, port, stream, "*** CONNECTED to " + link.callerCall);
  QueueControl(sim, f.link, callee, AirKind::Ua);
}

// A UA, DM or DISC reached one end of a link.
void DeliverControl(Sim& sim, int port, const AirFrame& f) {
  Link& link = sim.links[f.link];
  Node to = SameNode(f.from, link.caller) ? link.callee : link.caller;
  if (to.station >= 0) {
    Station& st = sim.stations[to.station];
    if (st.link != f.link) return;
    if (f.kind == AirKind::Ua && SameNode(to, link.caller) && !link.up) {
      link.up = true;
      StationLinked(sim, to.station);
    } else if (f.kind == AirKind::Dm || f.kind == AirKind::Disc) {
      st.link = -1;
      link.dead = true;
      if (f.kind == AirKind::Disc) QueueControl(sim, f.link, to, AirKind::Ua);
    }
    return;
  }
  Stream* st = StreamOf(sim, to, port);
  if (!st || st->link != f.link) return;
  TracePacket(sim, to.tnc, port, f, "RX");
  std::string peer = st->peer;
  switch (f.kind) {
    case AirKind::Ua:
      if (st->state == StreamState::Connecting) {
        st->state = StreamState::Connected;
        link.up = true;
        LinkMessage(sim, to.tnc, port, to.stream, "*** CONNECTED to " + CalleeShown(link));
      } else if (st->state == StreamState::Disconnecting) {
        *st = Stream{};
        link.dead = true;
        LinkMessage(sim, to.tnc, port, to.stream, "*** DISCONNECTED");
      }
      break;
    case AirKind::Dm: {
      bool connecting = st->state == StreamState::Connecting;
      *st = Stream{};
      link.dead = true;
      LinkMessage(sim, to.tnc, port, to.stream,
                  connecting ? "*** BUSY fm " + CalleeShown(link) + "\r*** DISCONNECTED"
                             : std::string("*** DISCONNECTED"));
      break;
    }
    case AirKind::Disc:
      *st = Stream{};
      link.dead = true;
      LinkMessage(sim, to.tnc, port, to.stream, "*** DISCONNECTED");
      QueueControl(sim, f.link, to, AirKind::Ua);
      break;
    default:
      break;
  }
}

void DeliverInfo(Sim& sim, int port, const AirFrame& f) {
  Link& link = sim.links[f.link];
  if (link.dead) return;
  Node to = SameNode(f.from, link.caller) ? link.callee : link.caller;
  if (to.station >= 0) {
    if (sim.stations[to.station].link == f.link) StationHeard(sim, to.station, f.payload);
    return;
  }
  Stream* st = StreamOf(sim, to, port);
  if (!st || st->link != f.link || st->state == StreamState::Free) return;
  TracePacket(sim, to.tnc, port, f, "RX");
  Tnc& t = sim.tncs[to.tnc];
  if (t.mode == TncMode::Host) {
    SendFrameToHost(sim, to.tnc, 'D', PortChar(port), StreamChar(to.stream), f.payload);
  }
}

// Every other TNC on the port that monitors hears the packet.
void MonitorPacket(Sim& sim, int port, const AirFrame& f) {
  Node a, b;
  if (f.link >= 0) {
    a = sim.links[f.link].caller;
    b = sim.links[f.link].callee;
  }
  for (size_t i = 0; i < sim.tncs.size(); ++i) {
    int tnc = static_cast<int>(i);
    if (tnc == f.from.tnc || tnc == a.tnc || tnc == b.tnc) continue;
    if (sim.tncs[i].cfg.ports < port) continue;
    if (port == 2 && sim.tncs[i].hf.mode != HfMode::Packet) continue;
    DeliverMonitored(sim, tnc, port, MonitorHeader(f.fromCall, f.toCall, f.path, KindName(f.kind)),
                     f.payload);
  }
}

void Deliver(Sim& sim, int port, const AirFrame& f) {
  MonitorPacket(sim, port, f);
  switch (f.kind) {
    case AirKind::Sabm:
      DeliverSabm(sim, port, f);
      break;
    case AirKind::Ua:
    case AirKind::Dm:
    case AirKind::Disc:
      DeliverControl(sim, port, f);
      break;
    case AirKind::Info:
      DeliverInfo(sim, port, f);
      break;
    case AirKind::Ui:
      break;
  }
}

void ConnectTimer(Sim& sim, int linkId, int attempt) {
  Link& link = sim.links[linkId];
  if (link.dead || link.up || link.caller.tnc < 0) return;
  Stream& st = sim.tncs[link.caller.tnc].streams[link.port][link.caller.stream];
  if (st.link != linkId || st.state != StreamState::Connecting || st.tries != attempt) return;
  if (st.tries < sim.cfg.retries) {
    ++st.tries;
    QueueControl(sim, linkId, link.caller, AirKind::Sabm);
    return;
  }
  st = Stream{};
  link.dead = true;
  LinkMessage(sim, link.caller.tnc, link.port, link.caller.stream,
              "*** RETRY COUNT EXCEEDED\r*** DISCONNECTED");
}

// Parses "call [VIA digi,digi...]"; returns an error text or empty.
std::string ParseConnectPath(const std::string& arg, std::string& call, std::string& via) {
  std::vector<std::string> words = Words(Upper(arg));
  call = words[0];
  if (!IsValidCall(call)) return "INVALID CALLSIGN";
  if (words.size() == 1) return "";
  if (words[1] != "VIA" && words[1] != "V") return "EH?";
  if (words.size() < 3) return "EH?";
  std::string digis;
  for (size_t i = 2; i < words.size(); ++i)
    digis += words[i] + ",";
  std::vector<std::string> list;
  size_t start = 0;
  while (start < digis.size()) {
    size_t comma = digis.find(',', start);
    std::string digi = digis.substr(start, comma - start);
    if (!digi.empty()) {
      if (!IsValidCall(digi)) return "INVALID CALLSIGN";
      list.push_back(digi);
    }
    start = comma + 1;
  }
  if (list.empty() || list.size() > 8) return "EH?";
  for (const std::string& d : list)
    via += (via.empty() ? "" : ",") + d;
  return "";
}

const char* StateName(StreamState state) {
  switch (state) {
    case StreamState::Free:
      return "DISCONNECTED";
    case StreamState::Connecting:
      return "CONNECT IN PROGRESS";
    case StreamState::Connected:
      return "CONNECTED to ";
    case StreamState::Disconnecting:
      return "DISCONNECT IN PROGRESS";
  }
  return "";
}

}  // namespace

std::string MonitorHeader(const std::string& from, const std::string& to, const std::string& path,
                          const std::string& kind) {
  return from + ">" + to + (path.empty() ? "" : "," + path) + " <" + kind + ">:";
}

std::string ConnectCommand(Sim& sim, int tnc, int port, int stream, const std::string& arg) {
  Tnc& t = sim.tncs[tnc];
  if (arg.empty()) {
    const Stream& st = t.streams[port][stream];
    std::string text = std::string("LINK STATE IS: ") + StateName(st.state);
    if (st.state == StreamState::Connected) text += st.peer;
    return text;
  }
  std::string call, via;
  std::string error = ParseConnectPath(arg, call, via);
  if (!error.empty()) return error;
  if (port == 2 && t.hf.mode != HfMode::Packet) return "PORT 2 IS IN AN HF MODE";
  if (stream == 0) {
    for (int s = 1; s <= t.maxUsers[port] && stream == 0; ++s) {
      if (t.streams[port][s].state == StreamState::Free) stream = s;
    }
    if (stream == 0) return "NO FREE STREAM";
  }
  if (stream > t.maxUsers[port]) return "STREAM NOT AVAILABLE";
  Stream& st = t.streams[port][stream];
  if (st.state != StreamState::Free) return "LINK IN USE";
  Link link;
  link.port = port;
  link.caller = Node{tnc, stream, -1};
  link.callerCall = t.cfg.myCall;
  link.calleeCall = call;
  // Digipeaters are not simulated: the path only shows in link messages, traces and monitors.
  link.via = via;
  sim.links.push_back(link);
  int linkId = static_cast<int>(sim.links.size()) - 1;
  st = Stream{StreamState::Connecting, CalleeShown(link), linkId, 0};
  // The callee's own spelling of its call replaces the typed one once it answers.
  Node callee = FindCallee(sim, port, call, link.caller);
  if (callee.station >= 0) sim.links[linkId].calleeCall = sim.stations[callee.station].cfg.call;
  AirFrame f;
  f.kind = AirKind::Sabm;
  f.link = linkId;
  f.from = link.caller;
  f.fromCall = link.callerCall;
  f.toCall = call;
  f.path = via;
  QueueAir(sim, port, std::move(f));
  return "";
}

std::string DisconnectCommand(Sim& sim, int tnc, int port, int stream) {
  Tnc& t = sim.tncs[tnc];
  if (stream == 0) return "EH?";
  Stream& st = t.streams[port][stream];
  switch (st.state) {
    case StreamState::Free:
      return "NOT CONNECTED";
    case StreamState::Connecting: {
      sim.links[st.link].dead = true;
      st = Stream{};
      Schedule(sim, sim.now, [tnc, port, stream](Sim& s) {
        LinkMessage(s, tnc, port, stream, "*** DISCONNECTED");
      });
      return "";
    }
    case StreamState::Connected:
      st.state = StreamState::Disconnecting;
      QueueControl(sim, st.link, Node{tnc, stream, -1}, AirKind::Disc);
      return "";
    case StreamState::Disconnecting:
      return "";
  }
  return "";
}

void SendLinkData(Sim& sim, int tnc, int port, int stream, const std::string& payload) {
  if (payload.empty()) return;
  Stream& st = sim.tncs[tnc].streams[port][stream];
  Link& link = sim.links[st.link];
  AirFrame f;
  f.kind = AirKind::Info;
  f.link = st.link;
  f.from = Node{tnc, stream, -1};
  f.fromCall = sim.tncs[tnc].cfg.myCall;
  f.toCall = SameNode(f.from, link.caller) ? link.calleeCall : link.callerCall;
  f.path = PathFrom(link, SameNode(f.from, link.caller));
  f.payload = payload;
  QueueAir(sim, port, std::move(f));
}

void SendUnproto(Sim& sim, int tnc, int port, const std::string& payload) {
  if (payload.empty()) return;
  Tnc& t = sim.tncs[tnc];
  AirFrame f;
  f.kind = AirKind::Ui;
  f.from = Node{tnc, 0, -1};
  f.fromCall = t.cfg.myCall;
  // "CALL" or "CALL VIA DIGI1,DIGI2", as the UNPROTO command takes it.
  const std::string& unproto = t.params["UNPROTO"];
  const size_t via = unproto.find(" VIA ");
  f.toCall = Trim(unproto.substr(0, via));
  if (via != std::string::npos) {
    for (char c : Trim(unproto.substr(via + 5))) {
      if (c != ' ') f.path += c;
    }
  }
  f.payload = payload;
  QueueAir(sim, port, std::move(f));
}

void DropAllLinks(Sim& sim, int tnc) {
  // What was waiting in the buffer is lost; a packet already on the air still arrives.
  for (AirChannel& channel : sim.air) {
    for (size_t i = channel.busy ? 1 : 0; i < channel.queue.size();) {
      if (channel.queue[i].from.tnc == tnc) {
        channel.queue.erase(channel.queue.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  Tnc& t = sim.tncs[tnc];
  for (int port = 1; port <= 2; ++port) {
    for (int s = 1; s <= 26; ++s) {
      Stream& st = t.streams[port][s];
      if (st.state == StreamState::Free) continue;
      int linkId = st.link;
      st = Stream{};
      Link& link = sim.links[linkId];
      if (!link.dead) QueueControl(sim, linkId, Node{tnc, s, -1}, AirKind::Dm);
      link.dead = true;
    }
  }
}

bool PortHasPacketLink(const Sim& sim, int tnc, int port) {
  const Tnc& t = sim.tncs[tnc];
  for (int s = 1; s <= 26; ++s) {
    if (t.streams[port][s].state != StreamState::Free) return true;
  }
  return false;
}

void StationConnect(Sim& sim, int station, int tnc) {
  Station& st = sim.stations[station];
  if (st.link >= 0) return;
  Link link;
  link.port = st.cfg.port;
  link.caller = Node{-1, 0, station};
  link.callerCall = st.cfg.call;
  link.calleeCall = sim.tncs[tnc].cfg.myCall;
  sim.links.push_back(link);
  int linkId = static_cast<int>(sim.links.size()) - 1;
  st.link = linkId;
  st.peer = link.calleeCall;
  AirFrame f;
  f.kind = AirKind::Sabm;
  f.link = linkId;
  f.from = link.caller;
  f.fromCall = link.callerCall;
  f.toCall = link.calleeCall;
  QueueAir(sim, link.port, std::move(f));
}

void StationSendText(Sim& sim, int station, const std::string& text) {
  Station& st = sim.stations[station];
  if (st.link < 0 || text.empty()) return;
  Link& link = sim.links[st.link];
  AirFrame f;
  f.kind = AirKind::Info;
  f.link = st.link;
  f.from = Node{-1, 0, station};
  f.fromCall = st.cfg.call;
  f.toCall = st.peer;
  f.path = PathFrom(link, SameNode(f.from, link.caller));
  f.payload = text;
  QueueAir(sim, link.port, std::move(f));
}

void StationDisconnect(Sim& sim, int station) {
  Station& st = sim.stations[station];
  if (st.link < 0) return;
  int linkId = st.link;
  st.link = -1;
  if (!sim.links[linkId].dead) QueueControl(sim, linkId, Node{-1, 0, station}, AirKind::Disc);
}

void StationBeacon(Sim& sim, int station, const std::string& text) {
  Station& st = sim.stations[station];
  AirFrame f;
  f.kind = AirKind::Ui;
  f.from = Node{-1, 0, station};
  f.fromCall = st.cfg.call;
  f.toCall = "BEACON";
  f.payload = text;
  QueueAir(sim, st.cfg.port, std::move(f));
}

}  // namespace tncsim
