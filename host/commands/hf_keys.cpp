#include "host/commands/hf_keys.h"

#include <charconv>

#include "host/commands/hf_entries.h"
#include "host/commands/hf_modes.h"
#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/link_ui.h"
#include "host/link/tnc_hold.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

constexpr int kRtty = 1, kAscii = 2, kCw = 3, kPactorLinked = 12, kZmodLinked = 17;

bool KeysActive(const Host& host) {
  return host.transmit.hfKeyboard && host.link.hfState != kHfPacket;
}

void SendOneLetter(Host& host, char letter) {
  SendFrame(host, std::string{kFend, letter, kFend});
}

// Index 1..n moved on by one, wrapping back to 1.
int NextIndex(int index, int n) {
  return index % n + 1;
}

}  // namespace

std::string StepCwSpeed(const std::string& speed) {
  int w = 0;
  const char* end = speed.data() + speed.size();
  if (std::from_chars(speed.data(), end, w).ec != std::errc{} || w < 0) w = 0;
  if (w == 99) return "0";
  w = w > 29 ? (w / 10) * 10 + 10 : (w / 5) * 5 + 5;
  if (w >= 100) w = 99;
  return std::to_string(w);
}

void HfSpeedKey(Host& host) {
  if (!KeysActive(host)) return;
  HfModeState& hf = host.hf;
  switch (host.link.hfState) {
    case kRtty:
      ReturnToPacket(host);
      hf.rttySpeed = NextIndex(hf.rttySpeed, 10);
      EnterRtty(host);
      break;
    case kAscii:
      ReturnToPacket(host);
      hf.asciiSpeed = NextIndex(hf.asciiSpeed, 10);
      EnterAscii(host);
      break;
    case kCw:
      ReturnToPacket(host);
      host.link.cwSpeedText = StepCwSpeed(host.link.cwSpeedText);
      EnterCw(host);
      break;
    case kPactorLinked:
      ChoosePactorSpeed(host);
      break;
    case kZmodLinked:
      ChooseZmodSpeed(host);
      break;
    default:
      break;
  }
}

void HfShiftKey(Host& host) {
  if (!KeysActive(host)) return;
  HfModeState& hf = host.hf;
  switch (host.link.hfState) {
    case kRtty:
      ReturnToPacket(host);
      hf.rttyShift = NextIndex(hf.rttyShift, 4);
      EnterRtty(host);
      break;
    case kAscii:
      ReturnToPacket(host);
      hf.asciiShift = NextIndex(hf.asciiShift, 4);
      EnterAscii(host);
      break;
    case kCw:
      CwBandwidth(host);
      break;
    default:
      break;
  }
}

void HfInvertKey(Host& host) {
  if (!KeysActive(host)) return;
  const int state = host.link.hfState;
  if (state == kCw) {
    SendOneLetter(host, 'L');
    SendOneLetter(host, 'U');
  } else if (state == kRtty || state == kAscii || (state >= 4 && state <= 8)) {
    SendOneLetter(host, 'I');
    host.hf.invert = !host.hf.invert;
    // Status line 2 shows the inversion; the operator must see it at once.
    LinkRedrawStatus(host);
  }
}

void CwBandwidth(Host& host) {
  InputBoxSpec box;
  box.title = "CW Bandwidth";
  box.note = "10 to 1000 is valid";
  box.prompt = "Bandwidth in Hz:";
  box.width = 5;
  box.maxLength = 5;
  HoldTnc(host);
  const InputResult r = InputBox(host.platform, box);
  ReleaseTnc(host);
  // An empty entry has no bandwidth to send; the TNC would only answer "EH?".
  if (r.cancelled || r.text.empty()) return;
  ReturnToPacket(host);
  SendTncCommand(host, 2, "CWBAND " + r.text);
  EnterCw(host);
}

void ChoosePactorSpeed(Host& host) {
  const int choice =
      HeldMessageBox(host, "Use TAB to select speed for PACTOR", {"Auto", "100 Baud", "200 Baud"});
  if (choice >= 1 && choice <= 3) SendOneLetter(host, static_cast<char>('0' + choice - 1));
}

void ChooseZmodSpeed(Host& host) {
  ChoiceBoxSpec box;
  box.title = "ZMOD Speed";
  box.text = "Select the ZMOD data rate.";
  box.items = {"100", "200", "300", "Auto"};
  box.width = 40;
  box.current = 4;
  box.escapeLeaves = true;
  HoldTnc(host);
  const int choice = ChoiceBox(host.platform, box);
  ReleaseTnc(host);
  // The rates are [1] to [3]; Auto is [0].
  if (choice >= 1 && choice <= 4) SendOneLetter(host, static_cast<char>('0' + choice % 4));
}

}  // namespace vh
