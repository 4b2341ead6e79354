/*
 * Decides who on the shared HF channel receives what. An ARQ call goes to the first other TNC in
 * list order that fits, while keyed text passes one character at a time through a listener test
 * into each hearer's buffer. That buffer empties to the host on a CR, at the length limit, or when
 * no newer character has come in time.
 */
#include "tools/tncsim/hf_air.h"

#include <cctype>

#include "tools/tncsim/engine.h"
#include "tools/tncsim/text.h"

namespace tncsim {

namespace {

// A receiver passes a line on at this length even without a CR.
constexpr size_t kMaxHeard = 256;

HfMode StandbyOf(HfMode arq) {
  if (arq == HfMode::AmtorArq) return HfMode::AmtorStandby;
  if (arq == HfMode::ZmodArq) return HfMode::ZmodStandby;
  return HfMode::PactorStandby;
}

// Whether `listener` copies what `sender` keys in its keyboard mode.
bool Hears(const Tnc& listener, const Tnc& sender) {
  const HfState& l = listener.hf;
  const HfState& s = sender.hf;
  switch (s.mode) {
    case HfMode::Rtty:
    case HfMode::Ascii:
    case HfMode::Cw:
      return l.mode == s.mode && !l.transmitting;
    case HfMode::Fec:
      if (l.mode == HfMode::Navtex) return s.fecSelcal.empty();
      return l.mode == HfMode::Fec && !l.transmitting &&
             (s.fecSelcal.empty() || s.fecSelcal == SelcalOf(listener.cfg.myCall));
    default:
      return false;
  }
}

}  // namespace

int FindAnsweringTnc(const Sim& sim, int caller, HfMode arq, const std::string& partner) {
  HfMode standby = StandbyOf(arq);
  for (size_t i = 0; i < sim.tncs.size(); ++i) {
    const Tnc& t = sim.tncs[i];
    if (static_cast<int>(i) == caller) continue;
    if (t.hf.mode != standby && t.hf.mode != HfMode::TorStandby) continue;
    bool match = arq == HfMode::AmtorArq ? SelcalOf(t.cfg.myCall) == partner
                                         : BaseCall(t.cfg.myCall) == BaseCall(partner);
    if (match) return static_cast<int>(i);
  }
  return -1;
}

void BroadcastKeyed(Sim& sim, int tnc, char c) {
  for (size_t i = 0; i < sim.tncs.size(); ++i) {
    if (static_cast<int>(i) != tnc && Hears(sim.tncs[i], sim.tncs[tnc])) {
      Hear(sim, static_cast<int>(i), c);
    }
  }
}

void Hear(Sim& sim, int tnc, char c) {
  HfState& hf = sim.tncs[tnc].hf;
  hf.heard += c;
  // The count marks this character as the newest. With hfCharUs at 100000 the timer below fires
  // after 150000 microseconds; if another character came meanwhile, heardSeq has moved on and only
  // the later timer may flush.
  uint64_t seq = ++hf.heardSeq;
  if (c == '\r' || hf.heard.size() >= kMaxHeard) {
    FlushHeard(sim, tnc);
    return;
  }
  // The next character of a steady transmission comes one character time later.
  Schedule(sim, sim.now + sim.cfg.hfCharUs * 3 / 2, [tnc, seq](Sim& s) {
    if (s.tncs[tnc].hf.heardSeq == seq) FlushHeard(s, tnc);
  });
}

void FlushHeard(Sim& sim, int tnc) {
  HfState& hf = sim.tncs[tnc].hf;
  if (hf.heard.empty()) return;
  // Taking the text out first leaves the buffer empty, so a timer still pending after a CR finds
  // nothing and sends no second frame.
  std::string text;
  text.swap(hf.heard);
  SendFrameToHost(sim, tnc, 'D', '2', '0', text);
}

std::string SelcalOf(const std::string& call) {
  std::string letters;
  for (char c : Upper(call)) {
    if (std::isalpha(static_cast<unsigned char>(c))) letters += c;
  }
  if (letters.empty()) return "XXXX";
  // N0CALL has the letters NCALL and gives NALL; AB1C has only ABC and is padded to ABCX.
  std::string selcal = letters.substr(0, 1);
  selcal += letters.size() > 3 ? letters.substr(letters.size() - 3) : letters.substr(1);
  while (selcal.size() < 4)
    selcal += 'X';
  return selcal;
}

}  // namespace tncsim
