#include "host/agw/agw_commands.h"

#include <algorithm>
#include <cstdlib>

#include "host/agw/agw_links.h"
#include "host/agw/ax25_monitor.h"
#include "host/core/host.h"
#include "host/link/command_gate.h"
#include "host/link/frames.h"
#include "host/link/link_ui.h"
#include "host/link/process_frame.h"
#include "host/link/serial_port.h"

namespace vh {

namespace {

constexpr std::string_view kFreeBytes = "FREE BYTES";
constexpr std::string_view kUnproto = "UNPROTO";

char PortByte(int port) {
  return static_cast<char>('0' + port);
}

char StreamByte(int stream) {
  return stream == 0 ? '0' : static_cast<char>('A' + stream - 1);
}

std::string CommandFrame(int port, int stream, std::string_view text) {
  return HostModeFrame('C', PortByte(port), StreamByte(stream), EscapeFrameData(text));
}

std::string DataFrame(int port, int stream, std::string_view bytes) {
  return HostModeFrame('D', PortByte(port), StreamByte(stream), EscapeFrameData(bytes));
}

// The TNC's texts in capitals; the server's own copy, as in agw_links.cpp.
std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The answer's text without its line end and the blanks around it.
std::string Trimmed(std::string text) {
  const std::size_t end = text.find_last_not_of(" \r\n");
  text.erase(end == std::string::npos ? 0 : end + 1);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

// The unproto frame as sent: 'T' in the monitor layout, to the clients that monitor (the
// sender too only when it monitors, as the reference engine does).
void EchoUnproto(Host& host, const AgwCommand& c) {
  MonitorHeader h;
  h.source = AgwOwnCall(host);
  h.destination = c.call;
  std::size_t at = 0;
  while (at < c.via.size()) {
    const std::size_t comma = std::min(c.via.find(',', at), c.via.size());
    h.digis.push_back(MonitorDigi{c.via.substr(at, comma - at), false});
    at = comma + 1;
  }
  h.text = c.text;
  AgwFrame f;
  f.header.port = static_cast<std::uint8_t>(AgwPortOf(c.port));
  f.header.kind = 'T';
  f.header.callFrom = h.source;
  f.header.callTo = h.destination;
  f.data = AgwMonitorText(h, f.header.port, AgwClockText(host));
  for (AgwClient& client : host.agw.clients) {
    if (client.monitor) QueueAgwFrame(client, f);
  }
}

// A connect goes out now: the highest free stream and Channel are taken at this moment, as
// the terminal's own connects take theirs. False when there is none (the client is told).
bool StartConnect(Host& host, AgwCommand& c) {
  const int stream = HighestFreeStream(host.channels, c.port);
  const int channel = HighestFreeChannel(host.channels);
  if (stream == 0 || channel == 0) {
    RefuseAgwConnect(host, c.client, c.port, c.call,
                     stream == 0 ? "no free stream" : "no free Channel");
    return false;
  }
  c.stream = stream;
  AgwLink& l = host.agw.links.emplace_back();
  l.client = c.client;
  l.port = c.port;
  l.stream = stream;
  l.call = c.call;
  BindForConnect(host.channels, channel, c.port, stream, "AGW CONNECTING TO " + c.text);
  LinkRedrawStatus(host);
  return true;
}

// The TNC refused the connect command itself: the Channel is free again, the client told.
void ConnectRefused(Host& host, const AgwCommand& c, const std::string& answer) {
  const int channel = host.channels.channelMap[c.stream][c.port];
  host.channels.channelMap[c.stream][c.port] = 0;
  if (channel > 0) FreeChannel(host.channels.channels[channel]);
  if (AgwLink* l = AgwLinkOn(host, c.port, c.stream)) l->ended = true;
  RefuseAgwConnect(host, c.client, c.port, c.call, "the TNC answered " + answer);
  LinkRedrawStatus(host);
}

// The TNC would not take a step of an unproto frame: the frame's steps still queued are dropped
// (only its data step when `dataOnly`: the TNC's own setting is still put back), and the
// refusal counted and logged with what was asked.
void RefuseUnproto(Host& host, const AgwCommand& c, const std::string& answer,
                   const std::string& asked, bool dataOnly) {
  AgwCommandState& s = host.agw.commands;
  s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                               [&c, dataOnly](const AgwCommand& q) {
                                 return q.job == c.job &&
                                        (!dataOnly || q.step == AgwStep::kUnprotoData);
                               }),
                s.queue.end());
  ++s.unprotoRefused;
  if (AgwClient* client = FindAgwClient(host, c.client)) ++client->ignored;
  LogAgwEvent(host.agw, "unproto frame to " + c.call + " not sent: the TNC answered \"" + answer +
                            "\" to " + asked);
}

// What the answer (empty for the bare acknowledgement or none at all) means to the step.
void Answered(Host& host, const AgwCommand& c, const std::string& answer) {
  AgwCommandState& s = host.agw.commands;
  switch (c.step) {
    case AgwStep::kConnect:
      if (!answer.empty()) ConnectRefused(host, c, answer);
      break;
    case AgwStep::kUnprotoAsk: {
      const std::string upper = Upper(answer);
      if (upper.starts_with(kUnproto) && upper.size() > kUnproto.size() + 1) {
        s.savedUnproto = Trimmed(answer.substr(kUnproto.size()));
        break;
      }
      // Without the TNC's own setting it could not be put back: the frame is not sent.
      RefuseUnproto(host, c, answer, std::string(kUnproto), false);
      break;
    }
    case AgwStep::kUnprotoSet:
      if (answer.empty()) break;
      // The TNC refused the client's destination: nothing goes out to its own instead.
      RefuseUnproto(host, c, answer, std::string(kUnproto) + " " + c.text, true);
      break;
    case AgwStep::kStatus: {
      const std::string upper = Upper(answer);
      if (!upper.starts_with(kFreeBytes)) break;
      const long figure = std::strtol(answer.c_str() + kFreeBytes.size(), nullptr, 10);
      s.freeEstimate = figure - s.handedSinceAsk;
      // Asked with nothing of the clients' out, the figure is the buffer's idle level.
      if (s.askedIdle) s.idleFreeBytes = std::max(s.idleFreeBytes, figure);
      if (figure >= s.idleFreeBytes) {
        // The TNC's buffer was empty when it answered: only what was handed since is out.
        s.idleFreeBytes = figure;
        for (AgwLink& l : host.agw.links)
          l.handed = l.handedSinceAsk;
      }
      break;
    }
    default:
      break;
  }
}

// Sends the queue's next steps while it is their turn.
void SendNext(Host& host) {
  AgwCommandState& s = host.agw.commands;
  while (!s.out && !s.queue.empty()) {
    // A step of an unproto frame under way goes on behind the closed gate.
    const bool midJob = host.gate.closed && s.queue.front().job != 0;
    if (!midJob && TerminalCommandOwed(host)) return;
    AgwCommand c = std::move(s.queue.front());
    s.queue.pop_front();
    if (host.serial.openPort == 0) continue;
    std::string frame;
    switch (c.step) {
      case AgwStep::kConnect:
        // A client that went away before its turn gets no link.
        if (FindAgwClient(host, c.client) == nullptr || !StartConnect(host, c)) continue;
        frame = CommandFrame(c.port, c.stream, "Connect " + Upper(c.text));
        break;
      case AgwStep::kDisconnect:
        // A link that ended meanwhile is left alone: its stream may be another's by now.
        if (AgwLinkOn(host, c.port, c.stream) == nullptr) continue;
        frame = CommandFrame(c.port, c.stream, "Disconnect");
        break;
      case AgwStep::kUnprotoAsk:
        frame = CommandFrame(c.port, c.stream, kUnproto);
        break;
      case AgwStep::kUnprotoSet:
        frame = CommandFrame(c.port, c.stream, std::string(kUnproto) + " " + c.text);
        break;
      case AgwStep::kUnprotoRestore:
        frame = CommandFrame(c.port, c.stream, std::string(kUnproto) + " " + s.savedUnproto);
        break;
      case AgwStep::kStatus:
        frame = CommandFrame(c.port, c.stream, "STATUS");
        s.statusAskedAt = host.platform.clock->Ticks();
        s.handedSinceAsk = 0;
        s.askedIdle = true;
        for (AgwLink& l : host.agw.links) {
          s.askedIdle = s.askedIdle && l.handed == 0;
          l.handedSinceAsk = 0;
        }
        break;
      case AgwStep::kUnprotoData: {
        // Data, not a command: nothing is answered, the next step follows at once.
        SendFramePastGate(host, DataFrame(c.port, c.stream, c.text));
        EchoUnproto(host, c);
        continue;
      }
    }
    CloseCommandGate(host);
    s.out = std::move(c);
    s.sentAt = host.platform.clock->Ticks();
    SendFramePastGate(host, frame);
  }
  if (!s.out && host.gate.closed) OpenCommandGate(host);
}

// The answer (or its time-out) ends the step; the gate stays closed into the next step of the
// same unproto frame.
void Finish(Host& host, const std::string& answer) {
  AgwCommandState& s = host.agw.commands;
  const AgwCommand c = std::move(*s.out);
  s.out.reset();
  Answered(host, c, answer);
  const bool jobGoesOn = c.job != 0 && !s.queue.empty() && s.queue.front().job == c.job;
  if (!jobGoesOn) OpenCommandGate(host);
  SendNext(host);
}

// The room the TNC's buffer has for more of the clients' data, by its last figure.
long TncRoom(const AgwCommandState& s) {
  // Nothing goes before the TNC has said how much room it has, with nothing out: that
  // figure is also the idle level the counts go by.
  if (s.freeEstimate < 0 || s.idleFreeBytes < 0) return 0;
  return s.freeEstimate - kAgwFreeFloor;
}

// Hands queued pieces to the TNC, a piece of each link in turn, while there is room.
void HandData(Host& host) {
  AgwCommandState& s = host.agw.commands;
  const int serialPort = host.config.CommPort;
  if (host.serial.openPort == 0) return;
  for (bool more = true; more;) {
    more = false;
    for (AgwLink& l : host.agw.links) {
      if (l.ended || !l.connected || l.queued.empty()) continue;
      const std::string& piece = l.queued.front();
      if (TncRoom(s) < static_cast<long>(piece.size())) return;
      if (SerialTransmitStatus(host, serialPort).waiting >= kDrainText) return;
      SendFramePastGate(host, DataFrame(l.port, l.stream, piece));
      const long bytes = static_cast<long>(piece.size());
      s.handedSinceAsk += bytes;
      if (s.freeEstimate >= 0) s.freeEstimate -= bytes;
      ++l.handed;
      ++l.handedSinceAsk;
      l.queued.pop_front();
      more = true;
    }
  }
}

bool StatusQueued(const AgwCommandState& s) {
  if (s.out && s.out->step == AgwStep::kStatus) return true;
  return std::any_of(s.queue.begin(), s.queue.end(),
                     [](const AgwCommand& c) { return c.step == AgwStep::kStatus; });
}

}  // namespace

AgwCommand MakeAgwCommand(AgwStep step, int client, int port, int stream) {
  AgwCommand c;
  c.step = step;
  c.client = client;
  c.port = port;
  c.stream = stream;
  return c;
}

void QueueAgwCommand(Host& host, AgwCommand command) {
  host.agw.commands.queue.push_back(std::move(command));
}

void QueueAgwUnproto(Host& host, int client, int port, const std::string& call,
                     const std::string& via, const std::string& text) {
  AgwCommandState& s = host.agw.commands;
  const int job = s.nextJob++;
  AgwCommand c = MakeAgwCommand(AgwStep::kUnprotoAsk, client, port, 0);
  c.job = job;
  c.call = call;
  c.via = via;
  s.queue.push_back(c);
  c.step = AgwStep::kUnprotoSet;
  c.text = Upper(call) + (via.empty() ? "" : " VIA " + Upper(via));
  s.queue.push_back(c);
  c.step = AgwStep::kUnprotoData;
  c.text = text;
  s.queue.push_back(c);
  c.step = AgwStep::kUnprotoRestore;
  c.text.clear();
  s.queue.push_back(c);
}

bool AgwCommandAnswer(Host& host, const ReceivedFrame& frame) {
  AgwCommandState& s = host.agw.commands;
  if (!s.out || frame.type != 'C') return false;
  // Every command went where it says: the unproto steps on the port's stream 0, STATUS on
  // port 1's.
  if (frame.port != s.out->port || frame.stream != s.out->stream) return false;
  Finish(host, Trimmed(frame.payload));
  return true;
}

void PumpAgwCommands(Host& host) {
  AgwCommandState& s = host.agw.commands;
  const std::int64_t now = host.platform.clock->Ticks();
  // A box that held the main loop held the TNC too (and the answers with it): that time does
  // not count against an answer.
  const std::int64_t away = now - s.pumpedAt;
  if (s.pumpedAt >= 0 && away > kAgwAwayTicks) {
    s.sentAt += away;
    host.gate.terminalSentAt += away;
  }
  s.pumpedAt = now;
  if (s.out && now - s.sentAt >= kAgwAnswerTicks) {
    LogAgwEvent(host.agw, "the TNC did not answer a command of the server's");
    Finish(host, "");
  }
  bool framesOut = false;
  for (AgwLink& l : host.agw.links) {
    if (l.ended) continue;
    framesOut = framesOut || l.handed > 0 || !l.queued.empty();
    if (l.closing && ((l.queued.empty() && l.handed == 0) || !l.connected ||
                      now - l.closeAskedAt >= kAgwCloseTicks)) {
      l.closing = false;
      l.queued.clear();
      QueueAgwCommand(host, MakeAgwCommand(AgwStep::kDisconnect, l.client, l.port, l.stream));
    }
  }
  HandData(host);
  if (framesOut && !StatusQueued(s) && now - s.statusAskedAt >= kAgwStatusTicks) {
    QueueAgwCommand(host, MakeAgwCommand(AgwStep::kStatus, 0, 1, 0));
  }
  SendNext(host);
}

long AgwLinkFramesOut(const Host& host, int port, int stream) {
  const AgwLink* l = AgwLinkOn(host, port, stream);
  return l != nullptr ? static_cast<long>(l->queued.size()) + l->handed : 0;
}

long AgwPortFramesOut(const Host& host, int port) {
  long n = 0;
  for (const AgwLink& l : host.agw.links) {
    if (!l.ended && l.port == port) n += static_cast<long>(l.queued.size()) + l.handed;
  }
  for (const AgwCommand& c : host.agw.commands.queue) {
    if (c.step == AgwStep::kUnprotoData && c.port == port) ++n;
  }
  return n;
}

}  // namespace vh
