#include "tools/tncsim/command_mode.h"

#include "tools/tncsim/commands.h"
#include "tools/tncsim/engine.h"
#include "tools/tncsim/hf.h"
#include "tools/tncsim/links.h"
#include "tools/tncsim/text.h"

namespace tncsim {

namespace {

constexpr int64_t kAutobaudRepeatUs = 1'000'000;
constexpr int64_t kMonitorTrafficUs = 1'000'000;
constexpr size_t kMaxTypedLine = 256;
constexpr char kCtrlC = 3;

const char kPrompt[] = "cmd:";

// Records the plain text the host has sent so far as one trace entry.
void FlushTyped(Sim& sim, int tnc) {
  Tnc& t = sim.tncs[tnc];
  if (t.textFromHost.empty()) return;
  AddTrace(sim.trace, TraceEntry{sim.now, tnc, TraceDir::FromHost, false, t.textFromHost, {}});
  t.textFromHost.clear();
}

// The text the TNC prints when it starts in command mode.
void SignOn(Sim& sim, int tnc) {
  SendTextToHost(sim, tnc, "\r\n" + VersionText(sim.tncs[tnc]) + "\r\n" + kPrompt);
}

void AutobaudTick(Sim& sim, int tnc, uint64_t generation) {
  Tnc& t = sim.tncs[tnc];
  if (t.mode != TncMode::Autobaud || t.autobaudGeneration != generation) return;
  SendTextToHost(sim, tnc, "PRESS (*) TO SET BAUD RATE\r\n");
  Schedule(sim, sim.now + kAutobaudRepeatUs,
           [tnc, generation](Sim& s) { AutobaudTick(s, tnc, generation); });
}

void MonitorTick(Sim& sim, int tnc, int count) {
  Tnc& t = sim.tncs[tnc];
  if (t.mode != TncMode::Command || t.params["MONITOR"] != "ON") {
    t.monitorTimer = false;
    return;
  }
  DeliverMonitored(sim, tnc, 1,
                   "KB1SIM>BEACON <UI>:", "Simulated station, beacon " + std::to_string(count));
  Schedule(sim, sim.now + kMonitorTrafficUs,
           [tnc, count](Sim& s) { MonitorTick(s, tnc, count + 1); });
}

// Executes the typed line in command mode.
void RunTypedLine(Sim& sim, int tnc, const std::string& line) {
  std::string text = Trim(line);
  if (text.empty()) {
    SendTextToHost(sim, tnc, std::string("\r\n") + kPrompt);
    return;
  }
  std::optional<std::string> answer = RunCommand(sim, tnc, 1, 0, text, false);
  if (!answer) return;  // the command printed what it had to say (RESET)
  std::string out = "\r\n";
  if (!answer->empty()) out += *answer + "\r\n";
  out += kPrompt;
  SendTextToHost(sim, tnc, out);
}

void CommandByte(Sim& sim, int tnc, char byte) {
  Tnc& t = sim.tncs[tnc];
  if (byte == kCtrlC) {
    t.typed.clear();
    SendTextToHost(sim, tnc, std::string("\r\n") + kPrompt);
    return;
  }
  if (byte == '\r') {
    std::string line;
    line.swap(t.typed);
    RunTypedLine(sim, tnc, line);
    return;
  }
  if (byte == '\b' || byte == 127) {
    if (!t.typed.empty()) {
      t.typed.pop_back();
      SendTextToHost(sim, tnc, "\b \b");
    }
    return;
  }
  unsigned char u = static_cast<unsigned char>(byte);
  if (u < 0x20 || u >= 0x7F) return;  // frame bytes and other controls are not typed text
  if (t.typed.size() >= kMaxTypedLine) return;
  t.typed += byte;
  SendTextToHost(sim, tnc, std::string(1, byte));
}

void AskCallByte(Sim& sim, int tnc, char byte) {
  Tnc& t = sim.tncs[tnc];
  if (byte != '\r') {
    unsigned char u = static_cast<unsigned char>(byte);
    if (u >= 0x20 && u < 0x7F && t.typed.size() < kMaxTypedLine) t.typed += byte;
    return;
  }
  std::string call = Upper(Trim(t.typed));
  t.typed.clear();
  if (!IsValidCall(call)) {
    SendTextToHost(sim, tnc, "\r\nENTER YOUR CALLSIGN=>");
    return;
  }
  t.cfg.myCall = call;
  t.params["MYCALL"] = call;
  t.mode = TncMode::Command;
  SignOn(sim, tnc);
}

}  // namespace

void StartAutobaud(Sim& sim, int tnc) {
  Tnc& t = sim.tncs[tnc];
  t.mode = TncMode::Autobaud;
  uint64_t generation = ++t.autobaudGeneration;
  Schedule(sim, sim.now + kAutobaudRepeatUs / 5,
           [tnc, generation](Sim& s) { AutobaudTick(s, tnc, generation); });
}

void StartMonitoringTraffic(Sim& sim, int tnc) {
  Tnc& t = sim.tncs[tnc];
  if (t.monitorTimer) return;
  t.monitorTimer = true;
  Schedule(sim, sim.now + kMonitorTrafficUs / 2, [tnc](Sim& s) { MonitorTick(s, tnc, 1); });
}

void CommandModeByte(Sim& sim, int tnc, char byte) {
  Tnc& t = sim.tncs[tnc];
  t.textFromHost += byte;
  if (byte == '\r' || byte == kCtrlC || t.mode == TncMode::Autobaud ||
      t.textFromHost.size() >= kMaxTypedLine) {
    FlushTyped(sim, tnc);
  }
  switch (t.mode) {
    case TncMode::Autobaud:
      if (byte != '*') return;
      t.typed.clear();
      if (t.cfg.askCall) {
        t.mode = TncMode::AskCall;
        SendTextToHost(sim, tnc, "\r\nENTER YOUR CALLSIGN=>");
      } else {
        t.mode = TncMode::Command;
        SignOn(sim, tnc);
      }
      return;
    case TncMode::AskCall:
      AskCallByte(sim, tnc, byte);
      return;
    case TncMode::Command:
      CommandByte(sim, tnc, byte);
      return;
    case TncMode::Host:
      return;
  }
}

void LeaveHostMode(Sim& sim, int tnc) {
  Tnc& t = sim.tncs[tnc];
  t.mode = TncMode::Command;
  t.hostAfterReset = false;
  t.typed.clear();
  t.decoder = FrameDecoder{};
  SendTextToHost(sim, tnc, std::string("\r\n") + kPrompt);
}

void ResetTnc(Sim& sim, int tnc) {
  Tnc& t = sim.tncs[tnc];
  bool wasHost = t.mode == TncMode::Host;
  DropAllLinks(sim, tnc);
  HfReset(sim, tnc);
  t.typed.clear();
  t.decoder = FrameDecoder{};
  NoteEvent(sim, tnc, "reset");
  if (t.hostAfterReset) {
    t.mode = TncMode::Host;
    // A TNC that was already in host mode tells the host that every link is gone; one that
    // has just been switched over stays silent, as the host flushes its input here anyway.
    if (wasHost) SendFrameToHost(sim, tnc, 'S', '1', '0', "");
  } else {
    t.mode = TncMode::Command;
    SignOn(sim, tnc);
  }
}

void PowerCycleTnc(Sim& sim, int tnc) {
  Tnc& t = sim.tncs[tnc];
  DropAllLinks(sim, tnc);
  HfReset(sim, tnc);
  // Whatever the links and the HF port had to report died with the power.
  t.line.toHost.waiting.clear();
  t.line.carriedToHost.clear();
  t.line.chunk.clear();
  t.typed.clear();
  t.textFromHost.clear();
  t.decoder = FrameDecoder{};
  t.cfg.myCall = t.powerOnCall;
  InitParams(sim, tnc);
  t.hostAfterReset = false;  // it powers up as a TNC started in command mode, whatever its start
  t.mode = TncMode::Command;
  ++t.autobaudGeneration;
  NoteEvent(sim, tnc, "power cycle");
}

void DeliverMonitored(Sim& sim, int tnc, int port, std::string_view header, std::string_view text) {
  Tnc& t = sim.tncs[tnc];
  if (t.params["MONITOR"] != "ON") return;
  if (t.mode == TncMode::Host) {
    std::string payload{header};
    if (!text.empty()) payload += "\r" + std::string{text};
    SendFrameToHost(sim, tnc, 'M', PortChar(port), '0', payload);
  } else if (t.mode == TncMode::Command) {
    std::string out = "\r\n" + std::string{header} + "\r\n";
    if (!text.empty()) out += std::string{text} + "\r\n";
    SendTextToHost(sim, tnc, out);
  }
}

}  // namespace tncsim
