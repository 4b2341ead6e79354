#include "tools/tncsim/control.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tools/tncsim/command_mode.h"
#include "tools/tncsim/engine.h"
#include "tools/tncsim/hf.h"
#include "tools/tncsim/links.h"
#include "tools/tncsim/stations.h"
#include "tools/tncsim/text.h"

namespace tncsim {

namespace {

constexpr size_t kDefaultListed = 20;

// The text after the first `skip` words of `line`, unescaped.
std::string Rest(std::string_view line, size_t skip) {
  size_t i = 0;
  for (size_t w = 0; w < skip; ++w) {
    while (i < line.size() && line[i] == ' ')
      ++i;
    while (i < line.size() && line[i] != ' ')
      ++i;
  }
  if (i < line.size()) ++i;  // the one blank that separates the text
  return Unescape(line.substr(std::min(i, line.size())));
}

bool ParseSeconds(const std::string& word, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(word.c_str(), &end);
  return end && *end == '\0' && !word.empty() && std::isfinite(seconds) && seconds >= 0;
}

std::string Err(const std::string& reason) {
  return "ERR " + reason + "\n";
}

std::string ListTrace(Sim& sim, int tnc, TraceDir dir, size_t count) {
  std::vector<const TraceEntry*> found;
  for (const TraceEntry& e : sim.trace.entries) {
    if (e.tnc == tnc && e.dir == dir) found.push_back(&e);
  }
  size_t first = found.size() > count ? found.size() - count : 0;
  std::string out;
  for (size_t i = first; i < found.size(); ++i)
    out += FormatTrace(sim.trace, *found[i]) + "\n";
  return out + "OK\n";
}

const char* ModeName(TncMode mode) {
  switch (mode) {
    case TncMode::Autobaud:
      return "autobaud";
    case TncMode::AskCall:
      return "asking callsign";
    case TncMode::Command:
      return "command";
    case TncMode::Host:
      return "host";
  }
  return "?";
}

std::string State(Sim& sim, int tnc) {
  Tnc& t = sim.tncs[tnc];
  std::string out = t.cfg.name + " " + t.cfg.myCall + " mode " + ModeName(t.mode) + " free " +
                    std::to_string(FreeBytes(sim, tnc)) + " hf " +
                    std::to_string(static_cast<int>(t.hf.mode)) +
                    (t.hf.linked ? " linked " + t.hf.partner : std::string()) +
                    (t.line.unplugged ? " unplugged" : "") + "\n";
  for (int port = 1; port <= t.cfg.ports; ++port) {
    for (int s = 1; s <= 26; ++s) {
      const Stream& st = t.streams[port][s];
      if (st.state == StreamState::Free) continue;
      out += "port " + std::to_string(port) + " stream " + StreamChar(s) + " " +
             (st.state == StreamState::Connected ? "connected " : "busy ") + st.peer + "\n";
    }
  }
  return out + "OK\n";
}

// A station for `call`, added as `kind` when it does not exist yet.
int StationFor(Sim& sim, const std::string& call, StationKind kind, int port) {
  int station = FindStation(sim, call);
  if (station >= 0) return station;
  StationConfig config;
  config.call = call;
  config.kind = kind;
  config.port = port;
  return AddStation(sim, config);
}

void MonitorBurst(Sim& sim, int tnc, int index, int count, int64_t gapUs, std::string text) {
  std::string body = text.empty() ? "Monitored packet " + std::to_string(index) : text;
  DeliverMonitored(sim, tnc, 1, "KB1MON>CQ <UI>:", body);
  if (index >= count) return;
  Schedule(sim, sim.now + gapUs, [tnc, index, count, gapUs, text](Sim& s) {
    MonitorBurst(s, tnc, index + 1, count, gapUs, text);
  });
}

// Parses "FROM>TO[,DIGI[*]...]" into the calls and the path after TO; false when malformed.
bool ParseHeardAddress(const std::string& word, std::string& from, std::string& to,
                       std::string& path) {
  size_t arrow = word.find('>');
  if (arrow == std::string::npos) return false;
  from = word.substr(0, arrow);
  size_t comma = word.find(',', arrow);
  to = word.substr(arrow + 1, comma == std::string::npos ? std::string::npos : comma - arrow - 1);
  path = comma == std::string::npos ? std::string() : word.substr(comma + 1);
  if (!IsValidCall(Upper(from)) || !IsValidCall(Upper(to))) return false;
  if (comma == std::string::npos) return true;
  int digis = 0;
  size_t start = 0;
  for (;;) {
    size_t end = path.find(',', start);
    std::string digi =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!digi.empty() && digi.back() == '*') digi.pop_back();  // the heard mark
    if (!IsValidCall(Upper(digi)) || ++digis > 8) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

const char kHelp[] =
    "station CALL KIND [PORT] [PERIOD]\nincoming TNC CALL [KIND] [PORT]\nsay CALL TEXT\n"
    "hangup CALL\nreceived-by CALL\nmonitor TNC COUNT RATE [TEXT]\n"
    "heard TNC FROM>TO[,DIGI[*]...] [TEXT]\nframe TNC TYPE PORT STREAM [TEXT]\n"
    "raw TNC TEXT\nreset TNC\nunplug TNC\nreplug TNC [keep|reset]\n"
    "hf-link TNC CALL [A|P|Z]\nhf-end TNC\nhf-fail TNC\n"
    "hf-report TNC TEXT\ncws TNC WPM\nreceived TNC [N]\nsent TNC [N]\nstate TNC\ntime\nhelp\n";

}  // namespace

std::string RunControlCommand(Sim& sim, std::string_view line) {
  std::vector<std::string> w = Words(line);
  if (w.empty()) return Err("empty command");
  std::string verb = Upper(w[0]);
  if (verb == "HELP") return std::string(kHelp) + "OK\n";
  if (verb == "TIME") return std::to_string(static_cast<double>(sim.now) / 1e6) + "\nOK\n";

  if (verb == "STATION") {
    StationConfig config;
    if (w.size() < 3 || !IsValidCall(Upper(w[1])) || !ParseStationKind(w[2], config.kind)) {
      return Err("usage: station CALL echo|chatter|bbs|quiet [PORT] [PERIOD]");
    }
    config.call = w[1];
    if (w.size() > 3) config.port = ParseInt(w[3], 0);
    if (config.port < 1 || config.port > 2) return Err("port must be 1 or 2");
    double period = 30;
    if (w.size() > 4 && (!ParseSeconds(w[4], period) || period <= 0)) return Err("bad period");
    config.periodUs = static_cast<int64_t>(period * 1e6);
    if (FindStation(sim, config.call) >= 0) return Err("station exists");
    AddStation(sim, config);
    return "OK\n";
  }
  if (verb == "SAY" || verb == "HANGUP") {
    if (w.size() < 2) return Err("usage: say CALL TEXT / hangup CALL");
    int station = FindStation(sim, w[1]);
    if (station < 0) return Err("no station " + w[1]);
    if (sim.stations[station].link < 0) return Err(w[1] + " has no link");
    if (verb == "SAY") {
      StationSendText(sim, station, Rest(line, 2));
    } else {
      StationDisconnect(sim, station);
    }
    return "OK\n";
  }
  if (verb == "RECEIVED-BY") {
    if (w.size() < 2) return Err("usage: received-by CALL");
    int station = FindStation(sim, w[1]);
    if (station < 0) return Err("no station " + w[1]);
    return Escape(sim.stations[station].received) + "\nOK\n";
  }

  if (w.size() < 2) return Err("unknown command or missing TNC; try help");
  int tnc = FindTnc(sim, w[1]);
  if (tnc < 0) return Err("no TNC " + w[1]);
  Tnc& t = sim.tncs[tnc];

  if (verb == "INCOMING") {
    if (w.size() < 3 || !IsValidCall(Upper(w[2]))) return Err("usage: incoming TNC CALL");
    StationKind kind = StationKind::Echo;
    int port = 1;
    for (size_t i = 3; i < w.size(); ++i) {
      if (!ParseStationKind(w[i], kind)) port = ParseInt(w[i], 0);
    }
    if (port < 1 || port > t.cfg.ports) return Err("bad port");
    int station = StationFor(sim, w[2], kind, port);
    if (sim.stations[station].link >= 0) return Err(w[2] + " is already linked");
    StationConnect(sim, station, tnc);
    return "OK\n";
  }
  if (verb == "MONITOR") {
    double rate = 0;
    int count = w.size() > 2 ? ParseInt(w[2], -1) : -1;
    if (count < 1 || w.size() < 4 || !ParseSeconds(w[3], rate) || rate <= 0) {
      return Err("usage: monitor TNC COUNT RATE [TEXT]");
    }
    int64_t gapUs = static_cast<int64_t>(1e6 / rate);
    std::string text = w.size() > 4 ? Rest(line, 4) : std::string();
    MonitorBurst(sim, tnc, 1, count, gapUs, text);
    return "OK\n";
  }
  if (verb == "HEARD") {
    std::string from, to, path;
    if (w.size() < 3 || !ParseHeardAddress(w[2], from, to, path)) {
      return Err("usage: heard TNC FROM>TO[,DIGI[*]...] [TEXT]");
    }
    DeliverMonitored(sim, tnc, 1, MonitorHeader(from, to, path, "UI"), Rest(line, 3));
    return "OK\n";
  }
  if (verb == "FRAME") {
    if (w.size() < 5 || w[2].size() != 1 || w[3].size() != 1 || w[4].size() != 1) {
      return Err("usage: frame TNC TYPE PORT STREAM [TEXT]");
    }
    SendFrameToHost(sim, tnc, w[2][0], w[3][0], w[4][0], Rest(line, 5));
    return "OK\n";
  }
  if (verb == "RAW") {
    SendTextToHost(sim, tnc, Rest(line, 2));
    return "OK\n";
  }
  if (verb == "RESET") {
    ResetTnc(sim, tnc);
    return "OK\n";
  }
  if (verb == "UNPLUG") {
    if (t.line.unplugged) return Err(t.cfg.name + " is already unplugged");
    UnplugTnc(sim, tnc);
    return "OK\n";
  }
  if (verb == "REPLUG") {
    std::string how = w.size() > 2 ? Upper(w[2]) : "KEEP";
    if (w.size() > 3 || (how != "KEEP" && how != "RESET")) {
      return Err("usage: replug TNC [keep|reset]");
    }
    std::string error;
    if (!ReplugTnc(sim, tnc, how == "RESET", error)) return Err(error);
    return "OK\n";
  }
  if (verb == "HF-LINK") {
    if (w.size() < 3) return Err("usage: hf-link TNC CALL [A|P|Z]");
    char arq = w.size() > 3 ? Upper(w[3])[0] : 0;
    std::string error = HfIncomingLink(sim, tnc, Upper(w[2]), arq);
    return error.empty() ? "OK\n" : Err(error);
  }
  if (verb == "HF-END" || verb == "HF-FAIL") {
    std::string error = HfEndLink(sim, tnc, verb == "HF-FAIL");
    return error.empty() ? "OK\n" : Err(error);
  }
  if (verb == "HF-REPORT") {
    SendFrameToHost(sim, tnc, 'S', '2', '0', Rest(line, 2));
    return "OK\n";
  }
  if (verb == "CWS") {
    int wpm = w.size() > 2 ? ParseInt(w[2], -1) : -1;
    if (wpm < 0) return Err("usage: cws TNC WPM");
    HfReportCwSpeed(sim, tnc, wpm);
    return "OK\n";
  }
  if (verb == "RECEIVED" || verb == "SENT") {
    size_t count =
        w.size() > 2 ? static_cast<size_t>(ParseInt(w[2], kDefaultListed)) : kDefaultListed;
    return ListTrace(sim, tnc, verb == "RECEIVED" ? TraceDir::FromHost : TraceDir::ToHost, count);
  }
  if (verb == "STATE") return State(sim, tnc);
  return Err("unknown command " + w[0] + "; try help");
}

bool LoadScenario(Sim& sim, std::string_view text, std::string& error) {
  struct Item {
    int64_t at;
    std::string command;
  };
  std::vector<Item> items;
  double previous = 0;
  int lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line =
        Trim(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    start = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    size_t blank = line.find(' ');
    std::string when = line.substr(0, blank);
    std::string command = blank == std::string::npos ? std::string() : Trim(line.substr(blank));
    bool relative = !when.empty() && when[0] == '+';
    double seconds = 0;
    if (!ParseSeconds(relative ? when.substr(1) : when, seconds) || command.empty()) {
      error = "line " + std::to_string(lineNumber) + ": expected TIME COMMAND";
      return false;
    }
    if (relative) seconds += previous;
    previous = seconds;
    items.push_back(Item{static_cast<int64_t>(std::llround(seconds * 1e6)), command});
  }
  for (Item& item : items) {
    std::string command = item.command;
    Schedule(sim, item.at, [command](Sim& s) {
      std::string answer = RunControlCommand(s, command);
      NoteEvent(s, -1, "scenario: " + command + " -> " + Trim(answer));
    });
  }
  return true;
}

}  // namespace tncsim
