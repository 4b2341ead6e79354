#include "host/files/text_upload.h"

#include <charconv>
#include <vector>

#include "host/channels/switch_channel.h"
#include "host/commands/send_refusal.h"
#include "host/core/host.h"
#include "host/files/binary_transfer.h"
#include "host/files/buffer_files.h"
#include "host/files/command_files.h"
#include "host/files/file_dialogs.h"
#include "host/files/file_pacing.h"
#include "host/link/command_gate.h"
#include "host/link/frames.h"
#include "host/link/link_trace.h"
#include "host/link/link_ui.h"
#include "host/link/serial_port.h"
#include "host/link/tnc_hold.h"
#include "host/link/trace_file.h"
#include "host/link/translation.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/dos_path.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

// From this HF state on (the ZMOD states and TOR standby) the TNC paces the link itself.
constexpr int kHfSelfPaced = 15;
constexpr int kMaxPacingSeconds = 30;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The first bytes of every data frame of an upload from `channel`, fixed at the start.
std::string FrameHeader(const Host& host, int channel) {
  if (host.transmit.hfKeyboard) return std::string{kFend, 'D', '2', '0'};
  const auto& channels = host.channels.channels;
  const Channel& c = channels[static_cast<std::size_t>(channel)];
  const char stream = c.streamByte.empty() ? '0' : c.streamByte[0];
  if (channels[static_cast<std::size_t>(host.link.currentChannel)].status == kChannelConnected &&
      !c.portByte.empty()) {
    return std::string{kFend, 'D', c.portByte[0], stream};
  }
  // An HF mode takes port 2 off packet, so unproto text goes to port 1 meanwhile.
  const bool port2 = host.config.UnprotoPort[0] == '2' && host.link.hfState == kHfPacket;
  return std::string{kFend, 'D', port2 ? '2' : '1', stream};
}

// The packet length of the port the header names, as 1 to 255.
std::size_t PieceLength(const Host& host, const std::string& header) {
  const int len = header[2] == '1' ? host.config.PacketLen1 : host.config.PacketLen2;
  return static_cast<std::size_t>(len < 1 ? 1 : len > 255 ? 255 : len);
}

// Back to no upload: the file closed, the Channel open for typing again, and the STATUS
// exchange forgotten, so the binary send (or the next upload) asks afresh.
void EndUpload(Host& host) {
  TransferState& t = host.transfers;
  if (t.upload.file != 0) host.platform.files->Close(t.upload.file);
  t.upload = UploadFile{};
  t.uploadChannel = -1;
  host.link.freeBytes = 0;
  t.pacing.statusOutstanding = false;
  LinkRedrawStatus(host);
}

// One write of a whole data frame. False when the transmit ring had no room (-8): the frame is
// kept and written at the next step instead, so it is neither lost nor repeated in a busy loop.
// Any other failure ends the program, as for every frame.
bool WriteUploadFrame(Host& host, const std::string& frame) {
  const int port = host.config.CommPort;
  if (HoldAtGate(host, frame)) {
    // It goes out in order behind a command of the AGW server's.
    host.transfers.upload.keptFrame.clear();
    SendFrame(host, SelectFrame(host, host.link.currentChannel));
    return true;
  }
  const int status = SerialWrite(host, port, frame);
  if (status == kSerialTransmitFull) {
    host.transfers.upload.keptFrame = frame;
    return false;
  }
  if (status != kSerialOk) {
    if (host.traceFile.out) TraceFileSent(host, frame, status);
    throw ProgramExit{255, SerialFailureText(host, status, port)};
  }
  host.transfers.upload.keptFrame.clear();
  if (host.traceFile.out) TraceFileSent(host, frame);
  if (host.trace.on) TraceSent(host, frame);
  // The TNC takes the data on the upload's stream; the operator's own stays selected.
  SendFrame(host, SelectFrame(host, host.link.currentChannel));
  return true;
}

void Failed(Host& host, const std::string& text) {
  HeldMessageBox(host, text);
  host.transfers.uploadChannel = -1;
}

void StartUpload(Host& host, std::string_view given) {
  TransferState& t = host.transfers;
  const int channel = host.link.keyboardChannel;
  if (TerminalSendRefused(host, channel)) return;
  t.uploadChannel = channel;
  const bool bufferMode = !given.empty();
  std::string name(given);
  if (!bufferMode) {
    // The operator types the name after the directory.
    name = JoinDosPath(FieldText(host.config.TransmitDir), "");
    int mode = kAskFileName;
    AskFileName(host, name, mode);
    if (mode == kAskCancelled) {
      t.uploadChannel = -1;
      return;
    }
    if (name.empty()) name = PickFromDirectory(host);
    if (name.empty()) {
      t.uploadChannel = -1;
      return;
    }
  }
  name = Upper(name);
  Files& files = *host.platform.files;
  // A missing file cannot be sized (-1); it is reported by the open, with the reason.
  if (files.Size(name) == 0) return Failed(host, "Invalid name or file doesn't exist");
  const int file = files.Open(name, FileMode::Input);
  if (file == 0) {
    return Failed(host, " Could not open file: " + name + " | " + DosErrorText(files.LastError()));
  }
  if (channel == 0 || bufferMode) {
    // Both go out whole within this call.
    if (channel == 0) {
      SendCommandFile(host, file, name);
    } else {
      SendBufferLines(host, file, name);
    }
    files.Close(file);
    t.uploadChannel = -1;
    LinkRedrawStatus(host);
    return;
  }
  UploadFile& u = t.upload;
  u = UploadFile{};
  u.file = file;
  u.size = files.Size(name);
  u.header = FrameHeader(host, channel);
  u.pieceLength = PieceLength(host, u.header);
  t.uploadSent = 0;
  t.uploadLeft = static_cast<long>(u.size);
  LinkRedrawStatus(host);
}

// Reads, shapes and sends the next piece of the file.
void SendPiece(Host& host) {
  TransferState& t = host.transfers;
  UploadFile& u = t.upload;
  Files& files = *host.platform.files;
  std::vector<char> buffer(u.pieceLength);
  const std::int64_t count = files.Read(u.file, buffer.data(), buffer.size());
  if (count < 0) {
    // The rest cannot be read: say so rather than end as if the whole file had gone.
    u.ended = true;
    HeldMessageBox(host, DosErrorText(files.LastError()));
    return;
  }
  if (count == 0) {
    // The file is shorter than it was: what there was has gone.
    u.ended = true;
    return;
  }
  std::string piece;
  piece.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    if (buffer[static_cast<std::size_t>(i)] != '\n') piece += buffer[static_cast<std::size_t>(i)];
  }
  if (host.config.XmitTranslate != 0) Translate(piece, host.translation.transmit);
  if (t.uploadChannel == host.link.keyboardChannel) {
    const std::int64_t position = files.Position(u.file);
    t.uploadSent = static_cast<long>(position);
    t.uploadLeft = static_cast<long>(u.size - position);
    LinkRedrawStatus(host);
  }
  // A piece of nothing but LFs leaves nothing to send.
  if (piece.empty()) return;
  const std::string frame = u.header + EscapeFrameData(piece) + kFend;
  WaitTransmitDrain(host, kDrainText);
  WriteUploadFrame(host, frame);
}

void Step(Host& host, int cancel) {
  TransferState& t = host.transfers;
  UploadFile& u = t.upload;
  if (cancel != 0) {
    EndUpload(host);
    HeldNotice(host, "ASCII Upload Cancelled");
    return;
  }
  if (!u.keptFrame.empty()) {
    // The piece the port refused goes before anything else; it was paced already.
    WriteUploadFrame(host, u.keptFrame);
    return;
  }
  if (u.ended || host.platform.files->Position(u.file) >= u.size) {
    EndUpload(host);
    return;
  }
  if ((SerialLineStatus(host, host.config.CommPort).modem & kModemCts) == 0) return;
  LinkState& link = host.link;
  // Any answer replaces the mark, also one of 0 free bytes, which is asked again after pacing.
  if (link.freeBytes == kFreeBytesAsked && t.pacing.statusOutstanding) {
    // A lost answer must not hold the upload for ever: ask again after a while.
    if (host.platform.clock->Ticks() - t.pacing.statusAskedAt < kStatusRetryTicks) return;
    t.pacing.statusOutstanding = false;
  }
  if (link.hfState <= kHfSelfPaced && !PacingTimerRunOut(host)) return;
  if (!t.pacing.statusOutstanding) {
    link.freeBytes = kFreeBytesAsked;
    SendTncCommand(host, 1, "STATUS");
    t.pacing.statusOutstanding = true;
    t.pacing.statusAskedAt = host.platform.clock->Ticks();
    return;
  }
  if (link.freeBytes >= kSendMinFreeBytes) SendPiece(host);
  PieceSent(host);
}

}  // namespace

void UploadStep(Host& host, std::string_view name, int cancel) {
  if (host.transfers.uploadChannel != -1) {
    Step(host, cancel);
  } else if (cancel == 0) {
    // A cancel with nothing running (a disconnect racing the end of the file) starts nothing.
    StartUpload(host, name);
  }
}

void SetFileSendPacing(Host& host) {
  InputBoxSpec box;
  box.title = "File Pacing";
  box.prompt = "Seconds between packets:";
  box.preset = std::to_string(host.config.PacingSeconds);
  box.width = 2;
  box.maxLength = 2;
  HoldTnc(host);
  const InputResult r = InputBox(host.platform, box);
  ReleaseTnc(host);
  if (r.cancelled) return;
  int seconds = -1;
  const char* end = r.text.data() + r.text.size();
  const auto [ptr, ec] = std::from_chars(r.text.data(), end, seconds);
  if (ec != std::errc{} || ptr != end || r.text.empty()) return;
  if (seconds < 0 || seconds > kMaxPacingSeconds) return;
  // A setting of the run: the configuration-changed flag stays as it is.
  host.config.PacingSeconds = static_cast<std::int16_t>(seconds);
}

}  // namespace vh
