#include "host/files/file_editing.h"

#include <algorithm>
#include <array>
#include <new>

#include "host/core/host.h"
#include "host/files/file_dialogs.h"
#include "host/link/link_ui.h"
#include "host/link/tnc_hold.h"
#include "platform/screen/screen.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/dos_path.h"
#include "platform/sys/files.h"
#include "platform/sys/memory.h"
#include "platform/sys/text_read.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/editor.h"
#include "platform/ui/text_layout.h"

namespace vh {

namespace {

// Bytes asked of the line reader at a time; longer lines come in several pieces.
constexpr std::size_t kReadPiece = 4096;
// A line this long or longer is cut before the editor sees it.
constexpr std::size_t kLongLine = 256;

constexpr std::uint8_t kTitleAttr = 112;  // black on white

constexpr const char* kInvalidName = "That is an invalid filename.";

std::string Upper(std::string text) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

// Whether the memory left could hold a text of `size` bytes with the editor's own needs; a
// platform that cannot tell counts as having plenty.
bool EnoughMemory(Host& host, std::int64_t size) {
  Memory* memory = host.platform.memory;
  if (memory == nullptr) return true;
  const std::int64_t free = memory->FreeBytes();
  return free < 0 || free >= size + kEditMemoryReserve;
}

// Runs the editor over the screen below a title line; says whether the text changed. The
// editor stays drawn for the questions that follow.
bool RunEditor(Host& host, const std::string& title, std::vector<std::string>& lines) {
  Platform& platform = host.platform;
  CellGrid& grid = platform.screen->grid;
  std::string titleLine = title;
  titleLine.resize(static_cast<std::size_t>(grid.cols), ' ');
  PutText(grid, 1, 1, titleLine, kTitleAttr);
  const std::uint8_t attr = EditorAttribute(host);
  // The text is 78 columns wide with the scroll bar beside it; the first column is a margin.
  FillArea(grid, 2, 1, grid.rows, grid.cols, ' ', attr);
  EditorRequest request;
  request.top = 2;
  request.bottom = grid.rows;
  request.left = 2;
  request.right = grid.cols;
  request.attribute = attr;
  request.titleAttribute = attr;
  return EditLines(platform, lines, request).changed;
}

// Asks for a name to save under until a valid one is given; false when the box was cancelled.
bool AskSaveName(Host& host, const std::string& dir, std::string& name) {
  for (;;) {
    std::string answer = name;
    int mode = kAskFileName;
    AskFileName(host, answer, mode);
    if (mode == kAskCancelled) return false;
    answer = Upper(answer);
    if (IsValidFileName(JoinDosPath(dir, answer))) {
      name = answer;
      return true;
    }
    MessageBox(host.platform, kInvalidName);
  }
}

// Ends the edit's hold on the TNC: the mark first, so that the release raises RTS.
void EndHold(Host& host) {
  host.link.rtsHold = false;
  ReleaseTnc(host);
  LinkRedrawStatus(host);
}

}  // namespace

std::uint8_t EditorAttribute(const Host& host) {
  return IsColourDisplay(host.platform.screen->DisplayType())
             ? static_cast<std::uint8_t>(host.config.EditorColor)
             : kDefaultAttr;
}

std::string BufferDirectory(const Config& config) {
  return Trim(FieldText(config.BufferDir));
}

int LoadTextLines(Files& files, std::string_view name, std::vector<std::string>& lines, bool* cut) {
  lines.clear();
  if (cut != nullptr) *cut = false;
  const int handle = files.Open(name, FileMode::Input);
  if (handle == 0) return files.LastError();
  int error = kDosOk;
  TextReadBudget budget;
  std::string line, piece;
  for (;;) {
    const int r = files.ReadLine(handle, kReadPiece, piece);
    if (!budget.Take(piece)) {
      if (!line.empty()) lines.push_back(std::move(line));
      if (cut != nullptr) *cut = true;
      break;
    }
    if (r == kDosBufferTooSmall) {
      line += piece;
      continue;
    }
    if (r == kDosInputPastEnd) break;
    if (r != kDosOk) {
      error = r;
      break;
    }
    line += piece;
    lines.push_back(std::move(line));
    line.clear();
  }
  files.Close(handle);
  return error;
}

void SplitLongLines(std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() < kLongLine) continue;
    const std::size_t lf = lines[i].find('\n');
    const std::size_t limit = kMaxEditLine;
    const std::size_t cut = lf < limit ? lf + 1 : limit;
    std::string rest = lines[i].substr(cut);
    lines[i].resize(cut);
    // The rest is looked at again as the next line.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
  }
}

std::string TextLinesContents(const std::vector<std::string>& lines) {
  std::size_t count = lines.size();
  while (count > 0 && lines[count - 1].empty())
    --count;
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += lines[i];
    text += "\r\n";
  }
  return text;
}

bool SaveTextLines(Files& files, std::string_view name, const std::vector<std::string>& lines) {
  // An edited file is the one the operator opened, wherever a link leads.
  return files.ReplaceContents(name, TextLinesContents(lines), LinkUse::kFollow);
}

void EditBuffer(Host& host) {
  InputBoxSpec ask;
  ask.title = "Edit Buffer";
  ask.note = "Enter a buffer file name without a path.";
  ask.prompt = "(EX: BUFFER1.PAC):";
  ask.preset = "BUFFER";
  ask.presetMarked = false;  // the start of a name: the operator types the rest
  ask.width = 25;
  ask.maxLength = 50;
  const InputResult answer = InputBox(host.platform, ask);
  if (answer.cancelled || answer.text.empty()) return;
  bool cancelled = false;
  EditFile(host, BufferDirectory(host.config), answer.text, cancelled);
}

void EditFile(Host& host, const std::string& dir, const std::string& name, bool& cancelled) {
  Platform& platform = host.platform;
  Files& files = *platform.files;
  cancelled = false;
  // Held as the receive flow control holds it: when the command ends early, the next main-loop
  // pass releases it.
  HoldTnc(host);
  host.link.rtsHold = true;

  std::string fileName = name;
  bool picked = false;
  if (fileName.empty()) {
    int mode = kAskFileName;
    AskFileName(host, fileName, mode);
    if (mode == kAskCancelled) {
      cancelled = true;
      return;
    }
    if (fileName.empty()) {
      fileName = PickFromDirectory(host);
      if (fileName.empty()) {
        cancelled = true;
        return;
      }
      picked = true;
    }
  }
  // A picked name is spelled as the directory spells it, so it finds that very file.
  if (!picked) {
    if (!IsValidFileName(JoinDosPath(dir, fileName))) {
      MessageBox(platform, kInvalidName);
      return;
    }
    fileName = Upper(fileName);
  }

  const std::string path = JoinDosPath(dir, fileName);
  const bool exists = files.Exists(path);
  if (!exists && MessageBox(platform, "File not found", {"Create", "Cancel", ""}) != 1) {
    cancelled = true;
    return;
  }
  const std::int64_t size = exists ? files.Size(path) : 0;
  if (!EnoughMemory(host, std::max<std::int64_t>(size, 0))) {
    MessageBox(platform, "Not enough memory!");
    return;
  }
  if (size > kEditMaxFileSize) {
    MessageBox(platform, "Sorry, that file is too big. |Must be less than 64K!");
    return;
  }

  std::vector<std::string> lines;
  if (exists) {
    bool cut = false;
    if (size < 0 || LoadTextLines(files, path, lines, &cut) != kDosOk) {
      MessageBox(platform, "File read failure. Enter to continue");
      return;
    }
    // A size that did not tell the truth (a device, a file still growing).
    if (cut) NoticeBox(platform, TextReadLimitNotice(path), host.config.MessageDelay);
    lines.reserve(lines.size() + kEditSpareLines);
  } else {
    lines.reserve(kEditNewFileLines);
  }
  SplitLongLines(lines);

  // The commands run over the terminal's screen, which is put back whole afterwards.
  CellGrid& grid = platform.screen->grid;
  const ScreenCursor cursor = platform.screen->cursor;
  const SavedArea screen = SaveArea(grid, 1, 1, grid.rows, grid.cols);
  const std::string title = " Edit File: " + path + " - F1 Help - Esc Quit ";
  if (RunEditor(host, title, lines)) {
    const int choice =
        MessageBox(platform, "Save changes to this file?", {"Save", "Don't Save", "New Name"});
    bool save = choice == 1 || choice == 3;
    if (choice == 3 || (choice == 1 && Upper(fileName) == "NONAME")) {
      save = AskSaveName(host, dir, fileName);
      cancelled = !save;
    }
    if (save) {
      int error = kDosOk;
      try {
        if (!SaveTextLines(files, JoinDosPath(dir, fileName), lines)) error = files.LastError();
      } catch (const std::bad_alloc&) {
        error = kDosOutOfMemory;
      }
      if (error != kDosOk) MessageBox(platform, "An error occurred: " + DosErrorText(error));
    }
  }
  RestoreArea(grid, screen);
  platform.screen->cursor = cursor;
  EndHold(host);
}

void DeleteFile(Host& host) {
  Platform& platform = host.platform;
  Files& files = *platform.files;
  std::string name;
  int mode = kAskFileName;
  AskFileName(host, name, mode);
  if (mode == kAskCancelled) return;
  if (!name.empty()) {
    if (!IsValidFileName(name)) {
      MessageBox(platform, kInvalidName);
      return;
    }
    name = Upper(name);
  } else {
    // A picked name is spelled as the directory spells it, so it is that very file.
    name = PickFromDirectory(host);
    if (name.empty()) return;
  }
  if (!files.Exists(name)) {
    MessageBox(platform, "File not found", {"OK", "", ""});
    return;
  }
  const std::string shown = name.size() > 20 ? name.substr(name.size() - 20) : name;
  if (MessageBox(platform, "Delete File: " + shown, {"Delete", "Don't Delete", ""}) != 1) return;
  if (!files.Delete(name)) {
    MessageBox(platform, "An error occurred: " + DosErrorText(files.LastError()));
  }
}

}  // namespace vh
