#include "host/screen/status_lines.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "host/core/host.h"
#include "host/history/watch_words.h"
#include "host/screen/screen_layout.h"
#include "host/yapp/yapp_transfer.h"
#include "platform/screen/screen.h"

namespace vh {

namespace {

constexpr int kLineWidth = kScreenCols;
constexpr std::size_t kStatusTextWidth = 40;
constexpr int kHfAreaEnd = 60;                 // the HF items end before "Keyb:" at column 63
constexpr std::uint8_t kDataArrivedAttr = 79;  // white on red

constexpr std::string_view kPacketHelp = "F10 Help   ALT Menu   Pg UP-DN Chg Channel";

// Writes `text` over `line` from 1-based column `col`, cut at the line's end.
void Put(std::string& line, int col, std::string_view text) {
  if (col < 1) {
    const std::size_t skipped = static_cast<std::size_t>(1 - col);
    if (skipped >= text.size()) return;
    text.remove_prefix(skipped);
    col = 1;
  }
  if (col > kLineWidth) return;
  text = text.substr(0, static_cast<std::size_t>(kLineWidth - col + 1));
  std::copy(text.begin(), text.end(), line.begin() + (col - 1));
}

std::string Counters(std::string_view label, long done, long left) {
  return std::string(label) + SignedNumber(done) + " Left:" + SignedNumber(left);
}

// The Channel's record; null for a number outside the tables.
const Channel* ChannelAt(const Host& host, int n) {
  if (n < 0 || n >= kChannelSlots) return nullptr;
  return &host.channels.channels[n];
}

std::uint8_t StatusAttr(const Host& host) {
  return static_cast<std::uint8_t>(host.config.StatusColor & 0xFF);
}

// A text the way a number typed into it reads: leading blanks, then digits; 0 without any.
long LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  long n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    n = n * 10 + (text[i] - '0');
  return n;
}

std::string Trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ')
    ++begin;
  while (end > begin && text[end - 1] == ' ')
    --end;
  return std::string(text.substr(begin, end - begin));
}

// Entry `index` (from 1) of a choice list; "" outside it.
const char* Choice(const char* const* names, std::size_t count, int index) {
  return index >= 1 && static_cast<std::size_t>(index) < count ? names[index] : "";
}

// The speed, shift and link items of an HF state on status line 2.
void PutHfItems(const Host& host, std::string& line) {
  const int state = host.link.hfState;
  const bool keyedMode = state >= 1 && state <= 3;  // RTTY, ASCII, CW
  const int areaStart = keyedMode ? 26 : 12;
  std::fill(line.begin() + (areaStart - 1), line.begin() + kHfAreaEnd, ' ');
  const std::string& linkText = host.link.hfLinkText;
  if (!linkText.empty()) {
    const int col = keyedMode ? 26 : 19;
    Put(line, col, std::string_view(linkText).substr(0, kHfAreaEnd - col + 1));
  }
  if (state == 1 || state == 2) {
    const bool rtty = state == 1;
    const int speed = rtty ? host.hf.rttySpeed : host.hf.asciiSpeed;
    const int shift = rtty ? host.hf.rttyShift : host.hf.asciiShift;
    Put(line, 12, std::string("Sp:") + Choice(kHfSpeedNames.data(), kHfSpeedNames.size(), speed));
    Put(line, 19, std::string("Sh:") + Choice(kHfShiftNames.data(), kHfShiftNames.size(), shift));
  } else if (state == 3) {
    const std::string& cw = host.link.cwSpeedText;
    Put(line, 12, LeadingNumber(cw) > 0 ? "Sp:" + Trimmed(cw) : std::string("Sp:DFT"));
    Put(line, 19, "      ");
  }
}

void DrawActivityLine(Host& host) {
  const int row = host.screen.layout.activityRow;
  if (row <= 0 || host.platform.screen == nullptr) return;
  if (host.screen.activityLine.size() != kLineWidth)
    host.screen.activityLine = ActivityLineTemplate();
  PrintAt(host.platform, host.screen.activityLine, row, 1, StatusAttr(host));
}

// Writes the last digit of the Channel, or a blank, into its activity cell.
void SetActivityCell(Host& host, int channel, char mark) {
  if (channel < 0) return;
  const int col = ActivityCellColumn(channel);
  if (col > kLineWidth) return;
  std::string& line = host.screen.activityLine;
  if (line.size() != kLineWidth) line = ActivityLineTemplate();
  line[col - 1] = mark;
  DrawActivityLine(host);
}

}  // namespace

std::string StatusLine1Text(const Host& host) {
  std::string line(kLineWidth, ' ');
  const int current = host.link.currentChannel;
  const Channel* ch = ChannelAt(host, current);
  if (current == 0) {
    constexpr std::string_view kCommandChannel = "Command Channel P";
    Put(line, 1, kCommandChannel);
    Put(line, static_cast<int>(kCommandChannel.size()) + 1,
        std::to_string(host.transmit.commandPort));
  } else {
    Put(line, 1, "Channel:   Port:   Stream:");
    Put(line, 9, std::to_string(current));
    if (ch != nullptr) {
      Put(line, 17, std::string_view(ch->portByte).substr(0, 1));
      Put(line, 27, std::string_view(ch->streamByte).substr(0, 1));
    }
  }

  const TransferState& t = host.transfers;
  if (ch != nullptr && ch->status != kChannelFree) {
    if (t.uploadChannel == current) {
      Put(line, 31, Counters("SND ASC  Sent:", t.uploadSent, t.uploadLeft));
    } else if (t.sendingChannel == current) {
      Put(line, 31, Counters("SND BIN  Sent:", t.sendSent, t.sendLeft));
    } else if (t.receivingChannel == current) {
      Put(line, 31, Counters("RCV BIN  Rcvd:", t.received, t.receiveLeft));
    } else if (const YappChannel& y = host.yapp.channels[static_cast<std::size_t>(current)];
               y.role != YappRole::kNone) {
      const bool send = y.role == YappRole::kSend;
      Put(line, 31,
          Counters(send ? "SND YAPP Sent:" : "RCV YAPP Rcvd:", static_cast<long>(y.done),
                   static_cast<long>(y.size - y.done)));
    } else {
      // The status text is a 40-character field; a longer message must not reach "FLOW".
      Put(line, 31, std::string_view(ch->statusText).substr(0, kStatusTextWidth));
    }
  } else if (current != 0) {
    constexpr std::string_view kDisconnected = "Disconnected - Send UNPROTO Port ";
    Put(line, 31, kDisconnected);
    Put(line, 31 + static_cast<int>(kDisconnected.size()), FieldText(host.config.UnprotoPort));
  }

  const bool lost = host.line.phase == LinePhase::kLost || host.line.phase == LinePhase::kProbing;
  Put(line, 75, lost ? "LOST" : host.link.rtsHold || host.link.drainFlow ? "FLOW" : "    ");
  return line;
}

std::string StatusLine2Text(const Host& host) {
  std::string line(kLineWidth, ' ');
  const int state = host.link.hfState;
  if (state == kHfPacket) {
    Put(line, 1, kPacketHelp);
    // The last line that held a watch word, until its Channel is viewed.
    const WatchWords& w = host.history.watch;
    if (w.lastChannel >= 0) {
      Put(line, 47, ("WATCH " + w.lastCall + " Ch" + SignedNumber(w.lastChannel)).substr(0, 26));
    }
  } else {
    Put(line, 1, std::string("P2:") + HfStateName(state));
    PutHfItems(host, line);
    if (host.transmit.hfKeyboard) {
      Put(line, 63, host.config.HfWholeWords != 0 ? "Keyb:HFW" : "Keyb:HFC");
      if (host.hf.invert) Put(line, 73, "I");
    } else {
      Put(line, 63, "Keyb:P");
    }
  }

  const TransferState& t = host.transfers;
  if (t.uploadChannel >= 0 && t.uploadChannel == HfChannel(host.channels))
    Put(line, 4, Counters("SND ASC  Sent:", t.uploadSent, t.uploadLeft) + "      ");

  const int keyboard = host.link.keyboardChannel;
  const Channel* kb = ChannelAt(host, keyboard);
  if (kb != nullptr && kb->captureFile != 0) Put(line, 74, "C");
  if (t.printingChannel >= 0 && t.printingChannel == keyboard) Put(line, 75, "P");
  Put(line, 77, AgwStatusText(host));
  return line;
}

int ActivityCellColumn(int channel) {
  return channel % 10 + (channel / 10) * 14 + 1;
}

std::string ActivityLineTemplate() {
  std::string line(kLineWidth, ' ');
  for (int d = 1; d <= 5; ++d)
    Put(line, d * 14 - 2, std::to_string(d) + "0+");
  return line;
}

void RedrawStatus(Host& host) {
  if (host.platform.screen == nullptr) return;
  const ScreenLayout& layout = host.screen.layout;
  PrintAt(host.platform, StatusLine1Text(host), layout.statusLine1, 1, StatusAttr(host));
  PrintAt(host.platform, StatusLine2Text(host), layout.statusLine2, 1, StatusAttr(host));
  DrawActivityLine(host);
}

void MarkActivity(Host& host, int channel) {
  SetActivityCell(host, channel, static_cast<char>('0' + channel % 10));
}

void ClearActivity(Host& host, int channel) {
  SetActivityCell(host, channel, ' ');
}

void ShowDataArrived(Host& host, int channel) {
  if (host.platform.screen == nullptr) return;
  PrintAt(host.platform, "Data:" + SignedNumber(channel) + " ", host.screen.layout.statusLine1, 66,
          kDataArrivedAttr);
}

}  // namespace vh
