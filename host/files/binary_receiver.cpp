// The receiving end: the offer (the upload request window, renaming, the space check, the
// file's creation), the blocks, the CRC check and the cancel.
#include "host/files/binary_receiver.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "host/channels/dispatch.h"
#include "host/core/host.h"
#include "host/files/binary_transfer.h"
#include "host/files/crc32.h"
#include "host/files/file_dialogs.h"
#include "host/files/receive_names.h"
#include "host/link/link_ui.h"
#include "host/link/tnc_hold.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/dos_path.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/widgets.h"
#include "platform/ui/window.h"

namespace vh {

namespace {

// The upload request window: screen rows and columns with the frame, bright white on black.
constexpr int kAskTop = 5, kAskLeft = 15, kAskBottom = 18, kAskRight = 65;
constexpr std::uint8_t kAskAttr = 0x0F;

// The upload request window for an offered file; "A", "N" or "R" as pressed, "" when the
// configured wait ran out. `kind` names the transfer that offers it.
std::string AskBinaryAccept(Host& host, int channel, const std::string& name,
                            const std::string& fullPath, std::int64_t size,
                            const std::string& kind) {
  Platform& platform = host.platform;
  UiWindow win;
  win.top = kAskTop;
  win.left = kAskLeft;
  win.bottom = kAskBottom;
  win.right = kAskRight;
  win.textAttr = win.frameAttr = kAskAttr;
  win.title = "Upload";
  win.doubleBorder = true;
  OpenWindow(platform, win);
  const bool exists = platform.files->Exists(fullPath);
  // Kept short: the longest name and its note still fit inside the frame.
  const bool own = IsOwnFile(host, fullPath);
  std::string note;
  if (exists) note = own ? "  (Already Exists, Own)" : "  (Already Exists)";
  if (!exists && own) note = "  (Own File)";
  const std::string automatic = host.config.BinaryAutoAccept != 0 ? "  Accept" : "  Reject";
  const std::string lines[] = {
      " ",
      "  " + kind + " File Upload Request, Channel:" + SignedNumber(channel),
      " ",
      "  Filename: " + name + note,
      " ",
      "  Bytes: " + SignedNumber(static_cast<long>(size)),
      " ",
      "        Press A to Accept the upload,",
      "        Press N to reName the upload,",
      "        Press R to Reject the upload.",
      " ",
      automatic + " automatically in" + SignedNumber(host.config.BinaryWait) + " seconds.",
  };
  int row = InnerTop(win);
  for (const std::string& line : lines)
    PutText(platform.screen->grid, row++, InnerLeft(win), line, kAskAttr);

  const std::int64_t deadline =
      platform.clock->Ticks() + std::llround(host.config.BinaryWait * kTicksPerSecond);
  std::string answer;
  while (answer.empty()) {
    const std::optional<InputEvent> e = ReadInputEventUntil(platform, deadline);
    if (!e) break;
    if (e->kind != InputKind::kKey || e->key < 1 || e->key > 255) continue;
    const char key = static_cast<char>(std::toupper(e->key));
    if (key == 'A' || key == 'N' || key == 'R') answer = std::string(1, key);
  }
  CloseWindow(platform, win);
  return answer;
}

void CloseReceiveFile(Host& host) {
  BinaryReceiveState& r = host.transfers.binaryReceive;
  if (r.file != 0) host.platform.files->Close(r.file);
  r.file = 0;
}

// Where a file kept under a free name went, for the notice that ends its receive.
std::string SavedAs(const BinaryReceiveState& r) {
  return r.freeName ? "|Saved as " + r.fullPath : std::string();
}

// The receiver's cancel: the far end told (on the receiving Channel, or on the Channel of the
// message when none is set yet), the file closed (a partial file stays), Idle.
void CancelReceive(Host& host, int channel) {
  TransferState& t = host.transfers;
  BinaryReceiveState& r = t.binaryReceive;
  SendTransferMessage(host, t.receivingChannel != -1 ? t.receivingChannel : channel,
                      kBinaryCancelWord);
  CloseReceiveFile(host);
  // A partial file stays: say where when its name was not the one offered.
  const std::string savedAs = r.state != ReceiverState::Idle ? SavedAs(r) : std::string();
  t.receivingChannel = -1;
  r.state = ReceiverState::Idle;
  r.freeName = false;
  HeldNotice(host, "   Binary Transfer Cancelled" + savedAs);
  LinkRedrawStatus(host);
}

// Runs `attempt` until it succeeds, asking "Cancel" or "Retry" after each failure; false when
// the operator cancels.
template <typename Attempt>
bool WithRetry(Host& host, const std::string& what, const std::string& path, Attempt attempt) {
  while (!attempt()) {
    const std::string text = "An error occurred while " + what + " the file:" + path + " | " +
                             DosErrorText(host.platform.files->LastError());
    if (HeldMessageBox(host, text, {"Cancel", "Retry", ""}) != 2) return false;
  }
  return true;
}

// A transfer header on an idle receiver: ask, make the file, send the ready message.
void Offer(Host& host, int channel, const TransferHeader& header) {
  BinaryReceiveState& r = host.transfers.binaryReceive;
  Files& files = *host.platform.files;
  r.received = 0;
  r.crc = 0;
  r.lastCrc = Crc32Bytes(0);
  r.freeName = false;

  const ReceiveTarget target = ChooseReceivePath(host, channel, header.name, header.size, "Binary");
  if (target.outcome != ReceiveOutcome::kAccepted) {
    CancelReceive(host, channel);
    return;
  }
  const std::string& path = target.path;
  r.freeName = target.freeName;
  if (!RoomForReceive(host, path, header.size)) {
    const bool drivePart = path.size() >= 2 && path[1] == ':';
    const char letter = static_cast<char>(
        std::toupper(static_cast<unsigned char>(drivePart ? path[0] : files.CurrentDrive())));
    const std::string drive = std::string(1, letter) + ":";
    HeldNotice(host, " Insufficient space on drive " + drive + " |        Cancelling Transfer ");
    CancelReceive(host, channel);
    return;
  }
  int handle = 0;
  if (!WithRetry(host, "creating", path, [&] { return files.Create(path); }) ||
      !WithRetry(host, "opening", path, [&] {
        handle = files.Open(path, FileMode::Output);
        return handle != 0;
      })) {
    CancelReceive(host, channel);
    return;
  }
  r.file = handle;
  r.fullPath = path;
  r.size = header.size;
  r.state = ReceiverState::Receiving;
  TransferState& t = host.transfers;
  t.receivingChannel = channel;
  t.received = 0;
  t.receiveLeft = static_cast<long>(header.size);
  LinkRedrawStatus(host);
  SendTransferMessage(host, channel, kReadyMessage);
}

void Block(Host& host, int channel, std::string_view block) {
  BinaryReceiveState& r = host.transfers.binaryReceive;
  // More than announced: the sender is not the one this station expects, or the file grew.
  if (r.received + static_cast<std::int64_t>(block.size()) > r.size) {
    CancelReceive(host, channel);
    return;
  }
  Files& files = *host.platform.files;
  if (!block.empty() && !files.Write(r.file, block.data(), block.size())) {
    HeldNotice(host, "Error writing file: " + DosErrorText(files.LastError()));
    CancelReceive(host, channel);
    return;
  }
  r.lastCrc = Crc32Update(r.crc, block);
  r.received += static_cast<std::int64_t>(block.size());
  host.transfers.received = static_cast<long>(r.received);
  host.transfers.receiveLeft = static_cast<long>(r.size - r.received);
  LinkRedrawStatus(host);
  if (r.received == r.size) {
    CloseReceiveFile(host);
    r.state = ReceiverState::AwaitingCrc;
  }
}

void CheckCrc(Host& host, std::string_view crc) {
  BinaryReceiveState& r = host.transfers.binaryReceive;
  TransferState& t = host.transfers;
  const bool good = crc == r.lastCrc;
  // The answer goes first: the sender need not wait for the notice to close.
  SendTransferMessage(host, t.receivingChannel, good ? kAckMessage : kNakMessage);
  t.receivingChannel = -1;
  r.state = ReceiverState::Idle;
  const std::string savedAs = SavedAs(r);
  r.freeName = false;
  HeldNotice(host,
             (good ? " Binary Transfer Successful " : "CRC Error: File may be corrupt") + savedAs);
  LinkRedrawStatus(host);
}

bool Connected(const Host& host, int channel) {
  return channel > 0 && channel < kChannelSlots &&
         host.channels.channels[static_cast<std::size_t>(channel)].status == kChannelConnected;
}

}  // namespace

void BinaryReceiverStep(Host& host, int channel, std::string_view payload) {
  BinaryReceiveState& r = host.transfers.binaryReceive;
  const bool cancel = payload == kBinaryCancelWord;
  if (r.state != ReceiverState::Idle && channel != host.transfers.receivingChannel) {
    if (cancel && channel == 0) {
      CancelReceive(host, channel);  // the operator's cancel
    } else if (payload.starts_with(kTransferMagic)) {
      // Another sender while a receive runs: refused on its own Channel.
      SendTransferMessage(host, channel, kBinaryCancelWord);
    }
    return;
  }
  if (cancel) {
    CancelReceive(host, channel);
    return;
  }
  switch (r.state) {
    case ReceiverState::Idle: {
      // Only a connection can be answered; anything else cannot start a receive.
      if (!payload.starts_with(kTransferMagic) || !Connected(host, channel)) return;
      const std::optional<TransferHeader> header = ParseTransferHeader(payload);
      if (!header) {
        CancelReceive(host, channel);
        return;
      }
      Offer(host, channel, *header);
      return;
    }
    case ReceiverState::Receiving:
      Block(host, channel, payload);
      return;
    case ReceiverState::AwaitingCrc:
      CheckCrc(host, payload);
      return;
  }
}

ReceiveTarget ChooseReceivePath(Host& host, int channel, const std::string& name, std::int64_t size,
                                const std::string& kind) {
  const std::string dir = FieldText(host.config.ReceiveDir);
  ReceiveTarget target;
  target.path = JoinDosPath(dir, name);
  HoldTnc(host);
  std::string answer = AskBinaryAccept(host, channel, name, target.path, size, kind);
  ReleaseTnc(host);
  const bool automatic = answer.empty();
  if (automatic) answer = host.config.BinaryAutoAccept != 0 ? "A" : "R";
  target.renamed = answer == "N";
  if (answer == "R" || (target.renamed && !AskReceiveRename(host, target.path))) return target;

  if (automatic && !IsFreeForReceive(host, target.path)) {
    // Nobody chose to replace what stands there: the file takes a free name beside it.
    target.path = FreeReceiveName(host, dir, name);
    if (target.path.empty()) {
      HeldNotice(host, "No free name for " + name + ": not received");
      target.outcome = ReceiveOutcome::kNoFreeName;
      return target;
    }
    target.freeName = true;
  } else if (const std::string what = host.platform.files->KindOf(target.path); !what.empty()) {
    // A FIFO or a device would hand the file to whatever reads it; a directory cannot hold it.
    HeldNotice(host, target.path + " is " + what + ", not a file: not received");
    target.outcome = ReceiveOutcome::kNotAFile;
    return target;
  }
  target.outcome = ReceiveOutcome::kAccepted;
  return target;
}

bool RoomForReceive(Host& host, const std::string& path, std::int64_t bytes) {
  // The directory may be a filesystem of its own, smaller than its drive's.
  const std::string where = DosDirectoryPart(path);
  const std::int64_t space = host.platform.files->FreeSpaceAt(where.empty() ? "." : where);
  return space < 0 || space >= bytes;
}

bool AskReceiveRename(Host& host, std::string& path) {
  for (;;) {
    std::string text = path;
    int mode = kAskFileName;
    AskFileName(host, text, mode);
    if (mode == kAskCancelled || text.empty()) return false;
    path = UpperText(text);
    if (!host.platform.files->Exists(path)) return true;
    const int choice =
        HeldMessageBox(host, "That file already exists! |Choose action or press ESC to quit",
                       {"Overwrite", "New Filename", ""});
    if (choice == 1) return true;
    if (choice != 2) return false;
  }
}

}  // namespace vh
