#include "tools/tncsim/stations.h"

#include "tools/tncsim/engine.h"
#include "tools/tncsim/links.h"
#include "tools/tncsim/text.h"

namespace tncsim {

namespace {

struct Message {
  const char* subject;
  const char* body;
};

const Message kMessages[] = {
    {"Club meeting Friday", "The club meets Friday at 19:30 in the usual place.\r"},
    {"Net schedule", "The VHF net runs Sundays at 20:00 local time.\r"},
    {"For sale: 2m rig", "Used 2m rig, works fine, make an offer.\r"},
};
constexpr int kMessageCount = 3;

std::string ChatterText(const Station& st) {
  if (!st.cfg.text.empty()) return st.cfg.text + "\r";
  return "This is " + st.cfg.call + ", chatter line " + std::to_string(st.sent) + "\r";
}

void ChatterTick(Sim& sim, int station) {
  Station& st = sim.stations[station];
  ++st.sent;
  if (st.link >= 0) {
    if (sim.links[st.link].up) StationSendText(sim, station, ChatterText(st));
  } else if (st.hfTnc < 0) {
    StationBeacon(sim, station, ChatterText(st));
  }
  Schedule(sim, sim.now + st.cfg.periodUs, [station](Sim& s) { ChatterTick(s, station); });
}

std::string BbsAnswer(const Station& st, const std::string& line, bool& hangUp) {
  std::vector<std::string> words = Words(Upper(line));
  if (words.empty()) return "BBS>\r";
  const std::string& verb = words[0];
  if (verb == "B" || verb == "BYE") {
    hangUp = true;
    return "73 from " + st.cfg.call + ", bye.\r";
  }
  if (verb == "H" || verb == "HELP") {
    return "Commands: H help, L list, R n read, B bye\rBBS>\r";
  }
  if (verb == "L" || verb == "LIST") {
    std::string out = "Msg# Subject\r";
    for (int i = 0; i < kMessageCount; ++i) {
      out += std::to_string(i + 1) + "    " + kMessages[i].subject + "\r";
    }
    return out + "BBS>\r";
  }
  if (verb == "R" || verb == "READ") {
    int n = words.size() > 1 ? ParseInt(words[1], 0) : 0;
    if (n < 1 || n > kMessageCount) return "No such message.\rBBS>\r";
    return std::string("Msg ") + std::to_string(n) + ": " + kMessages[n - 1].subject + "\r" +
           kMessages[n - 1].body + "BBS>\r";
  }
  return "?  Type H for help.\rBBS>\r";
}

}  // namespace

void ArmStation(Sim& sim, int station) {
  Station& st = sim.stations[station];
  if (st.cfg.kind != StationKind::Chatter || st.timerArmed) return;
  st.timerArmed = true;
  if (st.cfg.periodUs <= 0) st.cfg.periodUs = 30'000'000;
  Schedule(sim, sim.now + st.cfg.periodUs, [station](Sim& s) { ChatterTick(s, station); });
}

std::string StationGreeting(const Station& st) {
  switch (st.cfg.kind) {
    case StationKind::Echo:
    case StationKind::Quiet:
      return "";
    case StationKind::Chatter:
      return "Hello " + st.peer + ", " + st.cfg.call + " here.\r";
    case StationKind::Bbs:
      return "[" + Upper(st.cfg.call) + " BBS]\rWelcome " + st.peer + ". Type H for help.\rBBS>\r";
  }
  return "";
}

std::string StationAnswer(Station& st, const std::string& text, bool& hangUp) {
  hangUp = false;
  switch (st.cfg.kind) {
    case StationKind::Echo:
      return text;
    case StationKind::Chatter:
    case StationKind::Quiet:
      return "";
    case StationKind::Bbs: {
      // Several lines in one packet each get their answer.
      std::string out;
      size_t start = 0;
      while (start < text.size() && !hangUp) {
        size_t end = text.find_first_of("\r\n", start);
        std::string line = text.substr(start, end - start);
        if (!Trim(line).empty()) out += BbsAnswer(st, line, hangUp);
        if (end == std::string::npos) break;
        start = end + 1;
      }
      return out;
    }
  }
  return "";
}

void StationLinked(Sim& sim, int station) {
  sim.stations[station].received.clear();
  std::string greeting = StationGreeting(sim.stations[station]);
  if (!greeting.empty()) StationSendText(sim, station, greeting);
}

void StationHeard(Sim& sim, int station, const std::string& text) {
  sim.stations[station].received += text;
  bool hangUp = false;
  std::string answer = StationAnswer(sim.stations[station], text, hangUp);
  if (!answer.empty()) StationSendText(sim, station, answer);
  if (hangUp) StationDisconnect(sim, station);
}

int FindStation(const Sim& sim, const std::string& call) {
  std::string wanted = BaseCall(call);
  for (size_t i = 0; i < sim.stations.size(); ++i) {
    if (BaseCall(sim.stations[i].cfg.call) == wanted) return static_cast<int>(i);
  }
  return -1;
}

bool ParseStationKind(const std::string& word, StationKind& kind) {
  std::string w = Upper(word);
  if (w == "ECHO") {
    kind = StationKind::Echo;
  } else if (w == "CHATTER") {
    kind = StationKind::Chatter;
  } else if (w == "BBS") {
    kind = StationKind::Bbs;
  } else if (w == "QUIET") {
    kind = StationKind::Quiet;
  } else {
    return false;
  }
  return true;
}

}  // namespace tncsim
