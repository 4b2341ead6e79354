#include "host/channels/switch_channel.h"

#include <string>

#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/tnc_hold.h"
#include "host/screen/screen_layout.h"

namespace vh {

namespace {

// Rows of scrollback the redraw prints above the line being filled.
int RedrawRows(const Host& host) {
  const ScreenLayout& l = host.screen.layout;
  const int monitorRows = l.monitorTop == 0 ? 0 : l.monitorBottom - l.monitorTop + 1;
  if (l.hfTop != 0) return l.hfTop - monitorRows - 2;
  return l.statusLine1 - monitorRows - 3;
}

void RedrawReceiveWindow(Host& host, int channel) {
  TextWindows& w = host.screen.windows;
  const Scrollback& sb = host.channels.channels[channel].scrollback;
  LocateInWindow(w, kReceiveWindow, host.screen.layout.receiveTop, 1);
  std::string text;
  for (int i = sb.lineCounter - RedrawRows(host); i <= sb.lineCounter; ++i) {
    text += "\r\n";
    if (i > 0) text += ScrollbackLine(sb, i);
  }
  PrintInWindow(host.platform, w, kReceiveWindow, text);
}

}  // namespace

std::string SelectFrame(const Host& host, int channel) {
  if (channel == 0) return std::string{kFend, 'C', '1', '0', kFend, kFend, 'C', '2', '0', kFend};
  const Channel& c = host.channels.channels[channel];
  std::string frame{kFend, 'C'};
  frame += c.portByte.empty() ? std::string(host.config.UnprotoPort, 1) : c.portByte;
  frame += c.streamByte.empty() ? std::string("0") : c.streamByte;
  frame += kFend;
  return frame;
}

void SwitchChannel(Host& host, int n) {
  const int count = host.channels.connectionCount;
  LinkState& link = host.link;
  int target = n;
  if (n == kNextChannel) target = (link.currentChannel + 1) % (count + 1);
  if (n == kPreviousChannel) target = (count + link.currentChannel) % (count + 1);
  if (target < 0 || target > HfChannel(host.channels)) return;

  HoldTnc(host);
  const bool hfKeyboard = host.transmit.hfKeyboard;
  if (!hfKeyboard) {
    host.channels.channels[link.currentChannel].savedEditLine = host.transmit.line;
    host.transmit.pendingKey = kKeyRedraw;
  }
  link.currentChannel = target;
  if (!hfKeyboard) link.keyboardChannel = target;

  if (!hfKeyboard) ClearWindow(host.platform, host.screen.windows, kTransmitWindow);
  ClearWindow(host.platform, host.screen.windows, kReceiveWindow);
  LinkRedrawStatus(host);
  SendFrame(host, SelectFrame(host, target));
  if (host.config.NewDataBar != 0) ClearActivity(host, target);

  Channel& shown = host.channels.channels[target];
  if (!hfKeyboard) {
    PrintInWindow(host.platform, host.screen.windows, kTransmitWindow, shown.lastSentLine);
    host.transmit.line = shown.savedEditLine;
  }
  RedrawReceiveWindow(host, target);
  ReleaseTnc(host);
}

void StoreScrollback(Host& host, int channel, std::string_view text, HistoryDirection direction) {
  Scrollback& sb = host.channels.channels[channel].scrollback;
  if (channel == MonitorChannel(host.channels)) {
    std::string line(text);
    line += "\r\n";
    StoreText(sb, line);
    HistoryText(host, channel, line, direction);
    return;
  }
  StoreText(sb, text);
  HistoryText(host, channel, text, direction);
}

}  // namespace vh
