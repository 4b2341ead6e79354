#include "host/commands/hf_modes.h"

#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/tnc_hold.h"
#include "host/screen/screen_layout.h"

namespace vh {

namespace {

constexpr int kAmtorStandby = 6, kAmtorSending = 7, kAmtorReceiving = 8;
constexpr int kPactorReceiving = 12, kPactorSending = 13, kZmodReceiving = 17, kZmodSending = 18;
// The firmware number of a ZEV whose version was not recognised.
constexpr int kUnknownZev = 50;
constexpr char kDumpBuffer = 24;

void ClearTransmitWindow(Host& host) {
  ClearWindow(host.platform, host.screen.windows, kTransmitWindow);
}

void SendOneLetter(Host& host, char letter) {
  SendFrame(host, std::string{kFend, letter, kFend});
}

// Text keyed as data on the HF channel: port 2, stream 0.
void SendHfData(Host& host, std::string_view text) {
  SendFrame(host, std::string{kFend, 'D', '2', '0'} + EscapeFrameData(text) + kFend);
}

// The states Home and End act in: the keyboard modes, FEC and the ARQ standbys.
bool CanStartSending(int state) {
  return (state >= 1 && state <= 4) || state == kAmtorStandby || state == 14 || state == 19 ||
         state == 20;
}

bool IsLinkState(int state) {
  return state == kAmtorSending || state == kAmtorReceiving || state == kPactorReceiving ||
         state == kPactorSending || state == kZmodReceiving || state == kZmodSending;
}

bool HfChannelFree(const Host& host) {
  return host.channels.channels[HfChannel(host.channels)].status == kChannelFree;
}

// F3 on firmware 50: the AMTOR link is ended by leaving the mode and entering AMTOR standby
// again, after a pause that is longer when this station was receiving.
void LeaveAmtorLink(Host& host) {
  const int state = host.link.hfState;
  ReturnToPacket(host);
  WaitTicks(host.platform, state == kAmtorSending ? 25 : 45);
  SendTncCommand(host, 2, "AMTOR");
  host.link.hfState = kAmtorStandby;
  host.link.hfLinkText.clear();
  EnterHfKeyboard(host);
  const int hf = HfChannel(host.channels);
  host.channels.channels[hf].status = kChannelFree;
  host.link.keyboardChannel = hf;
}

}  // namespace

void ReturnToPacket(Host& host) {
  SendFrame(host, std::string{kFend, 'X', kFend});  // the one-letter frame [X]
  host.link.hfState = kHfPacket;
  host.link.hfLink = false;
  host.link.hfLinkText.clear();
  host.hf.invert = false;
  // Outside HF keyboard mode the transmit line is the shown Channel's and stays as it is.
  if (host.transmit.hfKeyboard) LeaveHfKeyboard(host);
  host.link.keyboardChannel = host.link.currentChannel;
  LinkRedrawStatus(host);
  WaitTicks(host.platform, 6);
}

void EnterHfKeyboard(Host& host) {
  ClearTransmitWindow(host);
  host.transmit.hfKeyboard = true;
  host.channels.channels[host.link.currentChannel].savedEditLine = host.transmit.line;
  host.transmit.line = host.transmit.hfSavedLine;
  host.transmit.pendingKey = kKeyRedraw;
  host.link.keyboardChannel = HfChannel(host.channels);
  LinkRedrawStatus(host);
}

void LeaveHfKeyboard(Host& host) {
  host.transmit.hfKeyboard = false;
  host.link.keyboardChannel = host.link.currentChannel;
  ClearTransmitWindow(host);
  Channel& current = host.channels.channels[host.link.currentChannel];
  const ScreenLayout& layout = host.screen.layout;
  LocateInWindow(host.screen.windows, kTransmitWindow, layout.rows - 1, 1);
  PrintInWindow(host.platform, host.screen.windows, kTransmitWindow, current.lastSentLine);
  host.transmit.hfSavedLine = host.transmit.line;
  host.transmit.line = current.savedEditLine;
  host.transmit.pendingKey = kKeyRedraw;
  LinkRedrawStatus(host);
}

void HfTransmit(Host& host) {
  LinkState& link = host.link;
  if (!CanStartSending(link.hfState)) return;
  if (!host.transmit.hfKeyboard) EnterHfKeyboard(host);
  SendOneLetter(host, 'T');
  link.hfLink = true;
  link.hfLinkText = "Transmit";
  LinkRedrawStatus(host);
}

void HfReceive(Host& host) {
  LinkState& link = host.link;
  if (!link.hfLink || !CanStartSending(link.hfState)) return;
  SendOneLetter(host, 'E');
  link.hfLink = false;
  link.hfLinkText = link.hfState > 4 ? "Finish Sending Buffer..." : "Receive";
  LinkRedrawStatus(host);
}

void HfReceiveNow(Host& host) {
  LinkState& link = host.link;
  if (link.hfState == kHfPacket || !HfChannelFree(host)) return;
  SendOneLetter(host, 'R');
  // From the PACTOR states on only the frame goes out.
  if (link.hfState >= 10) return;
  link.hfLink = false;
  link.hfLinkText = link.hfState <= 4 ? "Receive" : "Returning to Stby";
  LinkRedrawStatus(host);
}

void HfDisconnect(Host& host) {
  const int firmware = host.config.TncModel;
  const int state = host.link.hfState;
  if (firmware == kUnknownZev) {
    if (state == kAmtorSending || state == kAmtorReceiving) {
      if (HfChannelFree(host)) {
        HeldNotice(host, " Not Linked ");
      } else {
        LeaveAmtorLink(host);
      }
    }
  } else if (firmware > kUnknownZev) {
    if (IsLinkState(state)) {
      SendOneLetter(host, 'D');
      host.link.hfLinkText = "Disconnecting";
    } else {
      ReturnToPacket(host);
    }
  }
  LinkRedrawStatus(host);
}

void HfChangeOver(Host& host) {
  switch (host.link.hfState) {
    case kAmtorSending:
      SendHfData(host, "+?");  // the AMTOR over signal
      break;
    case kAmtorReceiving:
    case kPactorReceiving:
    case kZmodReceiving:
      SendOneLetter(host, 'T');
      break;
    case kPactorSending:
    case kZmodSending:
      SendOneLetter(host, 'E');
      break;
    default:
      break;
  }
}

void HfImmediateCommand(Host& host) {
  if (host.config.TncModel > kUnknownZev) SendOneLetter(host, 'A');
}

void HfDumpBuffer(Host& host) {
  if (HeldMessageBox(host, "Dump the Buffer?", {"Yes", "No", ""}) != 1) return;
  SendOneLetter(host, kDumpBuffer);
  TransmitState& t = host.transmit;
  t.line.clear();
  t.hfKeyedLine.clear();
  ClearTransmitWindow(host);
  t.pendingKey = kKeyRedraw;
}

void HfQueryWru(Host& host) {
  if (host.transmit.hfKeyboard && host.link.hfState == kAmtorSending) SendHfData(host, "$");
}

void OnModeRefused(Host& host) {
  ReturnToPacket(host);
}

}  // namespace vh
