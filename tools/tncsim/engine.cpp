#include "tools/tncsim/engine.h"

#include <algorithm>

#include "tools/tncsim/command_mode.h"
#include "tools/tncsim/commands.h"
#include "tools/tncsim/host_mode.h"
#include "tools/tncsim/stations.h"
#include "tools/tncsim/text.h"

namespace tncsim {

namespace {

// What Advance found to be due next.
enum class DueKind { None, ChunkEnd, ToHost, FromHost, Timer };

struct Due {
  DueKind kind = DueKind::None;
  int64_t at = 0;
  int tnc = -1;
};

// The earliest pending action of the whole simulation.
Due FindDue(const Sim& sim) {
  Due due;
  auto consider = [&](DueKind kind, std::optional<int64_t> at, int tnc) {
    if (!at) return;
    if (due.kind == DueKind::None || *at < due.at) due = Due{kind, *at, tnc};
  };
  for (size_t i = 0; i < sim.tncs.size(); ++i) {
    const Tnc& t = sim.tncs[i];
    if (!t.line.chunk.empty()) consider(DueKind::ChunkEnd, t.line.chunkEndsAt, static_cast<int>(i));
    if (t.line.hostRts && !t.line.unplugged) {
      consider(DueKind::ToHost, NextByteDone(t.line.toHost, t.line.byteUs), static_cast<int>(i));
    }
    consider(DueKind::FromHost, NextByteDone(t.line.fromHost, t.line.byteUs), static_cast<int>(i));
  }
  if (!sim.timers.empty()) consider(DueKind::Timer, sim.timers.begin()->first.first, -1);
  return due;
}

// The TNC has taken one byte from the line; it goes to whichever mode the TNC is in.
void TakeHostByte(Sim& sim, int tnc, char byte) {
  Tnc& t = sim.tncs[tnc];
  if (t.mode == TncMode::Host) {
    HostModeByte(sim, tnc, byte);
  } else {
    CommandModeByte(sim, tnc, byte);
  }
}

}  // namespace

Sim MakeSim(const SimConfig& config) {
  Sim sim;
  sim.cfg = config;
  return sim;
}

int AddTnc(Sim& sim, const TncConfig& config) {
  int index = static_cast<int>(sim.tncs.size());
  sim.tncs.emplace_back();
  Tnc& t = sim.tncs.back();
  t.cfg = config;
  if (t.cfg.name.empty()) t.cfg.name = "tnc" + std::to_string(index + 1);
  t.cfg.myCall = Upper(t.cfg.myCall);
  t.cfg.ports = std::clamp(t.cfg.ports, 1, 2);
  t.line.byteUs = ByteTimeUs(t.cfg.baud);
  t.line.chunkUs = static_cast<int64_t>(std::max(0, t.cfg.chunkMs)) * 1000;
  t.line.toHost.lineFreeAt = sim.now;
  t.line.fromHost.lineFreeAt = sim.now;
  t.powerOnCall = t.cfg.myCall;
  if (config.clockAtStart) {
    t.clockBase = *config.clockAtStart;
    t.clockSetAt = 0;
  }
  InitParams(sim, index);
  sim.trace.tncNames.push_back(t.cfg.name);
  switch (config.start) {
    case StartState::Command:
      t.mode = TncMode::Command;
      break;
    case StartState::Host:
      t.mode = TncMode::Host;
      break;
    case StartState::Autobaud:
      StartAutobaud(sim, index);
      break;
    case StartState::Monitoring:
      t.mode = TncMode::Command;
      t.params["MONITOR"] = "ON";
      StartMonitoringTraffic(sim, index);
      break;
  }
  return index;
}

int AddStation(Sim& sim, const StationConfig& config) {
  Station station;
  station.cfg = config;
  sim.stations.push_back(station);
  int index = static_cast<int>(sim.stations.size()) - 1;
  ArmStation(sim, index);
  return index;
}

void FromHost(Sim& sim, int tnc, int64_t now, std::string_view bytes) {
  if (tnc < 0 || tnc >= static_cast<int>(sim.tncs.size())) return;
  Advance(sim, now);
  if (sim.tncs[tnc].line.unplugged) {
    NoteEvent(sim, tnc, std::to_string(bytes.size()) + " bytes from the host lost: unplugged");
    return;
  }
  QueueBytes(sim.tncs[tnc].line.fromHost, std::max(now, sim.now), bytes);
}

void Advance(Sim& sim, int64_t now) {
  for (;;) {
    Due due = FindDue(sim);
    if (due.kind == DueKind::None || due.at > now) break;
    sim.now = std::max(sim.now, due.at);
    switch (due.kind) {
      case DueKind::ChunkEnd: {
        SerialLine& line = sim.tncs[due.tnc].line;
        line.carriedToHost += line.chunk;
        line.chunk.clear();
        break;
      }
      case DueKind::ToHost: {
        SerialLine& line = sim.tncs[due.tnc].line;
        const char byte = TakeByte(line.toHost, line.byteUs);
        if (line.chunkUs <= 0) {
          line.carriedToHost += byte;
          break;
        }
        // The period is a slot of the line's own time grid, as an adapter's timer runs on.
        if (line.chunk.empty()) {
          line.chunkEndsAt = (due.at + line.chunkUs - 1) / line.chunkUs * line.chunkUs;
        }
        line.chunk += byte;
        break;
      }
      case DueKind::FromHost: {
        SerialLine& line = sim.tncs[due.tnc].line;
        char byte = TakeByte(line.fromHost, line.byteUs);
        TakeHostByte(sim, due.tnc, byte);
        break;
      }
      case DueKind::Timer: {
        auto it = sim.timers.begin();
        Timer timer = std::move(it->second);
        sim.timers.erase(it);
        timer.fire(sim);
        break;
      }
      case DueKind::None:
        break;
    }
  }
  sim.now = std::max(sim.now, now);
}

std::optional<int64_t> NextDeadline(const Sim& sim) {
  Due due = FindDue(sim);
  if (due.kind == DueKind::None) return std::nullopt;
  return due.at;
}

std::string TakeToHost(Sim& sim, int tnc, int64_t now) {
  Advance(sim, now);
  if (tnc < 0 || tnc >= static_cast<int>(sim.tncs.size())) return {};
  std::string out;
  out.swap(sim.tncs[tnc].line.carriedToHost);
  return out;
}

size_t PendingFromHost(const Sim& sim, int tnc) {
  if (tnc < 0 || tnc >= static_cast<int>(sim.tncs.size())) return 0;
  return sim.tncs[tnc].line.fromHost.waiting.size();
}

void SetHostRts(Sim& sim, int tnc, int64_t now, bool on) {
  if (tnc < 0 || tnc >= static_cast<int>(sim.tncs.size())) return;
  Advance(sim, now);
  SerialLine& line = sim.tncs[tnc].line;
  if (on && !line.hostRts) line.toHost.lineFreeAt = std::max(line.toHost.lineFreeAt, sim.now);
  line.hostRts = on;
}

int FreeBytes(const Sim& sim, int tnc) {
  const Tnc& t = sim.tncs[tnc];
  int64_t used = static_cast<int64_t>(t.hf.txBuffer.size());
  for (const AirChannel& channel : sim.air) {
    for (const AirFrame& frame : channel.queue) {
      if (frame.from.tnc == tnc) used += static_cast<int64_t>(frame.payload.size());
    }
  }
  return static_cast<int>(std::max<int64_t>(0, t.cfg.bufferSize - used));
}

int FindTnc(const Sim& sim, std::string_view key) {
  std::string upper = Upper(key);
  for (size_t i = 0; i < sim.tncs.size(); ++i) {
    if (Upper(sim.tncs[i].cfg.name) == upper ||
        BaseCall(sim.tncs[i].cfg.myCall) == BaseCall(upper)) {
      return static_cast<int>(i);
    }
  }
  int number = ParseInt(key, -1);
  if (number >= 1 && number <= static_cast<int>(sim.tncs.size())) return number - 1;
  return -1;
}

void UnplugTnc(Sim& sim, int tnc) {
  if (tnc < 0 || tnc >= static_cast<int>(sim.tncs.size())) return;
  SerialLine& line = sim.tncs[tnc].line;
  if (line.unplugged) return;
  line.unplugged = true;
  // What sat in the adapter and the computer's buffers goes with them.
  line.fromHost.waiting.clear();
  line.carriedToHost.clear();
  line.chunk.clear();
  NoteEvent(sim, tnc, "unplugged");
  std::string ignored;
  if (sim.plugHook) sim.plugHook(sim, tnc, false, ignored);
}

bool ReplugTnc(Sim& sim, int tnc, bool reset, std::string& error) {
  if (tnc < 0 || tnc >= static_cast<int>(sim.tncs.size())) {
    error = "no TNC " + std::to_string(tnc + 1);
    return false;
  }
  Tnc& t = sim.tncs[tnc];
  if (!t.line.unplugged) {
    error = t.cfg.name + " is not unplugged";
    return false;
  }
  if (sim.plugHook && !sim.plugHook(sim, tnc, true, error)) return false;
  SerialLine& line = t.line;
  line.unplugged = false;
  ++line.replugs;
  // The held bytes start at the line's pace from now, not all at once for the time lost.
  line.toHost.lineFreeAt = std::max(line.toHost.lineFreeAt, sim.now);
  line.fromHost.lineFreeAt = std::max(line.fromHost.lineFreeAt, sim.now);
  if (reset) PowerCycleTnc(sim, tnc);
  NoteEvent(sim, tnc, reset ? "replugged, power-cycled" : "replugged");
  return true;
}

bool LineUnplugged(const Sim& sim, int tnc) {
  if (tnc < 0 || tnc >= static_cast<int>(sim.tncs.size())) return false;
  return sim.tncs[tnc].line.unplugged;
}

void Schedule(Sim& sim, int64_t at, std::function<void(Sim&)> fire) {
  sim.timers.emplace(std::make_pair(std::max(at, sim.now), sim.timerSeq++), Timer{std::move(fire)});
}

void SendFrameToHost(Sim& sim, int tnc, char type, char port, char stream,
                     std::string_view payload) {
  Tnc& t = sim.tncs[tnc];
  QueueBytes(t.line.toHost, sim.now, EncodeFrame(type, port, stream, payload));
  TraceEntry entry{sim.now, tnc, TraceDir::ToHost, true, std::string{type, port, stream}, {}};
  entry.bytes += payload;
  AddTrace(sim.trace, std::move(entry));
}

void SendBareFrameToHost(Sim& sim, int tnc, std::string_view body) {
  QueueBytes(sim.tncs[tnc].line.toHost, sim.now, EncodeBareFrame(body));
  std::string bytes{body};
  while (bytes.size() < 3)
    bytes += ' ';
  AddTrace(sim.trace, TraceEntry{sim.now, tnc, TraceDir::ToHost, true, bytes, "header only"});
}

void SendTextToHost(Sim& sim, int tnc, std::string_view text) {
  QueueBytes(sim.tncs[tnc].line.toHost, sim.now, text);
  AddTrace(sim.trace, TraceEntry{sim.now, tnc, TraceDir::ToHost, false, std::string{text}, {}});
}

void NoteEvent(Sim& sim, int tnc, std::string text) {
  AddTrace(sim.trace, TraceEntry{sim.now, tnc, TraceDir::Event, false, {}, std::move(text)});
}

char PortChar(int port) {
  return static_cast<char>('0' + std::clamp(port, 0, 2));
}

char StreamChar(int stream) {
  if (stream <= 0 || stream > 26) return '0';
  return static_cast<char>('A' + stream - 1);
}

}  // namespace tncsim
