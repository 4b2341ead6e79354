#include "tools/tncsim/hf.h"

#include <cctype>

#include "tools/tncsim/engine.h"
#include "tools/tncsim/hf_air.h"
#include "tools/tncsim/links.h"
#include "tools/tncsim/stations.h"
#include "tools/tncsim/text.h"

namespace tncsim {

namespace {

constexpr int64_t kCwLockUs = 3'000'000;  // automatic CW reports its speed after this
constexpr int kCwAutoWpm = 18;
constexpr int64_t kTurnUs = 500'000;  // time the link takes to change direction
constexpr char kCtrlX = 24;

bool IsKeyboardMode(HfMode m) {
  return m == HfMode::Rtty || m == HfMode::Ascii || m == HfMode::Cw || m == HfMode::Fec;
}

bool IsArq(HfMode m) {
  return m == HfMode::AmtorArq || m == HfMode::PactorArq || m == HfMode::ZmodArq;
}

bool IsListenMode(HfMode m) {
  return m == HfMode::Lamtor || m == HfMode::Navtex || m == HfMode::PactorListen;
}

char ArqLetter(HfMode m) {
  switch (m) {
    case HfMode::AmtorArq:
    case HfMode::AmtorStandby:
      return 'A';
    case HfMode::ZmodArq:
    case HfMode::ZmodStandby:
      return 'Z';
    default:
      return 'P';
  }
}

HfMode ArqModeOf(char letter) {
  if (letter == 'A') return HfMode::AmtorArq;
  if (letter == 'Z') return HfMode::ZmodArq;
  return HfMode::PactorArq;
}

bool IsSelcal(const std::string& s) {
  if (s.size() != 4 && s.size() != 7) return false;
  for (char c : s) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void SendHfStatus(Sim& sim, int tnc, const std::string& text) {
  SendFrameToHost(sim, tnc, 'S', '2', '0', text);
}

// Leaves the current mode: every pending HF timer becomes stale.
void SetMode(Tnc& t, HfMode mode) {
  t.hf.mode = mode;
  t.hf.transmitting = false;
  t.hf.stopWhenEmpty = false;
  t.hf.txBuffer.clear();
  t.hf.keying = false;
  t.hf.calling = false;
  t.hf.linked = false;
  t.hf.iss = false;
  t.hf.ending = false;
  t.hf.tries = 0;
  t.hf.received.clear();
  t.hf.fecSelcal.clear();
  t.hf.heard.clear();
  ++t.hf.generation;
}

void EndLinkLater(Sim& sim, int tnc, const std::string& report);

// The TNC leaves its link partner; a partner TNC that was not ending the link too has lost it.
void ReleasePartner(Sim& sim, int tnc) {
  HfState& hf = sim.tncs[tnc].hf;
  if (hf.station >= 0 && hf.station < static_cast<int>(sim.stations.size())) {
    sim.stations[hf.station].hfTnc = -1;
  }
  hf.station = -1;
  int peer = hf.peerTnc;
  hf.peerTnc = -1;
  if (peer < 0 || sim.tncs[peer].hf.peerTnc != tnc) return;
  HfState& far = sim.tncs[peer].hf;
  far.peerTnc = -1;
  if (!far.ending) EndLinkLater(sim, peer, "<LINK FAILED " + far.partner + ">");
}

// The link has ended: back to the standby it came from.
void EndLink(Sim& sim, int tnc, const std::string& report) {
  Tnc& t = sim.tncs[tnc];
  FlushHeard(sim, tnc);
  ReleasePartner(sim, tnc);
  SetMode(t, t.hf.standby == HfMode::Packet ? HfMode::PactorStandby : t.hf.standby);
  SendHfStatus(sim, tnc, report);
}

// The link goes down after the turn-around time; nothing is keyed meanwhile.
void EndLinkLater(Sim& sim, int tnc, const std::string& report) {
  HfState& hf = sim.tncs[tnc].hf;
  hf.ending = true;
  hf.calling = false;
  hf.keying = false;
  uint64_t generation = ++hf.generation;
  Schedule(sim, sim.now + kTurnUs, [tnc, generation, report](Sim& s) {
    if (s.tncs[tnc].hf.generation == generation) EndLink(s, tnc, report);
  });
}

// The partner TNC of `tnc`, when it is linked with it; -1 otherwise.
int PeerOf(const Sim& sim, int tnc) {
  int peer = sim.tncs[tnc].hf.peerTnc;
  return peer >= 0 && sim.tncs[peer].hf.peerTnc == tnc ? peer : -1;
}

void KeyNext(Sim& sim, int tnc, uint64_t generation);
void PartnerTurn(Sim& sim, int tnc);

bool CanKey(const HfState& hf) {
  return (IsKeyboardMode(hf.mode) && hf.transmitting) ||
         (IsArq(hf.mode) && hf.linked && hf.iss && !hf.ending);
}

void StartKeying(Sim& sim, int tnc) {
  HfState& hf = sim.tncs[tnc].hf;
  if (hf.keying || !CanKey(hf) || hf.txBuffer.empty()) return;
  hf.keying = true;
  uint64_t generation = hf.generation;
  Schedule(sim, sim.now + sim.cfg.hfCharUs,
           [tnc, generation](Sim& s) { KeyNext(s, tnc, generation); });
}

// The partner TNC starts sending once the link has turned, unless either end broke in or left.
void PeerTakesOver(Sim& sim, int tnc) {
  int peer = PeerOf(sim, tnc);
  if (peer < 0 || sim.tncs[tnc].hf.iss || sim.tncs[tnc].hf.ending) return;
  HfState& far = sim.tncs[peer].hf;
  if (far.iss || far.ending) return;
  far.iss = true;
  far.received.clear();
  SendFrameToHost(sim, peer, 'I', '2', '1', "");
  StartKeying(sim, peer);
}

// The over passes to the partner once everything typed has been keyed.
void OverToPartner(Sim& sim, int tnc) {
  HfState& hf = sim.tncs[tnc].hf;
  hf.iss = false;
  hf.stopWhenEmpty = false;
  SendFrameToHost(sim, tnc, 'I', '2', '0', "");
  if (int peer = PeerOf(sim, tnc); peer >= 0) FlushHeard(sim, peer);
  uint64_t generation = hf.generation;
  Schedule(sim, sim.now + kTurnUs, [tnc, generation](Sim& s) {
    if (s.tncs[tnc].hf.generation != generation) return;
    if (s.tncs[tnc].hf.peerTnc >= 0) {
      PeerTakesOver(s, tnc);
    } else {
      PartnerTurn(s, tnc);
    }
  });
}

// The partner TNC broke in: this end stops sending and keeps what it has not keyed for its
// next over.
void BrokenIn(Sim& sim, int tnc) {
  HfState& hf = sim.tncs[tnc].hf;
  if (!hf.iss) return;
  ++hf.generation;
  hf.keying = false;
  hf.iss = false;
  hf.stopWhenEmpty = false;
  hf.received.clear();
  if (int peer = PeerOf(sim, tnc); peer >= 0) FlushHeard(sim, peer);
  SendFrameToHost(sim, tnc, 'I', '2', '0', "");
}

// Nothing left to key: a pending "E" takes effect now.
void BufferEmpty(Sim& sim, int tnc) {
  HfState& hf = sim.tncs[tnc].hf;
  if (!hf.stopWhenEmpty) return;
  if (IsKeyboardMode(hf.mode)) {
    hf.transmitting = false;
    hf.stopWhenEmpty = false;
  } else if (IsArq(hf.mode) && hf.linked && hf.iss) {
    OverToPartner(sim, tnc);
  }
}

void KeyNext(Sim& sim, int tnc, uint64_t generation) {
  Tnc& t = sim.tncs[tnc];
  HfState& hf = t.hf;
  if (hf.generation != generation) return;
  hf.keying = false;
  if (!CanKey(hf) || hf.txBuffer.empty()) {
    if (hf.txBuffer.empty()) BufferEmpty(sim, tnc);
    return;
  }
  char c = hf.txBuffer.front();
  hf.txBuffer.erase(0, 1);
  if (t.params["XMITECHO"] == "ON") SendFrameToHost(sim, tnc, 'E', '2', '0', std::string(1, c));
  int peer = PeerOf(sim, tnc);
  if (hf.linked) {
    hf.received += c;
    // The AMTOR over signal passes the turn as soon as it is keyed.
    if (hf.mode == HfMode::AmtorArq && hf.received.size() >= 2 &&
        hf.received.compare(hf.received.size() - 2, 2, "+?") == 0) {
      hf.received.resize(hf.received.size() - 2);
      // The far end shows the signal's "+" only if it had passed it on already.
      if (peer >= 0 && !sim.tncs[peer].hf.heard.empty() && sim.tncs[peer].hf.heard.back() == '+') {
        sim.tncs[peer].hf.heard.pop_back();
      }
      OverToPartner(sim, tnc);
      return;
    }
    if (peer >= 0) {
      Hear(sim, peer, c);
      // The partner TNC has each character already; the last is kept to spot "+?".
      hf.received.erase(0, hf.received.size() - 1);
    }
  } else {
    BroadcastKeyed(sim, tnc, c);
  }
  if (hf.txBuffer.empty()) {
    BufferEmpty(sim, tnc);
    return;
  }
  StartKeying(sim, tnc);
}

// The partner sends its lines at the character rate, then hands the over back (or hangs up).
void PartnerSend(Sim& sim, int tnc, const std::string& text, bool hangUp) {
  HfState& hf = sim.tncs[tnc].hf;
  uint64_t generation = hf.generation;
  int64_t at = sim.now;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\r', start);
    size_t stop = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, stop - start);
    at += static_cast<int64_t>(line.size()) * sim.cfg.hfCharUs;
    Schedule(sim, at, [tnc, generation, line](Sim& s) {
      if (s.tncs[tnc].hf.generation == generation && !s.tncs[tnc].hf.iss) {
        SendFrameToHost(s, tnc, 'D', '2', '0', line);
      }
    });
    start = stop;
  }
  Schedule(sim, at + kTurnUs, [tnc, generation, hangUp](Sim& s) {
    HfState& h = s.tncs[tnc].hf;
    if (h.generation != generation || !h.linked || h.iss) return;
    if (hangUp) {
      EndLink(s, tnc, "<TOR STANDBY>");
      return;
    }
    h.iss = true;
    SendFrameToHost(s, tnc, 'I', '2', '1', "");
    StartKeying(s, tnc);
  });
}

void PartnerTurn(Sim& sim, int tnc) {
  HfState& hf = sim.tncs[tnc].hf;
  if (hf.station < 0) return;
  bool hangUp = false;
  std::string answer = StationAnswer(sim.stations[hf.station], hf.received, hangUp);
  hf.received.clear();
  PartnerSend(sim, tnc, answer, hangUp);
}

// The call from `caller` is answered by TNC `callee`: the caller sends first.
void LinkTncs(Sim& sim, int caller, int callee) {
  Tnc& a = sim.tncs[caller];
  Tnc& b = sim.tncs[callee];
  HfMode standby = b.hf.mode;
  FlushHeard(sim, callee);
  SetMode(b, a.hf.mode);
  b.hf.standby = standby;
  b.hf.linked = true;
  b.hf.peerTnc = caller;
  // An AMTOR link carries SELCALs only; the answering end learns the caller's.
  b.hf.partner = a.hf.mode == HfMode::AmtorArq ? SelcalOf(a.cfg.myCall) : a.cfg.myCall;
  a.hf.calling = false;
  a.hf.linked = true;
  a.hf.iss = true;
  a.hf.peerTnc = callee;
  SendHfStatus(sim, caller, "<LINKED TO " + a.hf.partner + ">");
  SendFrameToHost(sim, caller, 'I', '2', '1', "");
  SendHfStatus(sim, callee, "<LINKED TO " + b.hf.partner + ">");
  SendFrameToHost(sim, callee, 'I', '2', '0', "");
  StartKeying(sim, caller);
}

void CallStep(Sim& sim, int tnc, uint64_t generation) {
  Tnc& t = sim.tncs[tnc];
  HfState& hf = t.hf;
  if (hf.generation != generation || !hf.calling) return;
  int callee = FindAnsweringTnc(sim, tnc, hf.mode, hf.partner);
  if (callee >= 0) {
    LinkTncs(sim, tnc, callee);
    return;
  }
  int found = -1;
  for (size_t i = 0; i < sim.stations.size() && found < 0; ++i) {
    const Station& st = sim.stations[i];
    if (st.link >= 0 || st.hfTnc >= 0) continue;
    bool match = hf.mode == HfMode::AmtorArq ? SelcalOf(st.cfg.call) == hf.partner
                                             : BaseCall(st.cfg.call) == BaseCall(hf.partner);
    if (match) found = static_cast<int>(i);
  }
  if (found < 0) {
    if (++hf.tries > sim.cfg.retries) {
      EndLink(sim, tnc, "<LINK FAILED " + hf.partner + ">");
      return;
    }
    Schedule(sim, sim.now + sim.cfg.hfLinkUs,
             [tnc, generation](Sim& s) { CallStep(s, tnc, generation); });
    return;
  }
  hf.calling = false;
  hf.linked = true;
  hf.iss = true;
  hf.station = found;
  sim.stations[found].hfTnc = tnc;
  sim.stations[found].peer = t.cfg.myCall;
  SendHfStatus(sim, tnc, "<LINKED TO " + hf.partner + ">");
  SendFrameToHost(sim, tnc, 'I', '2', '1', "");
  StartKeying(sim, tnc);
}

std::optional<std::string> Call(Sim& sim, int tnc, HfMode standby, const std::string& arg) {
  Tnc& t = sim.tncs[tnc];
  std::string who = Upper(arg);
  bool ok = standby == HfMode::AmtorStandby ? IsSelcal(who) : IsValidCall(who);
  if (!ok) return std::string("EH?");
  HfMode arq = standby == HfMode::AmtorStandby  ? HfMode::AmtorArq
               : standby == HfMode::ZmodStandby ? HfMode::ZmodArq
                                                : HfMode::PactorArq;
  SetMode(t, arq);
  t.hf.standby = standby;
  t.hf.calling = true;
  t.hf.partner = who;
  uint64_t generation = t.hf.generation;
  Schedule(sim, sim.now + sim.cfg.hfLinkUs,
           [tnc, generation](Sim& s) { CallStep(s, tnc, generation); });
  return std::string();
}

struct ModeWord {
  const char* word;
  HfMode mode;
};

const ModeWord kModeWords[] = {
    {"RTTY", HfMode::Rtty},
    {"ASCII", HfMode::Ascii},
    {"CW", HfMode::Cw},
    {"FEC", HfMode::Fec},
    {"LAMTOR", HfMode::Lamtor},
    {"NAVTEX", HfMode::Navtex},
    {"PTLISTEN", HfMode::PactorListen},
    {"AMTOR", HfMode::AmtorStandby},
    {"PACTOR", HfMode::PactorStandby},
    {"ZMOD", HfMode::ZmodStandby},
    {"TOR", HfMode::TorStandby},
};

}  // namespace

std::optional<std::string> HfCommand(Sim& sim, int tnc, const std::string& verb,
                                     const std::string& arg) {
  const ModeWord* found = nullptr;
  for (const ModeWord& m : kModeWords) {
    if (verb == m.word) found = &m;
  }
  if (!found) return std::nullopt;
  Tnc& t = sim.tncs[tnc];
  if (t.cfg.ports < 2) return std::string("EH?");
  if (PortHasPacketLink(sim, tnc, 2)) return std::string("NOT WHILE CONNECTED");
  if (t.hf.linked || t.hf.calling) return std::string("NOT WHILE LINKED");
  HfMode mode = found->mode;
  bool arqStandby =
      mode == HfMode::AmtorStandby || mode == HfMode::PactorStandby || mode == HfMode::ZmodStandby;
  if (arqStandby && !arg.empty()) return Call(sim, tnc, mode, arg);
  if ((mode == HfMode::Rtty || mode == HfMode::Ascii || mode == HfMode::Cw) && !arg.empty() &&
      ParseInt(arg, -1) < 0) {
    return std::string("EH?");
  }
  if (mode == HfMode::Fec && !arg.empty() && !IsSelcal(Upper(arg))) return std::string("EH?");
  if (!arg.empty() && !IsKeyboardMode(mode)) return std::string("EH?");
  FlushHeard(sim, tnc);
  ReleasePartner(sim, tnc);
  SetMode(t, mode);
  t.hf.standby = mode;
  if (mode == HfMode::Fec && !arg.empty()) {
    t.hf.transmitting = true;
    t.hf.fecSelcal = Upper(arg);
  }
  if (mode == HfMode::Cw) {
    int wpm = arg.empty() ? 0 : ParseInt(arg, 0);
    if (wpm > 0) {
      t.hf.cwSpeed = wpm;
    } else {
      uint64_t generation = t.hf.generation;
      Schedule(sim, sim.now + kCwLockUs, [tnc, generation](Sim& s) {
        if (s.tncs[tnc].hf.generation == generation) HfReportCwSpeed(s, tnc, kCwAutoWpm);
      });
    }
  }
  return std::string();
}

void HfData(Sim& sim, int tnc, const std::string& payload) {
  Tnc& t = sim.tncs[tnc];
  if (IsListenMode(t.hf.mode)) {
    NoteEvent(sim, tnc, "HF text ignored: listen mode does not transmit");
    return;
  }
  t.hf.txBuffer += payload;
  StartKeying(sim, tnc);
}

void HfControlFrame(Sim& sim, int tnc, char letter) {
  Tnc& t = sim.tncs[tnc];
  HfState& hf = t.hf;
  switch (letter) {
    case 'X':
      FlushHeard(sim, tnc);
      ReleasePartner(sim, tnc);
      SetMode(t, HfMode::Packet);
      hf.standby = HfMode::Packet;
      return;
    case 'T':
      if (IsKeyboardMode(hf.mode)) {
        hf.transmitting = true;
        hf.stopWhenEmpty = false;
        StartKeying(sim, tnc);
      } else if (IsArq(hf.mode) && hf.linked && !hf.iss && !hf.ending) {
        // Break-in: a station's unsent answer is dropped, a partner TNC goes to receive.
        ++hf.generation;
        hf.keying = false;
        hf.iss = true;
        if (int peer = PeerOf(sim, tnc); peer >= 0) BrokenIn(sim, peer);
        SendFrameToHost(sim, tnc, 'I', '2', '1', "");
        StartKeying(sim, tnc);
      }
      return;
    case 'E':
      if ((IsKeyboardMode(hf.mode) && hf.transmitting) || (hf.linked && hf.iss && !hf.ending)) {
        hf.stopWhenEmpty = true;
        if (hf.txBuffer.empty() && !hf.keying) BufferEmpty(sim, tnc);
      }
      return;
    case 'R':
      if (IsKeyboardMode(hf.mode)) {
        hf.transmitting = false;
        hf.stopWhenEmpty = false;
      }
      return;
    case 'D':
      if ((hf.linked || hf.calling) && !hf.ending) {
        // Both ends go back to their standby together.
        int peer = PeerOf(sim, tnc);
        EndLinkLater(sim, tnc, "<TOR STANDBY>");
        if (peer >= 0 && !sim.tncs[peer].hf.ending) EndLinkLater(sim, peer, "<TOR STANDBY>");
      }
      return;
    case '?':
      if (hf.linked) {
        char answer = ArqLetter(hf.mode) == 'A' ? 'D' : ArqLetter(hf.mode) == 'Z' ? 'J' : 'H';
        SendBareFrameToHost(sim, tnc, std::string("?0") + answer);
      } else {
        NoteEvent(sim, tnc, "mode question while not linked: no answer");
      }
      return;
    case kCtrlX:
      hf.txBuffer.clear();
      return;
    default:
      // Invert, CW letters, immediate command and data rate: accepted, no visible effect.
      return;
  }
}

void HfReset(Sim& sim, int tnc) {
  Tnc& t = sim.tncs[tnc];
  ReleasePartner(sim, tnc);
  SetMode(t, HfMode::Packet);
  t.hf.standby = HfMode::Packet;
}

std::string HfIncomingLink(Sim& sim, int tnc, const std::string& call, char arq) {
  Tnc& t = sim.tncs[tnc];
  HfMode m = t.hf.mode;
  if (m != HfMode::AmtorStandby && m != HfMode::PactorStandby && m != HfMode::ZmodStandby &&
      m != HfMode::TorStandby) {
    return "the HF port is not in an ARQ standby";
  }
  if (m != HfMode::TorStandby) arq = ArqLetter(m);
  if (arq != 'A' && arq != 'Z') arq = 'P';
  int station = FindStation(sim, call);
  if (station < 0) {
    StationConfig config;
    config.call = Upper(call);
    config.port = 2;
    station = AddStation(sim, config);
  }
  Station& st = sim.stations[station];
  if (st.link >= 0 || st.hfTnc >= 0) return "station " + call + " is busy";
  HfMode standby = m;
  SetMode(t, ArqModeOf(arq));
  t.hf.standby = standby;
  t.hf.linked = true;
  t.hf.iss = false;
  t.hf.station = station;
  t.hf.partner = st.cfg.call;
  st.hfTnc = tnc;
  st.peer = t.cfg.myCall;
  SendHfStatus(sim, tnc, "<LINKED TO " + st.cfg.call + ">");
  SendFrameToHost(sim, tnc, 'I', '2', '0', "");
  std::string greeting = StationGreeting(st);
  if (greeting.empty()) greeting = t.cfg.myCall + " DE " + st.cfg.call + "\r";
  PartnerSend(sim, tnc, greeting, false);
  return "";
}

std::string HfEndLink(Sim& sim, int tnc, bool failed) {
  Tnc& t = sim.tncs[tnc];
  if (!t.hf.linked) return "no HF link";
  std::string partner = t.hf.partner;
  if (int peer = PeerOf(sim, tnc); peer >= 0) {
    // The channel fails, or the link ends, for both ends alike.
    std::string far = sim.tncs[peer].hf.partner;
    t.hf.peerTnc = -1;
    sim.tncs[peer].hf.peerTnc = -1;
    EndLink(sim, peer, failed ? "<LINK FAILED " + far + ">" : "<TOR STANDBY>");
  }
  EndLink(sim, tnc, failed ? "<LINK FAILED " + partner + ">" : "<TOR STANDBY>");
  return "";
}

void HfReportCwSpeed(Sim& sim, int tnc, int wpm) {
  sim.tncs[tnc].hf.cwSpeed = wpm;
  SendFrameToHost(sim, tnc, 'C', '2', '0', "CWS " + std::to_string(wpm));
}

}  // namespace tncsim
