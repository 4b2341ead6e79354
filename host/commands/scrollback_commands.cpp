#include "host/commands/scrollback_commands.h"

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host/channels/scrollback.h"
#include "host/commands/capture.h"
#include "host/commands/keyboard.h"
#include "host/core/host.h"
#include "host/files/file_dialogs.h"
#include "host/files/file_editing.h"
#include "host/link/tnc_hold.h"
#include "host/screen/screen_layout.h"
#include "platform/input/input.h"
#include "platform/screen/screen.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/memory.h"
#include "platform/sys/printer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/editor.h"

namespace vh {

namespace {

constexpr std::int64_t kEditorReserve = 24000;  // bytes the editor needs beyond the text
constexpr int kDosOutOfMemory = 7;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

int PrinterPort(const Host& host) {
  return host.config.PrinterPort == 2 ? 2 : 1;
}

std::vector<std::string> ScrollbackLines(const Scrollback& sb) {
  std::vector<std::string> lines;
  for (int i = 1; i <= ScrollbackSize(sb); ++i)
    lines.push_back(ScrollbackLine(sb, i));
  return lines;
}

// Writes the lines as a new file. The old contents are replaced only once the new ones are
// written whole, so a full disk never costs the operator the file they had.
void WriteLinesFile(Host& host, const std::string& name, const std::vector<std::string>& lines) {
  Files& files = *host.platform.files;
  int error = 0;
  try {
    // A link that another user left under the name is replaced, never written through.
    if (!files.ReplaceContents(name, TextLinesContents(lines), LinkUse::kReplace)) {
      error = files.LastError();
    }
  } catch (const std::bad_alloc&) {
    error = kDosOutOfMemory;
  }
  if (error != 0) MessageBox(host.platform, "Error, file not saved: " + DosErrorText(error));
}

// Asks for a file name for saved lines; empty when the operator gave none. `askOverwrite`
// asks before an existing file is replaced.
std::string AskSaveName(Host& host, bool askOverwrite) {
  for (;;) {
    std::string name;
    int mode = kAskFileName;
    AskFileName(host, name, mode);
    if (mode == kAskCancelled || name.empty()) return {};
    name = Upper(name);
    if (!askOverwrite || !host.platform.files->Exists(name)) return name;
    const int choice = MessageBox(host.platform, "File already exists! Overwrite?",
                                  {"Overwrite", "New Filename", "Cancel"});
    if (choice == 1) return name;
    if (choice != 2) return {};
  }
}

// A blank and then a backspace to a printer device, which must stay ready after each; a file or
// a print command would keep them, so those are only asked whether they can be written.
bool PrinterReady(Host& host) {
  Printer* p = host.platform.printer;
  const int lpt = PrinterPort(host);
  if (p == nullptr || !p->Ready(lpt)) return false;
  if (!p->IsDevice(lpt)) return true;
  return p->Write(lpt, " ") && p->Ready(lpt) && p->Write(lpt, "\b") && p->Ready(lpt);
}

// Prints one line; false when the operator quit at a printer error.
bool PrintLine(Host& host, const std::string& line) {
  Printer* p = host.platform.printer;
  const std::string text = line + "\r\n";
  std::size_t done = 0;
  for (;;) {
    done += p->WriteSome(PrinterPort(host), std::string_view(text).substr(done));
    if (done == text.size()) return true;
    if (MessageBox(host.platform, "PRINTER ERROR! Choose action below", {"Retry", "Quit", ""}) !=
        1) {
      return false;
    }
  }
}

void ClearChannel(Host& host, int channel) {
  Scrollback& sb = host.channels.channels[channel].scrollback;
  ResetScrollback(sb, ScrollbackSize(sb));
}

void ClearShownWindow(Host& host, int window) {
  ClearWindow(host.platform, host.screen.windows, window);
}

}  // namespace

void PrintScrollback(Host& host) {
  HoldTnc(host);
  while (!PrinterReady(host)) {
    if (MessageBox(host.platform, "PRINTER NOT READY - Select Action", {"Retry", "Quit", ""}) !=
        1) {
      EndPrintout(host);
      ReleaseTnc(host);
      return;
    }
  }
  CellGrid& grid = host.platform.screen->grid;
  const SavedArea screen = SaveArea(grid, 1, 1, grid.rows, grid.cols);
  const Scrollback& sb = host.channels.channels[host.link.keyboardChannel].scrollback;
  for (int i = 1; i <= sb.lineCounter; ++i) {
    const std::string& line = ScrollbackLine(sb, i);
    if (!line.empty() && !PrintLine(host, line)) break;
    const std::optional<InputEvent> key = host.platform.input->Read();
    if (key && key->kind != InputKind::kResize) break;  // a key stops the printout
  }
  EndPrintout(host);
  RestoreArea(grid, screen);
  ReleaseTnc(host);
}

void SaveScrollback(Host& host) {
  int channel = host.link.keyboardChannel;
  if (channel == 0) channel = MonitorChannel(host.channels);
  HoldTnc(host);
  const std::string name = AskSaveName(host, true);
  if (!name.empty()) {
    WriteLinesFile(host, name, ScrollbackLines(host.channels.channels[channel].scrollback));
  }
  ReleaseTnc(host);
}

void ViewEditScrollback(Host& host, int channel) {
  Scrollback& sb = host.channels.channels[channel].scrollback;
  const int size = ScrollbackSize(sb);
  if (size == 0) return;
  std::vector<std::string> lines = ScrollbackLines(sb);
  std::int64_t needed = kEditorReserve;
  for (const std::string& line : lines)
    needed += static_cast<std::int64_t>(line.size());
  Memory* memory = host.platform.memory;
  if (memory != nullptr) {
    const std::int64_t free = memory->FreeBytes();
    if (free >= 0 && free < needed) {
      HoldTnc(host);
      MessageBox(host.platform, "Can't Edit, Out of Memory");
      ReleaseTnc(host);
      return;
    }
  }
  HoldTnc(host);
  CellGrid& grid = host.platform.screen->grid;
  const ScreenCursor cursor = host.platform.screen->cursor;
  const SavedArea screen = SaveArea(grid, 1, 1, grid.rows, grid.cols);
  EditorRequest request;
  request.top = 1;
  request.bottom = grid.rows;
  request.attribute = EditorAttribute(host);
  request.title = "View/Edit Scrollback   F1 HELP  ESC Quit" + SignedNumber(size) + " lines max ";
  request.cursorLine = sb.lineCounter;
  request.firstLine = std::max(1, sb.lineCounter - EditorTextRows(request) + 1);
  const EditorResult result = EditLines(host.platform, lines, request);
  if (result.changed &&
      MessageBox(host.platform, "Scrollback was edited. Save as a file?", {"No", "Yes", ""}) == 2) {
    const std::string name = AskSaveName(host, false);
    if (!name.empty()) WriteLinesFile(host, name, lines);
  }
  ReplaceScrollback(sb, lines);
  RestoreArea(grid, screen);
  host.platform.screen->cursor = cursor;
  ReleaseTnc(host);
}

void ClearScrollback(Host& host) {
  int target = host.link.currentChannel;
  if (host.transmit.hfKeyboard) {
    target = HfChannel(host.channels);
    ClearShownWindow(host, kTransmitWindow);
    if (host.screen.layout.hfTop != 0) ClearShownWindow(host, kHfWindow);
    host.link.echoLine.assign(80, ' ');
    DrawEchoLine(host);
    host.transmit.line.clear();
    DrawTransmitLine(host);
  } else if (target != 0) {
    ClearShownWindow(host, kReceiveWindow);
  } else {
    HoldTnc(host);
    const int choice =
        MessageBox(host.platform, "Clear Cmd or Monitor window?", {"Cmd", "Mon", "Both"});
    ReleaseTnc(host);
    const int monitor = MonitorChannel(host.channels);
    const bool monitorShown = host.screen.layout.monitorTop != 0;
    if (choice == 0) return;
    if (choice == 2) {
      target = monitor;
      if (monitorShown) ClearShownWindow(host, kMonitorWindow);
    } else {
      if (choice == 3) {
        if (monitorShown) ClearShownWindow(host, kMonitorWindow);
        ClearChannel(host, monitor);
      }
      ClearShownWindow(host, kReceiveWindow);
    }
  }
  ClearChannel(host, target);
}

}  // namespace vh
