#include "tools/tncsim/commands.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "tools/tncsim/command_mode.h"
#include "tools/tncsim/engine.h"
#include "tools/tncsim/hf.h"
#include "tools/tncsim/links.h"
#include "tools/tncsim/text.h"

namespace tncsim {

namespace {

struct Param {
  const char* name;
  const char* initial;
  bool onOff;  // only ON or OFF are accepted
};

const Param kParams[] = {
    {"MONITOR", "OFF", true}, {"TRACE", "OFF", true},   {"XMITECHO", "OFF", true},
    {"DBLDISC", "OFF", true}, {"RING", "ON", true},     {"PASS", "$16", false},
    {"PACLEN", "128", false}, {"TXDELAY", "30", false}, {"FRACK", "3", false},
    {"RETRY", "3", false},    {"UNPROTO", "CQ", false}, {"CWBAND", "200", false},
    {"SHIFT", "170", false},
};

const Param* FindParam(const std::string& name) {
  for (const Param& p : kParams) {
    if (name == p.name) return &p;
  }
  return nullptr;
}

std::string ParamCommand(Tnc& t, const Param& p, const std::string& arg) {
  if (arg.empty()) return std::string(p.name) + " " + t.params[p.name];
  std::string value = Upper(arg);
  if (p.onOff) {
    if (value == "YES") value = "ON";
    if (value == "NO") value = "OFF";
    if (value != "ON" && value != "OFF") return "EH?";
  }
  if (std::string_view(p.name) == "UNPROTO") {
    // "CALL" or "CALL VIA D1,D2": every call must be one.
    const size_t via = value.find(" VIA ");
    std::string calls = Trim(value.substr(0, via));
    if (via != std::string::npos) calls += "," + value.substr(via + 5);
    size_t at = 0;
    while (at <= calls.size()) {
      const size_t comma = std::min(calls.find(',', at), calls.size());
      if (!IsValidCall(Trim(calls.substr(at, comma - at)))) return "INVALID CALLSIGN";
      at = comma + 1;
    }
  }
  t.params[p.name] = value;
  return "";
}

std::string Interface(Sim& sim, int tnc, const std::string& arg) {
  Tnc& t = sim.tncs[tnc];
  std::string old = t.hostAfterReset ? "HOST" : "TERMINAL";
  std::string value = Upper(arg);
  if (value.empty()) return "INTERFACE " + old;
  if (value == "HOST") {
    t.hostAfterReset = true;
  } else if (value == "TERMINAL" || value == "TERM") {
    t.hostAfterReset = false;
  } else {
    return "EH?";
  }
  return "INTERFACE was " + old;
}

// Reads the 12 digits yymmddhhmmss into seconds since 1970.
std::optional<int64_t> ParseDayTime(const std::string& digits) {
  if (digits.size() != 12) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  auto two = [&](size_t at) { return (digits[at] - '0') * 10 + (digits[at + 1] - '0'); };
  std::tm tm{};
  int yy = two(0);
  tm.tm_year = (yy < 70 ? 2000 + yy : 1900 + yy) - 1900;
  tm.tm_mon = two(2) - 1;
  tm.tm_mday = two(4);
  tm.tm_hour = two(6);
  tm.tm_min = two(8);
  tm.tm_sec = two(10);
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 59) {
    return std::nullopt;
  }
  return static_cast<int64_t>(timegm(&tm));
}

std::string DayTime(Sim& sim, int tnc, const std::string& arg) {
  Tnc& t = sim.tncs[tnc];
  if (arg.empty()) return "DAYTIME  " + ClockText(sim, t);
  std::optional<int64_t> seconds = ParseDayTime(arg);
  if (!seconds) return "EH?";
  t.clockBase = *seconds;
  t.clockSetAt = sim.now;
  return "";
}

std::string MaxUsers(Sim& sim, int tnc, const std::string& arg) {
  Tnc& t = sim.tncs[tnc];
  bool twoPorts = t.cfg.ports == 2;
  if (arg.empty()) {
    if (!twoPorts) return "MAXUSERS " + std::to_string(t.maxUsers[1]);
    return "MAXUSERS " + std::to_string(t.maxUsers[2]) + "/" + std::to_string(t.maxUsers[1]);
  }
  size_t slash = arg.find('/');
  int first = ParseInt(Trim(arg.substr(0, slash)), -1);
  if (first < 0 || first > 26) return "EH?";
  if (slash == std::string::npos) {
    t.maxUsers[1] = first;
    return "";
  }
  int second = ParseInt(Trim(arg.substr(slash + 1)), -1);
  if (second < 0 || second > 26 || !twoPorts) return "EH?";
  // Two numbers name port 2 first, then port 1.
  t.maxUsers[2] = first;
  t.maxUsers[1] = second;
  return "";
}

std::string MyCall(Sim& sim, int tnc, const std::string& arg) {
  Tnc& t = sim.tncs[tnc];
  if (arg.empty()) return "MYCALL " + t.cfg.myCall;
  std::string call = Upper(arg);
  if (!IsValidCall(call)) return "INVALID CALLSIGN";
  t.cfg.myCall = call;
  t.params["MYCALL"] = call;
  return "";
}

}  // namespace

const CommandWord* FindCommandWord(std::string_view word) {
  for (const CommandWord& w : kCommandWords) {
    std::string_view name = w.name;
    if (word.size() >= w.minLength && word.size() <= name.size() &&
        name.substr(0, word.size()) == word) {
      return &w;
    }
    if (w.openPrefix != nullptr && word.starts_with(w.openPrefix)) return &w;
  }
  return nullptr;
}

void InitParams(Sim& sim, int tnc) {
  Tnc& t = sim.tncs[tnc];
  for (const Param& p : kParams)
    t.params[p.name] = p.initial;
  t.params["RETRY"] = std::to_string(sim.cfg.retries);
  t.params["FRACK"] = std::to_string(sim.cfg.frackUs / 1'000'000);
  t.params["MYCALL"] = t.cfg.myCall;
  t.maxUsers = {0, std::clamp(t.cfg.maxUsers1, 0, 26), std::clamp(t.cfg.maxUsers2, 0, 26)};
  t.hostAfterReset = t.cfg.start == StartState::Host;
}

std::string VersionText(const Tnc& t) {
  if (!t.cfg.versionText.empty()) return t.cfg.versionText;
  int firmware = std::clamp(t.cfg.firmware, 10, 99);
  // The host reads the major digit 13 bytes into the text and the minor digit two further on.
  return "ZEV-3000 VER-" + std::to_string(firmware / 10) + "." + std::to_string(firmware % 10) +
         " SIMULATED MULTIMODE TNC";
}

std::string ClockText(const Sim& sim, const Tnc& t) {
  if (!t.clockBase) return "00/00/00 00:00:00";
  std::time_t seconds =
      static_cast<std::time_t>(*t.clockBase + (sim.now - t.clockSetAt) / 1'000'000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday,
                tm.tm_year % 100, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

std::optional<std::string> RunCommand(Sim& sim, int tnc, int port, int stream,
                                      std::string_view text, bool framed) {
  Tnc& t = sim.tncs[tnc];
  std::string line = Trim(text);
  if (line.empty()) return std::string();
  if (port > t.cfg.ports) return std::string("INVALID PORT");
  size_t verbEnd = line.find(' ');
  const CommandWord* word = FindCommandWord(Upper(line.substr(0, verbEnd)));
  if (!word) return std::string("EH?");
  std::string verb = word->command ? word->command : word->name;
  std::string arg = verbEnd == std::string::npos ? std::string() : Trim(line.substr(verbEnd));

  if (verb == "CONNECT") {
    if (!framed) return std::string("EH?");
    return ConnectCommand(sim, tnc, port, stream, arg);
  }
  if (verb == "DISCONNECT") {
    if (!framed) return std::string("EH?");
    return DisconnectCommand(sim, tnc, port, stream);
  }
  if (verb == "INTERFACE") return Interface(sim, tnc, arg);
  if (verb == "RESET") {
    ResetTnc(sim, tnc);
    return std::nullopt;
  }
  if (verb == "DAYTIME") return DayTime(sim, tnc, arg);
  if (verb == "VERSION") return VersionText(t);
  if (verb == "STATUS") return "FREE BYTES " + std::to_string(FreeBytes(sim, tnc));
  if (verb == "MAXUSERS") return MaxUsers(sim, tnc, arg);
  if (verb == "MYCALL") return MyCall(sim, tnc, arg);
  if (verb == "CONVERSE") return std::string();
  if (std::optional<std::string> hf = HfCommand(sim, tnc, verb, arg)) return hf;
  if (const Param* p = FindParam(verb)) return ParamCommand(t, *p, arg);
  return std::string("EH?");
}

}  // namespace tncsim
