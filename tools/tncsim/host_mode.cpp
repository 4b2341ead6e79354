#include "tools/tncsim/host_mode.h"

#include <string>
#include <vector>

#include "tools/tncsim/command_mode.h"
#include "tools/tncsim/commands.h"
#include "tools/tncsim/engine.h"
#include "tools/tncsim/hf.h"
#include "tools/tncsim/links.h"

namespace tncsim {

namespace {

void Drop(Sim& sim, int tnc, std::string bytes, std::string reason) {
  AddTrace(sim.trace,
           TraceEntry{sim.now, tnc, TraceDir::Dropped, true, std::move(bytes), std::move(reason)});
}

void TraceFromHost(Sim& sim, int tnc, const std::string& body, std::string note = {}) {
  std::string bytes = body;
  while (bytes.size() < 3)
    bytes += ' ';
  AddTrace(sim.trace,
           TraceEntry{sim.now, tnc, TraceDir::FromHost, true, std::move(bytes), std::move(note)});
}

// Decodes a stream byte: 0 for "0", 1..26 for "A".."Z", -1 for anything else.
int StreamNumber(char c) {
  if (c == '0') return 0;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  return -1;
}

bool IsHfControl(char c) {
  static const std::string kLetters = "XTERDILUA?0123\x18";
  return kLetters.find(c) != std::string::npos;
}

// Data from the host for a port and stream.
void HostData(Sim& sim, int tnc, int port, int stream, const std::string& payload) {
  Tnc& t = sim.tncs[tnc];
  if (port == 2 && stream == 0 && t.hf.mode != HfMode::Packet) {
    HfData(sim, tnc, payload);
    return;
  }
  if (stream > 0 && t.streams[port][stream].state == StreamState::Connected) {
    SendLinkData(sim, tnc, port, stream, payload);
    return;
  }
  if (port == 2 && t.hf.mode != HfMode::Packet) {
    NoteEvent(sim, tnc, "unproto data for port 2 while it is in an HF mode: not sent");
    return;
  }
  SendUnproto(sim, tnc, port, payload);
}

void DispatchFrame(Sim& sim, int tnc, const std::string& body) {
  Tnc& t = sim.tncs[tnc];
  if (body.size() == 1) {
    char letter = body[0];
    if (letter == 'Q') {
      TraceFromHost(sim, tnc, body, "leave host mode");
      LeaveHostMode(sim, tnc);
    } else if (IsHfControl(letter)) {
      TraceFromHost(sim, tnc, body, "HF control");
      HfControlFrame(sim, tnc, letter);
    } else {
      Drop(sim, tnc, body, "unknown frame type");
    }
    return;
  }
  if (body.size() < 3) {
    Drop(sim, tnc, body, "short header");
    return;
  }
  char type = body[0];
  int port = body[1] - '0';
  int stream = StreamNumber(body[2]);
  if (type != 'C' && type != 'D') {
    Drop(sim, tnc, body, "unknown frame type");
    return;
  }
  if (port < 1 || port > 2) {
    Drop(sim, tnc, body, "bad port byte");
    return;
  }
  if (stream < 0) {
    Drop(sim, tnc, body, "bad stream byte");
    return;
  }
  TraceFromHost(sim, tnc, body);
  std::string payload = body.substr(3);
  if (type == 'D') {
    if (port > t.cfg.ports) {
      NoteEvent(sim, tnc, "data for port 2 on a one-port TNC ignored");
      return;
    }
    HostData(sim, tnc, port, stream, payload);
    return;
  }
  std::optional<std::string> answer = RunCommand(sim, tnc, port, stream, payload, true);
  if (answer && t.mode == TncMode::Host) {
    // A text answer ends its line, as the command interpreter's lines do; an empty one is
    // the bare acknowledgement.
    SendFrameToHost(sim, tnc, 'C', PortChar(port), body[2], answer->empty() ? "" : *answer + "\r");
  }
}

}  // namespace

void HostModeByte(Sim& sim, int tnc, char byte) {
  std::vector<DecodedItem> items;
  FeedByte(sim.tncs[tnc].decoder, byte, items);
  for (DecodedItem& item : items) {
    if (item.kind == DecodedItem::Kind::Discarded) {
      Drop(sim, tnc, std::move(item.bytes), std::move(item.reason));
    } else {
      DispatchFrame(sim, tnc, item.bytes);
    }
    if (sim.tncs[tnc].mode != TncMode::Host) return;
  }
}

}  // namespace tncsim
