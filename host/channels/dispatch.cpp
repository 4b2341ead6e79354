#include "host/channels/dispatch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "host/agw/agw_links.h"
#include "host/channels/switch_channel.h"
#include "host/commands/capture.h"
#include "host/commands/hf_modes.h"
#include "host/core/host.h"
#include "host/files/binary_transfer.h"
#include "host/history/watch_words.h"
#include "host/line/tnc_line.h"
#include "host/link/command_gate.h"
#include "host/link/frames.h"
#include "host/link/tnc_hold.h"
#include "host/link/translation.h"
#include "host/screen/screen_layout.h"
#include "host/yapp/yapp_transfer.h"
#include "platform/screen/speaker.h"

namespace vh {

namespace {

constexpr std::size_t kEchoWidth = 80;
constexpr std::string_view kFreeBytes = "FREE BYTES";
constexpr std::string_view kTransferMark = "VH2+B";  // opens every binary transfer request
constexpr char kSoh = 1;
constexpr char kBel = 7;

bool HasCapture(const Host& host, int channel) {
  return host.channels.channels[channel].captureFile != 0;
}

std::string WithoutBells(std::string text) {
  std::replace(text.begin(), text.end(), kBel, ' ');
  return text;
}

void PrintReceived(Host& host, int window, std::string_view text) {
  PrintInWindow(host.platform, host.screen.windows, window, text);
}

// A number as the program shows it, like BASIC's VAL: leading blanks, a sign, digits.
long LeadingNumber(std::string_view text) {
  std::string digits(text);
  return std::strtol(digits.c_str(), nullptr, 10);
}

// Whether a command answer comes from the port and stream of the pending connect. Other
// answers (the select frame's empty answer on the command channel, say) must not settle it.
bool AnswersPendingConnect(const LinkState& link, const ReceivedFrame& f) {
  const PendingConnect& p = link.pendingConnect;
  return p.channel >= 0 && f.port == p.port && f.stream == p.stream;
}

// The connect command was answered with an error text: the Channel it reserved is free again,
// and the answer is kept on it as a received line, so the operator sees why.
void RefusedConnect(Host& host, const std::string& text) {
  LinkState& link = host.link;
  const PendingConnect p = link.pendingConnect;
  if (p.stream >= 0 && p.stream < kMapStreams && p.port >= 0 && p.port < kMapPorts) {
    host.channels.channelMap[p.stream][p.port] = 0;
  }
  if (p.channel > 0 && p.channel < kChannelSlots) {
    FreeChannel(host.channels.channels[p.channel]);
    StoreScrollback(host, p.channel, text, HistoryDirection::kStatus);
    if (link.currentChannel == p.channel) PrintReceived(host, kReceiveWindow, text);
  }
  LinkRedrawStatus(host);
  link.pendingConnect = PendingConnect{};
}

void CommandAnswer(Host& host, const ReceivedFrame& f, int channel) {
  LinkState& link = host.link;
  const bool answersConnect = AnswersPendingConnect(link, f);
  if (f.payload.empty()) {
    // The TNC took the connect command; the connect is under way.
    if (answersConnect) link.pendingConnect = PendingConnect{};
    return;
  }
  if (f.payload.starts_with(kFreeBytes)) {
    link.freeBytes = LeadingNumber(std::string_view(f.payload).substr(kFreeBytes.size()));
    if (link.currentChannel != 0) return;
  }
  std::string text = NormaliseLineEnds(f.payload);
  if (HasCapture(host, channel)) AppendToCapture(host, channel, text);
  if (f.payload.starts_with("CWS")) {
    std::string speed = f.payload.size() > 4 ? f.payload.substr(4) : std::string();
    while (!speed.empty() && (speed.back() == '\r' || speed.back() == '\n'))
      speed.pop_back();
    link.cwSpeedText = speed;
    LinkRedrawStatus(host);
  }
  if (link.currentChannel == 0) PrintReceived(host, kReceiveWindow, text);
  if (UpperText(text).find("NOT WHILE") != std::string::npos) {
    OnModeRefused(host);
  } else if (answersConnect) {
    if (text.empty() || text.back() != '\n') text += "\r\n";
    RefusedConnect(host, text);
  }
  if (channel == 0) StoreScrollback(host, 0, text);
}

void Data(Host& host, const ReceivedFrame& f, int channel) {
  if (f.payload.empty()) return;
  // YAPP's bytes are its own from the first: they are neither text nor the binary transfer's.
  if (YappTakesData(host, channel, f.payload)) return;
  TransferState& t = host.transfers;
  std::string payload = f.payload;
  // A client's link carries the client's bytes: a leading SOH is no transfer of ours.
  if (payload[0] == kSoh && !AgwOwnsChannel(host, channel)) {
    const std::string_view message = std::string_view(payload).substr(1);
    if (channel == t.sendingChannel) {
      BinarySenderStep(host, message);
    } else if (channel == t.receivingChannel ||
               message.substr(0, kTransferMark.size()) == kTransferMark) {
      BinaryReceiverStep(host, channel, message);
    }
    return;
  }
  // Text typed at the far end during a transfer comes with a leading 0 byte.
  if (channel == t.receivingChannel) payload.erase(0, 1);
  if (host.config.RecvTranslate != 0) Translate(payload, host.translation.receive);

  const bool lone0 = payload == std::string(1, '\0');
  const bool hfChannel = channel == HfChannel(host.channels);
  if (!(hfChannel && !payload.empty() && payload[0] == '\0')) {
    payload = NormaliseLineEnds(payload);
    if (hfChannel) {
      if (host.screen.layout.hfTop != 0) PrintReceived(host, kHfWindow, payload);
      StoreScrollback(host, channel, WithoutBells(payload));
    } else {
      StoreScrollback(host, channel, WithoutBells(payload));
      if (host.config.BellFlags & 1) PlayTone(host.platform, 4);
    }
    if (!AgwOwnsChannel(host, channel)) WatchReceived(host, channel, payload);
    if (channel == host.link.currentChannel) {
      PrintReceived(host, kReceiveWindow, payload);
    } else {
      if (host.config.NewDataBar != 0) MarkActivity(host, channel);
      ShowDataArrived(host, channel);
    }
  }
  if (lone0) return;
  if (channel == t.printingChannel) PrintLive(host, payload);
  if (HasCapture(host, channel)) AppendToCapture(host, channel, payload);
}

void Echo(Host& host, const ReceivedFrame& f) {
  std::string& echo = host.link.echoLine;
  if (echo.empty() || f.payload.empty()) echo.assign(kEchoWidth, ' ');
  echo += f.payload;
  if (echo.size() > kEchoWidth) echo.erase(0, echo.size() - kEchoWidth);
  DrawEchoLine(host);
  const int hf = HfChannel(host.channels);
  if (HasCapture(host, hf)) AppendToCapture(host, hf, f.payload == "\r" ? "\r\n" : f.payload);
}

// The direction of an HF link: stream "0" the TNC now receives, "1" it now sends.
void LinkDirection(Host& host, const ReceivedFrame& f) {
  if (f.port != 2) return;
  const bool sends = f.streamByte == '1';
  if (!sends && f.streamByte != '0') return;
  int& state = host.link.hfState;
  if (state < 10) {
    state = sends ? 7 : 8;
  } else if (state <= 14) {
    state = sends ? 13 : 12;
  } else if (state > 15) {
    state = sends ? 18 : 17;
  }
  LinkRedrawStatus(host);
}

void Monitored(Host& host, const ReceivedFrame& f, int channel) {
  if (host.config.BellFlags & 2) PlayTone(host.platform, 5);
  std::string payload = f.payload;
  if (host.config.RecvTranslate != 0) Translate(payload, host.translation.receive);
  const std::string text = "(P" + std::string(1, f.portByte) + ") " + NormaliseLineEnds(payload);
  const int owner = channel == HfChannel(host.channels) ? 0 : channel;
  if (HasCapture(host, owner)) AppendToCapture(host, owner, text + "\r\n");
  StoreScrollback(host, MonitorChannel(host.channels), text);
  WatchReceived(host, MonitorChannel(host.channels), text);
  if (host.transfers.printingChannel == 0) PrintLive(host, text + "\r\n");
  if (host.screen.layout.monitorTop != 0) {
    const int colours = static_cast<std::uint16_t>(host.config.MonitorColors);
    int attr = colours & 0xFF;
    if (f.port == 2) attr = (colours >> 8) != 0 ? (colours >> 8) : 7;
    SetWindowColour(host.screen.windows, kMonitorWindow, static_cast<std::uint8_t>(attr));
    PrintReceived(host, kMonitorWindow, text);
    if (text.empty() || text.back() != '\n') PrintReceived(host, kMonitorWindow, "\r\n");
  }
}

}  // namespace

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

void ConnectTones(Host& host) {
  if (host.config.ConnectAlarm == 0) return;
  for (int i = 0; i < 4; ++i)
    PlayTone(host.platform, 6);
}

void DispatchFrame(Host& host, const ReceivedFrame& frame, int channel) {
  // The AGW clients see what the TNC reports before the terminal acts on it.
  // The answers the line watch awaits as the TNC's line comes back are its own.
  if (LineFrameReceived(host, frame)) return;
  if (AgwFrameReceived(host, frame, channel)) return;
  // The rest of the command answers are the terminal's.
  if (frame.type == 'C') TerminalCommandAnswered(host);
  switch (frame.type) {
    case 'C':
      CommandAnswer(host, frame, channel);
      break;
    case 'D':
      Data(host, frame, channel);
      break;
    case 'E':
      Echo(host, frame);
      break;
    case 'I':
      LinkDirection(host, frame);
      break;
    case 'M':
      Monitored(host, frame, channel);
      break;
    case 'S':
      DispatchLinkStatus(host, frame, channel);
      break;
    case 'R':
      HeldNotice(host, " CONNECT REQUEST: | " + frame.payload);
      break;
    case 'T':
      SendTncCommand(host, 1, "TRACE OFF");
      for (int i = 0; i < 4; ++i)
        PlayTone(host.platform, 6);
      HeldNotice(host, "Receiving TRACE packets. TRACE mode not supported, turning it off!");
      break;
    default:
      break;  // a frame type the program has no use for
  }
}

}  // namespace vh
