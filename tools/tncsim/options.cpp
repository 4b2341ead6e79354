#include "tools/tncsim/options.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "tools/tncsim/stations.h"
#include "tools/tncsim/text.h"

namespace tncsim {

namespace {

bool ParseStart(const std::string& word, StartState& start) {
  std::string w = Upper(word);
  if (w == "COMMAND") {
    start = StartState::Command;
  } else if (w == "AUTOBAUD") {
    start = StartState::Autobaud;
  } else if (w == "MONITORING" || w == "MONITOR") {
    start = StartState::Monitoring;
  } else if (w == "HOST") {
    start = StartState::Host;
  } else {
    return false;
  }
  return true;
}

bool ParseNumber(const std::string& text, int low, int high, int& value) {
  int v = ParseInt(text, -1);
  if (v < low || v > high) return false;
  value = v;
  return true;
}

bool ParseSeconds(const std::string& text, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(seconds) && seconds >= 0;
}

// "now" or yymmddhhmmss as UTC.
bool ParseClock(const std::string& text, int64_t& seconds) {
  if (text == "now") {
    seconds = static_cast<int64_t>(std::time(nullptr));
    return true;
  }
  if (text.size() != 12) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  auto two = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  std::tm tm{};
  tm.tm_year = 100 + two(0);
  tm.tm_mon = two(2) - 1;
  tm.tm_mday = two(4);
  tm.tm_hour = two(6);
  tm.tm_min = two(8);
  tm.tm_sec = two(10);
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 59) {
    return false;
  }
  seconds = static_cast<int64_t>(timegm(&tm));
  return true;
}

// CALL=KIND[@PORT]
bool ParseStation(const std::string& text, StationConfig& station) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  station.call = text.substr(0, eq);
  std::string kind = text.substr(eq + 1);
  size_t at = kind.find('@');
  if (at != std::string::npos) {
    if (!ParseNumber(kind.substr(at + 1), 1, 2, station.port)) return false;
    kind.resize(at);
  }
  return IsValidCall(Upper(station.call)) && ParseStationKind(kind, station.kind);
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  TncConfig defaults;
  bool anyStation = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      return true;
    }
    if (a == "--version") {
      o.version = true;
      return true;
    }
    if (a == "--ask-call") {
      (o.tncs.empty() ? defaults : o.tncs.back().config).askCall = true;
      continue;
    }
    if (a == "--no-stations") {
      o.defaultStations = false;
      continue;
    }
    if (a.rfind("--", 0) != 0 || i + 1 >= args.size()) {
      error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected argument " + a;
      return false;
    }
    const std::string& v = args[++i];
    TncConfig& tnc = o.tncs.empty() ? defaults : o.tncs.back().config;
    bool ok = true;
    double seconds = 0;
    if (a == "--tnc") {
      o.tncs.push_back(TncSetup{v, defaults});
      o.tncs.back().config.name.clear();
    } else if (a == "--name") {
      tnc.name = v;
    } else if (a == "--call") {
      ok = IsValidCall(Upper(v));
      tnc.myCall = Upper(v);
    } else if (a == "--start") {
      ok = ParseStart(v, tnc.start);
    } else if (a == "--baud") {
      ok = ParseNumber(v, 50, 10'000'000, tnc.baud);  // above 115200: load tests
    } else if (a == "--chunk-ms") {
      ok = ParseNumber(v, 0, 1000, tnc.chunkMs);
    } else if (a == "--ports") {
      ok = ParseNumber(v, 1, 2, tnc.ports);
    } else if (a == "--buffer") {
      ok = ParseNumber(v, 0, 1'000'000, tnc.bufferSize);
    } else if (a == "--firmware") {
      ok = ParseNumber(v, 10, 99, tnc.firmware);
    } else if (a == "--version-text") {
      tnc.versionText = v;
    } else if (a == "--maxusers") {
      ok = ParseNumber(v, 0, 26, tnc.maxUsers1);
      tnc.maxUsers2 = tnc.maxUsers1;
    } else if (a == "--clock") {
      int64_t clock = 0;
      ok = ParseClock(v, clock);
      tnc.clockAtStart = clock;
    } else if (a == "--air-bps") {
      ok = ParseNumber(v, 1, 10'000'000, o.sim.airBps[1]);
    } else if (a == "--hf-bps") {
      ok = ParseNumber(v, 1, 10'000'000, o.sim.airBps[2]);
    } else if (a == "--retries") {
      ok = ParseNumber(v, 0, 100, o.sim.retries);
    } else if (a == "--frack") {
      ok = ParseSeconds(v, seconds) && seconds > 0;
      o.sim.frackUs = static_cast<int64_t>(seconds * 1e6);
    } else if (a == "--hf-char-ms") {
      int ms = 0;
      ok = ParseNumber(v, 1, 10'000, ms);
      o.sim.hfCharUs = ms * 1000;
    } else if (a == "--station") {
      StationConfig station;
      ok = ParseStation(v, station);
      if (ok) o.stations.push_back(station);
      anyStation = true;
    } else if (a == "--chatter-period") {
      ok = ParseSeconds(v, seconds) && seconds > 0;
      o.chatterPeriodUs = static_cast<int64_t>(seconds * 1e6);
    } else if (a == "--scenario") {
      o.scenarioPath = v;
    } else if (a == "--control") {
      o.controlPath = v;
    } else if (a == "--trace") {
      o.tracePath = v;
    } else {
      error = "unknown option " + a;
      return false;
    }
    if (!ok) {
      error = "bad value for " + a + ": " + v;
      return false;
    }
  }
  if (anyStation) o.defaultStations = false;
  if (o.tncs.empty()) {
    error = "no --tnc PATH given";
    return false;
  }
  return true;
}

std::string HelpText() {
  return R"(Usage: tncsim --tnc PATH [TNC options] [--tnc PATH [TNC options]]... [options]

Serves simulated multi-mode TNCs, each on a pseudo-terminal published as the
symlink PATH. Open PATH as the serial port. All TNCs share one simulated air
channel per radio port. Runs until interrupted (Ctrl-C, SIGTERM, SIGHUP).

TNC options (before the first --tnc they set defaults for every TNC, after a
--tnc they apply to that TNC only):
  --name NAME            name in the trace and control commands (tnc1, tnc2...)
  --call CALL            station call (N0CALL)
  --start STATE          command | autobaud | monitoring | host (command)
  --baud N               serial line speed the TNC paces its bytes at (9600)
  --chunk-ms N           bytes reach the host in chunks of N ms of line time, as
                         a USB serial adapter delivers them; 0: byte by byte (0)
  --ports 1|2            one VHF packet port, or also the HF port 2 (2)
  --buffer BYTES         transmit buffer size reported by STATUS (8192)
  --firmware N           firmware number the VERSION text yields, 10..99 (53)
  --version-text TEXT    VERSION answer as given (e.g. "EH?" for old firmware)
  --maxusers N           streams per port until MAXUSERS changes it (4)
  --ask-call             autobaud asks for the callsign after "*"
  --clock now|yymmddhhmmss
                         start with the TNC clock set (UTC); default unset

Air and link options:
  --air-bps N            bit rate of the port 1 air channel (1200)
  --hf-bps N             bit rate of the port 2 packet channel (300)
  --retries N            connect repeats before giving up (3)
  --frack SECONDS        wait before a connect is repeated (3)
  --hf-char-ms N         time of one character in the HF modes (100)

Stations:
  --station CALL=KIND[@PORT]
                         a station that answers connects; KIND echo,
                         chatter, bbs or quiet; PORT 1 or 2 (1). Without any
                         --station the stations ECHO (echo), CHAT (chatter)
                         and BBS (bbs) are on port 1.
  --chatter-period SECONDS
                         time between a chatter station's texts (30)
  --no-stations          no stations at all

Scripting and records:
  --scenario FILE        timed control commands, lines "TIME COMMAND"
  --control PATH         Unix socket taking control commands, one a line
                         (send "help" for the list)
  --trace FILE           every frame both ways, with timestamps
  --help                 this text
  --version              the version
)";
}

}  // namespace tncsim
