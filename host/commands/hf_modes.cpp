#include "host/commands/hf_modes.h"

#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/screen/screen_layout.h"

namespace vh {

namespace {

void ClearTransmitWindow(Host& host) {
  ClearWindow(host.platform, host.screen.windows, kTransmitWindow);
}

}  // namespace

void ReturnToPacket(Host& host) {
  SendFrame(host, std::string{kFend, 'X', kFend});  // the one-letter frame [X]
  host.link.hfState = kHfPacket;
  host.link.hfLink = false;
  host.link.hfLinkText.clear();
  host.hf.invert = false;
  LeaveHfKeyboard(host);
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

void OnModeRefused(Host& host) {
  ReturnToPacket(host);
}

}  // namespace vh
