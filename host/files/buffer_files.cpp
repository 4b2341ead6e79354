#include "host/files/buffer_files.h"

#include <string_view>

#include "host/commands/hf_modes.h"
#include "host/commands/send_refusal.h"
#include "host/core/host.h"
#include "host/files/file_editing.h"
#include "host/files/text_upload.h"
#include "host/link/frames.h"
#include "host/link/serial_port.h"
#include "host/link/tnc_hold.h"
#include "host/link/translation.h"
#include "host/screen/clock_text.h"
#include "host/screen/screen_layout.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/dos_path.h"
#include "platform/sys/text_read.h"

namespace vh {

namespace {

constexpr int kTimesSentLocal = 2;  // TimeFlags bit: dates and times sent to stations are local

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The extension of the buffers of an HF state, with its full stop; empty for none.
const char* BufferExtension(int hfState) {
  if (hfState == 0) return ".PAC";
  if (hfState == 1) return ".RTT";
  if (hfState == 2) return ".ASC";
  if (hfState == 3) return ".CW";
  if (hfState >= 4 && hfState <= 8) return ".AMT";
  if (hfState >= 10 && hfState <= 14) return ".PTR";
  if (hfState >= 16 && hfState <= 19) return ".ZMD";
  return "";
}

void ReplaceAll(std::string& text, std::string_view marker, std::string_view value) {
  std::size_t at = 0;
  while ((at = text.find(marker, at)) != std::string::npos) {
    text.replace(at, marker.size(), value);
    at += value.size();
  }
}

std::string FillMarkers(Host& host, std::string line) {
  const Config& cfg = host.config;
  const PcDateTime pc = PcClockNow(*host.platform.clock, cfg);
  const bool local = (cfg.TimeFlags & kTimesSentLocal) != 0;
  ReplaceAll(line, "{E}", host.callExchange);
  ReplaceAll(line, "{D}", local ? LocalDate(cfg, pc) : UtcDate(cfg, pc));
  ReplaceAll(line, "{T}", local ? LocalTime(cfg, pc) : UtcTime(cfg, pc));
  ReplaceAll(line, "{S}", host.qsoSerial);
  return line;
}

// The marker lines act only in HF keyboard mode with an HF mode set and nobody linked.
bool HfMarkerApplies(const Host& host) {
  return host.transmit.hfKeyboard && host.link.hfState > kHfPacket &&
         host.channels.channels[HfChannel(host.channels)].status == kChannelFree;
}

void SendBufferLine(Host& host, const std::string& line) {
  const std::string upper = Upper(line);
  if (upper == "{TX}") {
    if (HfMarkerApplies(host) && !host.link.hfLink) HfTransmit(host);
    return;
  }
  if (upper == "{RX}") {
    if (HfMarkerApplies(host) && host.link.hfLink) HfReceive(host);
    return;
  }
  std::string text = FillMarkers(host, line) + "\r";
  if (host.config.XmitTranslate != 0) Translate(text, host.translation.transmit);
  PrintInWindow(host.platform, host.screen.windows, kTransmitWindow, text + "\n");
  std::string payload = EscapeFrameData(text);
  WaitTransmitDrain(host, kDrainText);
  const int channel = host.link.keyboardChannel;
  // Text beside a binary send on the same Channel is marked so it is never taken for protocol.
  if (host.transfers.sendingChannel == channel) payload.insert(payload.begin(), '\0');
  // A line with many markers may not fit beside what the drain wait left: it waits for the
  // line to take bytes rather than being lost.
  while (SendChannelData(host, channel, payload) == kSerialTransmitFull) {
    WaitForEvent(host.platform, 1, kWakeSerialWritable);
  }
}

}  // namespace

std::string BufferFileName(const Host& host, int n) {
  const char* ext = host.transmit.hfKeyboard ? BufferExtension(host.link.hfState) : ".PAC";
  return JoinDosPath(BufferDirectory(host.config), "BUFFER" + std::to_string(n) + ext);
}

void SendBuffer(Host& host, int n) {
  if (TerminalSendRefused(host, host.link.keyboardChannel)) return;
  if (host.transfers.uploadChannel != -1) {
    // One upload at a time: the buffer would only advance the running one and be lost.
    HeldNotice(host, "Already Sending A File");
    return;
  }
  Files& files = *host.platform.files;
  const std::string name = BufferFileName(host, n);
  const std::string bare = JoinDosPath(BufferDirectory(host.config), "BUFFER" + std::to_string(n));
  if (files.Exists(name)) {
    UploadStep(host, name, 0);
  } else if (files.Exists(bare)) {
    UploadStep(host, bare, 0);
  } else {
    HeldNotice(host, "Buffer File Not Found");
  }
}

void SendBufferLines(Host& host, int handle, std::string_view name) {
  Files& files = *host.platform.files;
  TextReadBudget budget;
  for (;;) {
    std::string line;
    const int rc = files.ReadLine(handle, kBufferLineLength, line);
    if (!budget.Take(line)) {
      HeldNotice(host, TextReadLimitNotice(name));
      return;
    }
    // The first 128 bytes of a longer line come flagged; they and the rest are lines each.
    const bool read = rc == kDosOk || rc == kDosBufferTooSmall;
    if (!read) {
      if (rc != kDosInputPastEnd) HeldMessageBox(host, DosErrorText(rc));
      return;
    }
    if (!line.empty()) SendBufferLine(host, line);
  }
}

}  // namespace vh
