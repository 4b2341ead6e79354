#include "host/commands/typed_lines.h"

#include "host/agw/agw_links.h"
#include "host/commands/capture.h"
#include "host/core/host.h"
#include "host/history/history_store.h"
#include "host/line/tnc_line.h"
#include "host/link/frames.h"
#include "host/link/tnc_hold.h"
#include "host/link/translation.h"
#include "host/screen/screen_layout.h"
#include "host/yapp/yapp_transfer.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

constexpr const char* kConnectRefusal =
    " Can't connect that way: | 1) You must use F1, F2 or the Menu to connect. | 2) You can't "
    "connect to the Command Channel.";
constexpr const char* kModeRefusal = " Please use the MENU to enter that mode.";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Shows the sent line in the transmit window, from the window's last line.
void EchoSent(Host& host, const std::string& shown, bool endOfLine) {
  TextWindows& windows = host.screen.windows;
  LocateInWindow(windows, kTransmitWindow, host.screen.layout.rows, 1);
  PrintInWindow(host.platform, windows, kTransmitWindow, shown + "\n");
  if (!endOfLine) PrintInWindow(host.platform, windows, kTransmitWindow, "\r");
}

void Finish(Host& host, int channel, const std::string& typed, const std::string& shown,
            const std::string& frame, bool endOfLine) {
  EchoSent(host, shown, endOfLine);
  HistorySentLine(host, channel, shown);
  // The line as typed, so that recalling it sends the same again.
  host.channels.channels[channel].lastSentLine = typed;
  SendFrame(host, frame);
  host.transmit.line.clear();
  host.transmit.pendingKey = kKeyRedraw;
}

void SendCommandLine(Host& host, const std::string& line) {
  const std::string upper = Upper(line);
  if (IsConnectCommand(upper)) {
    PassingNotice(host, kConnectRefusal, host.config.MessageDelay);
    host.transmit.pendingKey = kKeyRedraw;
    return;
  }
  if (IsRefusedModeWord(upper)) {
    PassingNotice(host, kModeRefusal, host.config.MessageDelay);
    EchoSent(host, line, true);
    host.transmit.line.clear();
    host.transmit.pendingKey = kKeyRedraw;
    return;
  }
  std::string text = line;
  if (host.config.CmdsTranslate != 0) Translate(text, host.translation.transmit);
  const char port = host.transmit.commandPort == 2 ? '2' : '1';
  const std::string frame = std::string{kFend, 'C', port, '0'} + EscapeFrameData(text) + kFend;
  Finish(host, 0, line, text, frame, true);
}

}  // namespace

bool IsConnectCommand(std::string_view upper) {
  return StartsWith(upper, "C ") || StartsWith(upper, "CONNECT ");
}

bool IsRefusedModeWord(std::string_view u) {
  if (u.empty()) return false;
  switch (u[0]) {
    case 'C':
      return StartsWith(u, "CONV") || u == "CW";
    case 'A':
      return StartsWith(u, "AM") || StartsWith(u, "A ") || StartsWith(u, "ASCI") || u == "A" ||
             u == "ASC" || u == "AS";
    case 'R':
      return StartsWith(u, "R ") || StartsWith(u, "RTT") || u == "R";
    case 'K':
      return u == "K";
    case 'N':
      return StartsWith(u, "NAVT") || u == "NAV" || u == "NA" || u == "N";
    case 'L':
      return StartsWith(u, "LA") || u == "L";
    case 'F':
      return StartsWith(u, "FE") || StartsWith(u, "F ") || u == "F";
    case 'Z':
      return StartsWith(u, "ZMOD");
    default:
      return false;
  }
}

void SendLine(Host& host, int channel, const std::string& line, bool endOfLine) {
  // The line stays on the transmit row while the TNC's line is down: nothing typed is lost.
  if (LineRefusesSend(host)) return;
  if (channel == 0) {
    SendCommandLine(host, line);
    return;
  }
  // The line stays on the transmit row: nothing typed is lost.
  if (AgwRefusesTerminalSend(host, channel) || YappRefusesSend(host, channel)) return;
  std::string text = line;
  if (host.config.XmitTranslate != 0) Translate(text, host.translation.transmit);
  const Channel& ch = host.channels.channels[channel];
  if (!text.empty() && ch.captureFile != 0)
    AppendToCapture(host, channel, text + "\r\n", CaptureWriter::kTypedLine);

  std::string frame{kFend, 'D'};
  if (ch.status == kChannelConnected && !ch.portByte.empty()) {
    frame += ch.portByte + ch.streamByte;
    if (host.transfers.sendingChannel == host.link.keyboardChannel) frame += '\0';
    frame += EscapeFrameData(text);
    if (endOfLine) frame += '\r';
  } else {
    // Unproto; an HF mode has port 2, so the text goes out on port 1 meanwhile.
    const char port =
        host.link.hfState != kHfPacket || host.config.UnprotoPort[0] != '2' ? '1' : '2';
    frame += std::string{port, '0'} + EscapeFrameData(text);
  }
  frame += kFend;
  Finish(host, channel, line, text, frame, endOfLine);
}

}  // namespace vh
