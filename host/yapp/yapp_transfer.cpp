// The state machines' actions carried out: packets onto the link, data to and from the disk,
// notices; the pacing of DT packets and the time-outs; the commands.
#include "host/yapp/yapp_transfer.h"

#include <algorithm>

#include "host/agw/agw_links.h"
#include "host/channels/switch_channel.h"
#include "host/core/host.h"
#include "host/files/binary_sender.h"
#include "host/files/binary_transfer.h"
#include "host/files/file_pacing.h"
#include "host/line/tnc_line.h"
#include "host/link/frames.h"
#include "host/link/link_ui.h"
#include "host/link/process_frame.h"
#include "host/link/serial_port.h"
#include "host/link/tnc_hold.h"
#include "host/screen/screen_layout.h"
#include "host/yapp/yapp_offer.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/dos_stamp.h"

namespace vh {

namespace {

std::int64_t Now(Host& host) {
  return host.platform.clock->Ticks();
}

bool Connected(const Host& host, int channel) {
  return channel > 0 && channel < kChannelSlots &&
         host.channels.channels[static_cast<std::size_t>(channel)].status == kChannelConnected;
}

// Packets as one data frame on the Channel's connection.
void SendPackets(Host& host, int channel, const std::vector<std::string>& packets) {
  if (packets.empty()) return;
  std::string bytes;
  for (const std::string& p : packets)
    bytes += p;
  SendConnectedData(host, channel, bytes);
}

void CloseFile(Host& host, YappChannel& y) {
  if (y.file != 0) host.platform.files->Close(y.file);
  y.file = 0;
}

// What the operator is told about a file that ends unfinished.
std::string KeptText(const YappChannel& y) {
  if (y.path.empty()) return "";
  if (y.role == YappRole::kReceive) return "|The part received is kept in " + y.path + y.note;
  return "|File: " + y.path;
}

// The receive's notices hold the TNC, as the binary receive's do.
void Notice(Host& host, YappRole role, const std::string& text) {
  if (role == YappRole::kReceive) {
    HeldNotice(host, text);
  } else {
    PassingNotice(host, text, host.config.MessageDelay);
  }
}

// Ready for the next file of the exchange.
void ForgetFile(YappChannel& y) {
  y.file = 0;
  y.path.clear();
  y.name.clear();
  y.size = y.done = 0;
  y.stamp = 0;
  y.note.clear();
}

void Apply(Host& host, int channel, YappChannel& y, const YappAction& a);

// A received DT stored; a disk that fails cancels with the system's reason.
void Store(Host& host, int channel, YappChannel& y, const std::string& data) {
  Files& files = *host.platform.files;
  if (y.file == 0 || !files.Write(y.file, data.data(), data.size())) {
    const std::string why = y.file == 0 ? "No file" : DosErrorText(files.LastError());
    Apply(host, channel, y, YappReceiverCancel(y.receiver, why, Now(host)));
    return;
  }
  y.done += static_cast<std::int64_t>(data.size());
  if (channel == host.link.currentChannel) LinkRedrawStatus(host);
}

// EF: the file is whole; it takes the date and time its sender gave.
void FileDone(Host& host, YappChannel& y) {
  CloseFile(host, y);
  if (y.stamp != 0) host.platform.files->SetDosStamp(y.path, y.stamp);
  std::string text = " YAPP file received: " + y.path + y.note;
  if (y.done < y.size) {
    text += "|" + std::to_string(y.done) + " of " + std::to_string(y.size) + " bytes came";
  }
  ForgetFile(y);
  LinkRedrawStatus(host);
  HeldNotice(host, text);
}

void Apply(Host& host, int channel, YappChannel& y, const YappAction& a) {
  // The answer goes first: the far station need not wait for a notice to close.
  SendPackets(host, channel, a.send);
  if (a.seekTo >= 0) {
    if (host.platform.files->Seek(y.file, std::min(a.seekTo, y.size))) {
      y.done = std::min(a.seekTo, y.size);
    } else {
      Apply(host, channel, y, YappSenderCancel(y.sender, "Cannot resume", Now(host)));
      return;
    }
  }
  if (a.write) Store(host, channel, y, a.data);
  if (a.fileDone) FileDone(host, y);
  const YappRole role = y.role;
  std::string notice = a.notice;
  if (a.closeFile || a.finished) {
    if (!notice.empty() && !a.ok) notice += KeptText(y);
    if (a.ok && y.role == YappRole::kSend) notice += ": " + y.name;
    CloseFile(host, y);
  }
  if (a.finished) {
    y = YappChannel{};
    LinkRedrawStatus(host);
  }
  if (!notice.empty()) Notice(host, role, notice);
  if (a.ask) {
    const YappAnswer answer = OfferYappFile(host, channel, y, a.header);
    Apply(host, channel, y, YappReceiverAnswer(y.receiver, answer, Now(host)));
  }
}

// A TX packet's text: shown and kept like text the far station typed.
void ShowText(Host& host, int channel, const std::string& text) {
  std::string shown = NormaliseLineEnds(text);
  if (shown.empty() || shown.back() != '\n') shown += "\r\n";
  StoreScrollback(host, channel, shown);
  if (channel == host.link.currentChannel) {
    PrintInWindow(host.platform, host.screen.windows, kReceiveWindow, shown);
  } else {
    ShowDataArrived(host, channel);
  }
}

void Packet(Host& host, int channel, YappChannel& y, const YappPacket& p) {
  if (p.kind == YappKind::kTX) {
    ShowText(host, channel, p.text);
    return;
  }
  if (y.role == YappRole::kSend) {
    Apply(host, channel, y, YappSenderPacket(y.sender, p, Now(host)));
  } else if (p.kind == YappKind::kRI && y.receiver.state == YappRecvState::kHeader) {
    // This station serves no files.
    SendPackets(host, channel, {YappNr("No files served here")});
  } else {
    Apply(host, channel, y, YappReceiverPacket(y.receiver, p, Now(host)));
  }
}

bool Sums(const YappChannel& y) {
  return y.role == YappRole::kReceive && y.receiver.sums;
}

// Whether another transfer of the program's runs on the Channel.
bool OtherTransfer(const Host& host, int channel) {
  const TransferState& t = host.transfers;
  return channel == t.uploadChannel || channel == t.sendingChannel || channel == t.receivingChannel;
}

// The next DT of a send in its data state, paced like the binary send: a fresh "FREE BYTES"
// answer of at least 512 bytes, the pacing timer run out, and room in the transmit ring.
void SendData(Host& host, int channel, YappChannel& y) {
  const FilePacing& pacing = host.transfers.pacing;
  if (!PieceMayGo(host, pacing.statusAskedAt)) return;
  // The loop must go on: a full ring is left to drain instead of waited for.
  if (SerialTransmitStatus(host, host.config.CommPort).waiting > kDrainBinary) return;
  if (!pacing.statusOutstanding) {
    AskFreeBytes(host, channel);
    return;
  }
  Files& files = *host.platform.files;
  if (y.done >= y.size) {
    Apply(host, channel, y, YappSenderEof(y.sender, Now(host)));
  } else if (host.link.freeBytes >= kSendMinFreeBytes) {
    const int room =
        std::clamp<int>(host.config.PacketLenBinary, 25, 255) - (y.sender.sums ? 3 : 2);
    std::string data(static_cast<std::size_t>(std::min<std::int64_t>(room, y.size - y.done)), ' ');
    const std::int64_t got = files.Read(y.file, data.data(), data.size());
    if (got <= 0) {
      // The file shrank or cannot be read: the far end would wait for the rest for ever.
      Apply(host, channel, y, YappSenderCancel(y.sender, "File error", Now(host)));
      return;
    }
    data.resize(static_cast<std::size_t>(got));
    SendPackets(host, channel, {YappDt(data, y.sender.sums)});
    SendFrame(host, SelectFrame(host, host.link.currentChannel));
    YappSenderSent(y.sender, Now(host));
    y.done += got;
    if (channel == host.link.currentChannel) LinkRedrawStatus(host);
  }
  PieceSent(host);
}

}  // namespace

bool YappTakesData(Host& host, int channel, std::string_view payload) {
  if (channel <= 0 || channel >= kChannelSlots) return false;
  YappChannel& y = host.yapp.channels[static_cast<std::size_t>(channel)];
  if (y.role == YappRole::kNone) {
    if (payload.size() < 2 || payload[0] != 0x05 || payload[1] != 0x01) return false;
    // A client's link carries the client's bytes.
    if (!Connected(host, channel) || AgwOwnsChannel(host, channel)) return false;
    if (OtherTransfer(host, channel)) {
      SendPackets(host, channel, {YappNr("Busy")});
      return true;
    }
    y = YappChannel{};
    y.role = YappRole::kReceive;
  }
  YappFeed(y.stream, payload);
  while (y.role != YappRole::kNone) {
    const std::optional<YappPacket> p = YappNext(y.stream, Sums(y));
    if (!p) break;
    Packet(host, channel, y, *p);
  }
  return true;
}

void YappPoll(Host& host) {
  for (int channel = 1; channel < kChannelSlots; ++channel) {
    YappChannel& y = host.yapp.channels[static_cast<std::size_t>(channel)];
    if (y.role == YappRole::kNone) continue;
    if (y.role == YappRole::kSend) {
      if (y.sender.state == YappSendState::kData) SendData(host, channel, y);
      if (y.role == YappRole::kSend) Apply(host, channel, y, YappSenderTick(y.sender, Now(host)));
    } else {
      Apply(host, channel, y, YappReceiverTick(y.receiver, Now(host)));
    }
  }
}

void XmitYappFile(Host& host) {
  const int current = host.link.currentChannel;
  const TransferState& t = host.transfers;
  if (LineRefusesSend(host)) {
    // Nothing goes out while the TNC's line is down.
  } else if (AgwOwnsChannel(host, current)) {
    AgwRefusesTerminalSend(host, current);
  } else if (host.transmit.hfKeyboard) {
    HeldNotice(host, " No YAPP transfer on HF");
  } else if (!Connected(host, current)) {
    HeldNotice(host, " Must be connected for YAPP");
  } else if (current == t.uploadChannel) {
    HeldNotice(host, " Already sending ASCII");
  } else if (current == t.sendingChannel) {
    HeldNotice(host, " Already sending BINARY");
  } else if (current == t.receivingChannel) {
    HeldNotice(host, " Already receiving BINARY");
  } else if (YappRuns(host, current)) {
    HeldNotice(host, " A YAPP transfer runs on this channel");
  } else {
    const FileToSend f = OpenFileToSend(host);
    if (f.handle == -1) return;
    YappChannel& y = host.yapp.channels[static_cast<std::size_t>(current)];
    y = YappChannel{};
    y.role = YappRole::kSend;
    y.file = f.handle;
    y.path = f.path;
    y.name = f.baseName;
    y.size = f.size;
    // Always stamped: a receiver that knows the extension then asks for checksums.
    std::uint32_t stamp = host.platform.files->DosStamp(f.path);
    if (stamp == 0) stamp = PackDosStamp(host.platform.clock->Now(true));
    const std::string hd = YappHd(y.name, y.size, static_cast<std::uint16_t>(stamp >> 16),
                                  static_cast<std::uint16_t>(stamp & 0xFFFF));
    LinkRedrawStatus(host);
    Apply(host, current, y, YappSendStart(y.sender, hd, Now(host)));
  }
}

bool YappRuns(const Host& host, int channel) {
  return channel > 0 && channel < kChannelSlots &&
         host.yapp.channels[static_cast<std::size_t>(channel)].role != YappRole::kNone;
}

bool YappAnyRuns(const Host& host) {
  for (const YappChannel& y : host.yapp.channels) {
    if (y.role != YappRole::kNone) return true;
  }
  return false;
}

bool YappRefusesSend(Host& host, int channel) {
  if (!YappRuns(host, channel)) return false;
  HeldNotice(host, " A YAPP transfer runs on this channel: | nothing else can be sent on it");
  return true;
}

void YappCancel(Host& host, int channel) {
  if (!YappRuns(host, channel)) return;
  YappChannel& y = host.yapp.channels[static_cast<std::size_t>(channel)];
  const std::string why = "Cancelled by operator";
  Apply(host, channel, y,
        y.role == YappRole::kSend ? YappSenderCancel(y.sender, why, Now(host))
                                  : YappReceiverCancel(y.receiver, why, Now(host)));
}

std::string YappEnd(Host& host, int channel) {
  if (!YappRuns(host, channel)) return "";
  YappChannel& y = host.yapp.channels[static_cast<std::size_t>(channel)];
  std::string text;
  if (y.role == YappRole::kReceive && !y.path.empty()) {
    text = "The YAPP receive into " + y.path + " was cancelled; the part received is kept.";
  } else if (y.role == YappRole::kSend) {
    text = "The YAPP send of " + y.name + " was cancelled.";
  } else {
    text = "The YAPP exchange was cancelled.";
  }
  CloseFile(host, y);
  y = YappChannel{};
  LinkRedrawStatus(host);
  return text;
}

void YappLinkEnded(Host& host, int channel) {
  const std::string text = YappEnd(host, channel);
  if (!text.empty()) PassingNotice(host, " " + text, host.config.MessageDelay);
}

}  // namespace vh
