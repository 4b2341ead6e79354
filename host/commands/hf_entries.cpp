#include "host/commands/hf_entries.h"

#include "host/channels/dispatch.h"
#include "host/commands/hf_modes.h"
#include "host/core/host.h"
#include "host/link/frame_splitter.h"
#include "host/link/frames.h"
#include "host/link/link_trace.h"
#include "host/link/serial_port.h"
#include "host/link/tnc_hold.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

constexpr int kRtty = 1, kAscii = 2, kCw = 3, kFec = 4, kLamtor = 5, kAmtorStandby = 6, kNavtex = 9,
              kPactorListen = 11, kPactorStandby = 14, kZmodStandby = 19, kTorStandby = 20;
constexpr int kAnswerTicks = 9;
constexpr int kAnswerBytes = 1000;

std::string Trimmed(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// A choice by its index; an index the table does not have (a damaged configuration) counts
// as the first entry.
template <std::size_t N>
std::string Named(const std::array<const char*, N>& names, int index) {
  return index >= 1 && index < static_cast<int>(N) ? names[index] : names[1];
}

// The state is set and the status lines show it; the modes with typing show `linkText` and
// move the keyboard to the HF channel.
void Entered(Host& host, int state, bool keyboard, const char* linkText = "Receive") {
  LinkState& link = host.link;
  link.hfState = state;
  if (keyboard) {
    link.hfLinkText = linkText;
    link.keyboardChannel = HfChannel(host.channels);
    host.transmit.pendingKey = kKeyRedraw;
    // Entering twice would store HF keyboard mode's own line as the Channel's.
    if (!host.transmit.hfKeyboard) EnterHfKeyboard(host);
  }
  LinkRedrawStatus(host);
}

void EnterKeyedMode(Host& host, const char* word, int shift, int speed, int state) {
  SendTncCommand(host, 2, std::string("SHIFT ") + Named(kHfShiftNames, shift));
  const std::string speedName = Named(kHfSpeedNames, speed);
  SendTncCommand(host, 2, speedName == "DFT" ? std::string(word) : word + (" " + speedName));
  Entered(host, state, true);
}

void EnterPlainMode(Host& host, const char* word, int state, bool keyboard) {
  SendTncCommand(host, 2, word);
  Entered(host, state, keyboard);
}

}  // namespace

void EnterRtty(Host& host) {
  EnterKeyedMode(host, "RTTY", host.hf.rttyShift, host.hf.rttySpeed, kRtty);
}

void EnterAscii(Host& host) {
  EnterKeyedMode(host, "ASCII", host.hf.asciiShift, host.hf.asciiSpeed, kAscii);
}

void EnterCw(Host& host) {
  const std::string speed = Trimmed(host.link.cwSpeedText);
  // Without a speed the TNC finds the other station's speed itself.
  SendTncCommand(host, 2, speed.empty() || speed == "0" ? std::string("CW") : "CW " + speed);
  Entered(host, kCw, true);
}

void EnterLamtor(Host& host) {
  EnterPlainMode(host, "LAMTOR", kLamtor, false);
}

void EnterAmtorStandby(Host& host) {
  EnterPlainMode(host, "AMTOR", kAmtorStandby, true);
}

void EnterNavtex(Host& host) {
  EnterPlainMode(host, "NAVTEX", kNavtex, false);
}

void EnterPactorListen(Host& host) {
  EnterPlainMode(host, "PTLISTEN", kPactorListen, false);
}

void EnterPactorStandby(Host& host) {
  EnterPlainMode(host, "PACTOR", kPactorStandby, true);
}

void EnterZmodStandby(Host& host) {
  EnterPlainMode(host, "ZMOD", kZmodStandby, true);
}

void EnterTorStandby(Host& host) {
  host.hf.torStandby = true;
  EnterPlainMode(host, "TOR", kTorStandby, true);
}

void EnterFec(Host& host) {
  InputBoxSpec box;
  box.title = "Enter AMTOR FEC";
  box.prompt = "Just Press ENTER or type in a SELCAL";
  box.width = 9;
  box.maxLength = 9;
  HoldTnc(host);
  const InputResult r = InputBox(host.platform, box);
  ReleaseTnc(host);
  if (r.cancelled) return;

  const std::string selcal = Trimmed(r.text);
  // With a SELCAL the TNC starts sending at once.
  const bool sending = !selcal.empty();
  const char* linkText = sending ? "Transmit" : "Receive";
  host.link.hfLink = sending;
  host.link.hfLinkText = linkText;
  SendTncCommand(host, 2, sending ? "FEC " + selcal : std::string("FEC"));
  if (AnswerRefused(TakeHfAnswer(host))) {
    HeldNotice(host, "Improperly formed SELCAL - See ZEV manual");
    ReturnToPacket(host);
    return;
  }
  Entered(host, kFec, true, linkText);
}

std::string TakeHfAnswer(Host& host) {
  const int port = host.serial.openPort;
  const bool held = port != 0 && !host.serial.rtsRaised;
  ReleaseTnc(host);
  WaitTicks(host.platform, kAnswerTicks);
  const std::string answer = port != 0 ? SerialRead(host, port, kAnswerBytes) : std::string();
  if (host.trace.on) TraceReceived(host, answer);
  if (held) HoldTnc(host);
  // Read past the splitter, the bytes would be lost to it: a frame for another Channel, a
  // link message, or the rest of a frame cut at the read's end.
  AppendReceived(host.splitter, answer);
  return answer;
}

bool AnswerRefused(const std::string& answer) {
  return UpperText(answer).find("EH?") != std::string::npos;
}

}  // namespace vh
