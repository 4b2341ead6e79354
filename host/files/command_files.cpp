#include "host/files/command_files.h"

#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/link_ui.h"
#include "host/link/tnc_hold.h"
#include "host/link/translation.h"
#include "host/screen/screen_layout.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/text_read.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

void SendCommandFileByName(Host& host, std::string_view name) {
  Files& files = *host.platform.files;
  const std::string upper = Upper(name);
  // Size 0 covers both an empty file and none at all (-1 is "cannot be examined").
  if (files.Size(upper) <= 0) {
    MessageBox(host.platform, "Invalid name or file doesn't exist");
    return;
  }
  const int handle = files.Open(upper, FileMode::Input);
  if (handle == 0) {
    MessageBox(host.platform,
               " Could not open file: " + upper + " | " + DosErrorText(files.LastError()));
    return;
  }
  SendCommandFile(host, handle, upper);
  files.Close(handle);
  LinkRedrawStatus(host);
}

void SendCommandFile(Host& host, int handle, std::string_view name) {
  Files& files = *host.platform.files;
  TextReadBudget budget;
  for (;;) {
    std::string line;
    const int rc = files.ReadLine(handle, kCommandLineLength, line);
    if (!budget.Take(line)) {
      PassingNotice(host, TextReadLimitNotice(name), host.config.MessageDelay);
      return;
    }
    if (rc != kDosOk && rc != kDosBufferTooSmall) line.clear();
    if (host.config.CmdsTranslate != 0) Translate(line, host.translation.transmit);
    PrintInWindow(host.platform, host.screen.windows, kTransmitWindow, line + "\r\n");
    WaitTransmitDrain(host, kDrainText);
    SendTncCommand(host, 1, EscapeFrameData(line));
    if (rc == kDosOk || rc == kDosBufferTooSmall) continue;
    // The end of the file ends the sending quietly; anything else is worth a word.
    if (rc != kDosInputPastEnd) MessageBox(host.platform, DosErrorText(rc));
    return;
  }
}

}  // namespace vh
