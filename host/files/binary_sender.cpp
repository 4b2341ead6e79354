// The sending end: the start, the poll that sends block by block, and the replies.
#include "host/files/binary_sender.h"

#include <algorithm>
#include <optional>

#include "host/agw/agw_links.h"
#include "host/channels/dispatch.h"
#include "host/channels/switch_channel.h"
#include "host/core/host.h"
#include "host/files/binary_transfer.h"
#include "host/files/crc32.h"
#include "host/files/file_dialogs.h"
#include "host/line/tnc_line.h"
#include "host/link/frames.h"
#include "host/link/link_ui.h"
#include "host/link/serial_port.h"
#include "host/link/tnc_hold.h"
#include "host/yapp/yapp_transfer.h"
#include "platform/input/keys.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/dos_path.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

void CloseSendFile(Host& host) {
  BinarySendState& s = host.transfers.binarySend;
  if (s.file != 0) host.platform.files->Close(s.file);
  s.file = 0;
}

// Back to Idle. A STATUS request of ours still unanswered is forgotten, so that it does not
// hold up the next send.
void EndSend(Host& host) {
  host.transfers.binarySend.state = SenderState::Idle;
  host.transfers.sendingChannel = -1;
  if (host.link.freeBytes == kFreeBytesAsked) {
    host.link.freeBytes = 0;
    host.transfers.pacing.statusOutstanding = false;
  }
}

// The sender's cancel: the file closed, Idle, and the reason shown.
void CancelSend(Host& host, const std::string& reason) {
  CloseSendFile(host);
  EndSend(host);
  PassingNotice(host, " Binary transfer cancelled " + reason, host.config.MessageDelay);
  LinkRedrawStatus(host);
}

std::string BaseName(const std::string& path) {
  const std::size_t sep = path.find_last_of("\\/");
  if (sep != std::string::npos) return path.substr(sep + 1);
  const std::size_t colon = path.find(':');
  if (colon != std::string::npos) return path.substr(colon + 1);
  return path;
}

void StartSend(Host& host) {
  BinarySendState& s = host.transfers.binarySend;
  s.crc = 0;
  s.lastCrc = Crc32Bytes(0);
  const FileToSend f = OpenFileToSend(host);
  if (f.handle == -1) {
    CancelSend(host, "- File Error");
    return;
  }
  s.file = f.handle;
  s.size = f.size;
  s.baseName = f.baseName;
  const int channel = host.link.currentChannel;
  host.transfers.sendingChannel = channel;
  SendTransferMessage(host, channel,
                      BuildTransferHeader(f.baseName, static_cast<std::int32_t>(f.size)));
  host.transfers.sendSent = 0;
  host.transfers.sendLeft = static_cast<long>(f.size);
  LinkRedrawStatus(host);
  s.state = SenderState::AwaitingReady;
  PassingNotice(host, " Awaiting Ready to Receive ", host.config.MessageDelay);
}

// "STATUS" for the current Channel's port and stream.
void AskStatus(Host& host) {
  AskFreeBytes(host, host.link.currentChannel);
  host.transfers.binarySend.statusAskedAt = host.platform.clock->Ticks();
}

// The file's next block, sent; false when the file gave fewer bytes than it announced.
bool SendBlock(Host& host) {
  BinarySendState& s = host.transfers.binarySend;
  Files& files = *host.platform.files;
  const std::int64_t before = files.Position(s.file);
  const std::int64_t want =
      std::min<std::int64_t>(std::clamp<int>(host.config.PacketLenBinary, 1, 255), s.size - before);
  std::string block(static_cast<std::size_t>(std::max<std::int64_t>(want, 0)), ' ');
  const std::int64_t got = before < 0 ? -1 : files.Read(s.file, block.data(), block.size());
  if (got <= 0) return false;
  block.resize(static_cast<std::size_t>(got));
  TransferState& t = host.transfers;
  t.sendSent = static_cast<long>(before + got);
  t.sendLeft = static_cast<long>(s.size - before - got);
  if (t.sendingChannel == host.link.currentChannel) LinkRedrawStatus(host);
  s.lastCrc = Crc32Update(s.crc, block);
  WaitTransmitDrain(host, kDrainBinary);
  SendTransferMessage(host, t.sendingChannel, block);
  SendFrame(host, SelectFrame(host, host.link.currentChannel));
  return true;
}

void Poll(Host& host) {
  BinarySendState& s = host.transfers.binarySend;
  if (!PieceMayGo(host, s.statusAskedAt)) return;
  if (!host.transfers.pacing.statusOutstanding) {
    AskStatus(host);
    return;
  }
  if (host.platform.files->Position(s.file) >= s.size) {
    SendTransferMessage(host, host.transfers.sendingChannel, s.lastCrc);
    s.reason.clear();
    CloseSendFile(host);
    s.state = SenderState::AwaitingAck;
    PassingNotice(host, " Data sent - waiting for ACK ", host.config.MessageDelay);
  } else if (host.link.freeBytes >= kSendMinFreeBytes && !SendBlock(host)) {
    // The file shrank or cannot be read: the far end would wait for the rest for ever.
    SendTransferMessage(host, host.transfers.sendingChannel, kBinaryCancelWord);
    CancelSend(host, "- File Error");
    return;
  }
  PieceSent(host);
}

void Reply(Host& host, std::string_view reply) {
  BinarySendState& s = host.transfers.binarySend;
  const int channel = host.transfers.sendingChannel;
  switch (s.state) {
    case SenderState::Idle:
      return;
    case SenderState::AwaitingReady:
      if (reply.starts_with(kReadyMessage)) {
        s.state = SenderState::Sending;
      } else if (reply == kBinaryCancelWord) {
        CancelSend(host, "- Receiver Cancelled");
      } else {
        SendTransferMessage(host, channel, kBinaryCancelWord);
        CancelSend(host, std::string(reply));
      }
      return;
    case SenderState::Sending:
      CloseSendFile(host);
      SendTransferMessage(host, channel, kBinaryCancelWord);
      EndSend(host);
      PassingNotice(host, " File Transfer Cancelled ", host.config.MessageDelay);
      LinkRedrawStatus(host);
      return;
    case SenderState::AwaitingAck:
      if (reply.starts_with(kAckMessage)) {
        EndSend(host);
        PassingNotice(host, " Successful File Transfer", host.config.MessageDelay);
        LinkRedrawStatus(host);
      } else if (reply.starts_with(kNakMessage)) {
        CancelSend(host, "- bad CRC");
      } else {
        CancelSend(host, "- bad ACK");
      }
      return;
  }
}

}  // namespace

void BinarySenderStep(Host& host, std::string_view reply) {
  BinarySendState& s = host.transfers.binarySend;
  if (!reply.empty()) {
    Reply(host, reply);
  } else if (s.state == SenderState::Idle) {
    StartSend(host);
  } else if (s.state == SenderState::Sending) {
    Poll(host);
  }
}

FileToSend OpenFileToSend(Host& host) {
  Files& files = *host.platform.files;
  // The operator types the name after the directory.
  std::string name = JoinDosPath(FieldText(host.config.TransmitDir), "");
  int mode = kAskFileName;
  AskFileName(host, name, mode);
  if (mode == kAskCancelled || name.empty()) return {};
  name = UpperText(name);
  const std::int64_t size = files.Size(name);
  if (size == 0) {
    HeldMessageBox(host, " Invalid name or file doesn't exist");
    return {};
  }
  const int handle = files.Open(name, FileMode::Input);
  if (handle == 0) {
    HeldMessageBox(host, " Could not open file: " + name + " | " + DosErrorText(files.LastError()));
    return {};
  }
  return FileToSend{handle, size, BaseName(name), name};
}

void XmitBinaryFile(Host& host) {
  const int current = host.link.currentChannel;
  const TransferState& t = host.transfers;
  if (LineRefusesSend(host)) {
    // Nothing goes out while the TNC's line is down.
  } else if (AgwOwnsChannel(host, current)) {
    AgwRefusesTerminalSend(host, current);
  } else if (YappRefusesSend(host, current)) {
    // One transfer a Channel.
  } else if (host.transmit.hfKeyboard) {
    HeldNotice(host, " No BINARY transfer on HF");
  } else if (host.channels.channels[static_cast<std::size_t>(current)].status !=
             kChannelConnected) {
    HeldNotice(host, " Must be connected for BINARY");
  } else if (current == t.uploadChannel) {
    HeldNotice(host, " Already sending ASCII");
  } else if (t.sendingChannel != -1) {
    // Also a send on another Channel: there is only one sender.
    HeldNotice(host, " Already sending BINARY");
  } else if (current == t.receivingChannel) {
    // Every binary message on the sending Channel goes to the sender: the file coming in
    // would end the send, and its receive would wait for blocks that never reach it.
    HeldNotice(host, " Already receiving BINARY");
  } else {
    BinarySenderStep(host);
  }
}

}  // namespace vh
