#include "host/commands/capture.h"

#include <algorithm>
#include <functional>
#include <string>

#include "config/config.h"
#include "host/core/host.h"
#include "host/files/file_dialogs.h"
#include "host/link/link_ui.h"
#include "host/link/tnc_hold.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/dos_path.h"
#include "platform/sys/printer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu_bar.h"
#include "platform/ui/text_layout.h"

namespace vh {

namespace {

constexpr char kEndMark = 26;
constexpr int kTermMenu = 6, kPrintItem = 6;
constexpr int kStateChecked = 2, kStateEnabled = 1;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Holds the TNC while a command asks the operator, and lets it go on every way out.
struct TncHeld {
  explicit TncHeld(Host& h) : host(h) { HoldTnc(host); }
  ~TncHeld() { ReleaseTnc(host); }
  TncHeld(const TncHeld&) = delete;
  TncHeld& operator=(const TncHeld&) = delete;
  Host& host;
};

// A file step that may fail: repeated while the operator asks for "Retry".
bool WithRetry(Host& host, const std::string& what, const std::string& name,
               const std::function<bool()>& step) {
  Files& files = *host.platform.files;
  for (;;) {
    if (step()) return true;
    const std::string text = "An error occurred while " + what + " the file:" + name + " | " +
                             DosErrorText(files.LastError());
    if (MessageBox(host.platform, text, {"Cancel", "Retry", ""}) != 2) return false;
  }
}

// Where new text goes: the end of the file, or on its end mark so that it is written over.
std::int64_t AppendPosition(Files& files, int handle, const std::string& name) {
  const std::int64_t size = files.Size(name);
  if (size <= 0) return 0;
  char last = 0;
  if (files.Seek(handle, size - 1) && files.Read(handle, &last, 1) == 1 && last == kEndMark) {
    return size - 1;
  }
  return size;
}

// Asks for a file and opens it as the Channel's capture.
void OpenCapture(Host& host, int channel) {
  Files& files = *host.platform.files;
  std::string name;
  bool create = true;
  for (;;) {
    // The operator types the name after the directory.
    name = JoinDosPath(FieldText(host.config.ReceiveDir), "");
    int mode = kAskFileName;
    AskFileName(host, name, mode);
    if (mode == kAskCancelled || name.empty()) return;
    name = Upper(name);
    if (!files.Exists(name)) break;
    const int choice =
        MessageBox(host.platform, "That file already exists! |Choose action or press ESC to quit",
                   {"Overwrite", "Append", "New Filename"});
    if (choice == 0) return;
    if (choice == 3) continue;
    create = choice == 1;
    break;
  }
  if (create && !WithRetry(host, "creating", name, [&] { return files.Create(name); })) return;
  int handle = 0;
  if (!WithRetry(host, "opening", name, [&] {
        handle = files.Open(name, FileMode::Random);
        return handle != 0;
      })) {
    return;
  }
  files.Seek(handle, AppendPosition(files, handle, name));
  Channel& c = host.channels.channels[channel];
  c.captureFile = handle;
  c.captureName = name;
  LinkRedrawStatus(host);
}

// Writes all of `text` to the printer, asking while it refuses; false when printing stopped.
bool PrintAll(Host& host, std::string_view text) {
  Printer* printer = host.platform.printer;
  const int lpt = host.config.PrinterPort == 2 ? 2 : 1;
  std::size_t done = 0;
  while (done < text.size()) {
    if (printer != nullptr) done += printer->WriteSome(lpt, text.substr(done));
    if (done == text.size()) break;
    if (HeldMessageBox(host, "Printer Trouble", {"Retry", "Stop Printing", ""}) != 1) {
      return false;
    }
  }
  return true;
}

void StopPrinting(Host& host) {
  host.transfers.printingChannel = -1;
  EndPrintout(host);
  SetMenuEntryState(host.menuBar, kTermMenu, kPrintItem, kStateEnabled);
  LinkRedrawStatus(host);
}

}  // namespace

void ToggleCapture(Host& host) {
  const int channel = host.link.keyboardChannel;
  Channel& c = host.channels.channels[channel];
  TncHeld held(host);
  if (c.captureFile == 0) {
    OpenCapture(host, channel);
    return;
  }
  const int choice =
      MessageBox(host.platform,
                 "This channel is currently being captured. |Filename: " + c.captureName +
                     " | |Do you want to close this file?",
                 {"Close it", "Don't Close", ""});
  if (choice != 1) return;
  host.platform.files->Write(c.captureFile, &kEndMark, 1);
  CloseCapture(host, channel);
  PassingNotice(host, "File Closed", host.config.MessageDelay);
  LinkRedrawStatus(host);
}

void AppendToCapture(Host& host, int channel, std::string_view text, CaptureWriter writer) {
  Channel& c = host.channels.channels[channel];
  if (c.captureFile == 0 || text.empty()) return;
  Files& files = *host.platform.files;
  // A retry writes the whole text again from here, over what part of it got through, so a text
  // that failed is in the file once when the operator has made room.
  const std::int64_t at = files.Position(c.captureFile);
  for (;;) {
    if (files.Write(c.captureFile, text.data(), text.size())) return;
    const std::string error = DosErrorText(files.LastError());
    bool giveUp = false;
    if (writer == CaptureWriter::kTypedLine) {
      giveUp = HeldMessageBox(host, " An error occurred while capturing: | " + error,
                              {"Close", "Retry", ""}) == 1;
    } else {
      giveUp = HeldMessageBox(host, "An error occurred while writing the file: | " + error,
                              {"Close", "Retry", ""}) != 2;
    }
    if (giveUp) {
      CloseCapture(host, channel);
      LinkRedrawStatus(host);
      return;
    }
    if (at >= 0) files.Seek(c.captureFile, at);
  }
}

void CloseCapture(Host& host, int channel) {
  Channel& c = host.channels.channels[channel];
  if (c.captureFile != 0) host.platform.files->Close(c.captureFile);
  c.captureFile = 0;
  c.captureName.clear();
}

void CloseAllCaptures(Host& host) {
  for (int channel = 0; channel < kChannelSlots; ++channel)
    CloseCapture(host, channel);
  EndPrintout(host);
}

void TogglePrinting(Host& host) {
  TransferState& t = host.transfers;
  if (t.printingChannel != -1) {
    StopPrinting(host);
    return;
  }
  t.printingChannel = host.link.keyboardChannel;
  SetMenuEntryState(host.menuBar, kTermMenu, kPrintItem, kStateChecked);
  LinkRedrawStatus(host);
}

void PrintLive(Host& host, std::string_view text) {
  if (text.empty() || text == std::string_view("\0", 1)) return;
  std::string printed(text);
  std::replace(printed.begin(), printed.end(), '\a', ' ');
  if (!PrintAll(host, printed)) StopPrinting(host);
}

void EndPrintout(Host& host) {
  if (host.platform.printer != nullptr) {
    host.platform.printer->EndJob(host.config.PrinterPort == 2 ? 2 : 1);
  }
}

}  // namespace vh
