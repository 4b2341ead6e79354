// The file-name box, the directory picker and the DOS name test.
//
// The boxes here place their contents in window coordinates that count the frame as row and
// column 1, so a field "at row 5, column 3" of a window whose top is row 5 sits on screen row 9.
#include "host/files/file_dialogs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/core/host.h"
#include "platform/input/keys.h"
#include "platform/sys/dos_path.h"
#include "platform/sys/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_picker.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/widgets.h"
#include "platform/ui/window.h"

namespace vh {

namespace {

// The file-name box: window, prompt, field and button, in window coordinates.
constexpr int kAskTop = 5, kAskLeft = 25, kAskBottom = 12, kAskRight = 55;
constexpr int kAskPromptRow = 2, kAskPromptCol = 5;
constexpr int kAskFieldRow = 5, kAskFieldCol = 3, kAskFieldWidth = 27, kAskFieldMax = 128;
constexpr int kAskButtonRow = 7, kAskButtonCol = 10;
constexpr std::uint8_t kAskAttr = 0x70;  // black on white

// The picker's window, its heading and where the names start, in window coordinates.
constexpr int kPickTop = 4, kPickLeft = 4, kPickBottom = 24, kPickRight = 78;
constexpr int kPickHeadingRow = 2, kPickHeadingCol = 4;

constexpr int kMaxFileName = 64;

// A screen cell from window coordinates (the frame is row and column 1).
int ScreenRow(const UiWindow& w, int row) {
  return w.top + row - 1;
}
int ScreenCol(const UiWindow& w, int col) {
  return w.left + col - 1;
}

std::uint8_t Reversed(std::uint8_t attr) {
  return static_cast<std::uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07) | (attr & 0x08));
}

bool IsSeparator(char ch) {
  return ch == '\\' || ch == '/';
}

bool IsForbiddenInName(unsigned char ch) {
  if (ch < 32 || ch == 127) return true;
  switch (ch) {
    case ' ':
    case '"':
    case '[':
    case ']':
    case '*':
    case '?':
    case '|':
    case '<':
    case '>':
    case '+':
    case '=':
    case ';':
    case ',':
      return true;
    default:
      return false;
  }
}

}  // namespace

void AskFileName(Host& host, std::string& text, int& mode) {
  Platform& platform = host.platform;
  CellGrid& grid = platform.screen->grid;
  const bool pathMode = mode == kAskPath;
  UiWindow win;
  win.top = kAskTop;
  win.left = kAskLeft;
  win.bottom = kAskBottom;
  win.right = kAskRight;
  win.textAttr = win.frameAttr = kAskAttr;
  win.doubleBorder = true;
  OpenWindow(platform, win);
  PutText(grid, ScreenRow(win, kAskPromptRow), ScreenCol(win, kAskPromptCol),
          pathMode ? "Enter a Path Name:" : "Enter a filename :", kAskAttr);
  const int fieldRow = ScreenRow(win, kAskFieldRow);
  const int fieldCol = ScreenCol(win, kAskFieldCol);
  DrawFrame(grid, fieldRow - 1, fieldCol - 1, fieldRow + 1, fieldCol + kAskFieldWidth, kAskAttr);

  Form form;
  form.controls.push_back(EditField(fieldRow, fieldCol, kAskFieldWidth, kAskFieldMax, text));
  Control cancel = Button(ScreenRow(win, kAskButtonRow), ScreenCol(win, kAskButtonCol), "Cancel");
  cancel.attr = kAskAttr;
  cancel.focusAttr = Reversed(kAskAttr);
  form.controls.push_back(cancel);

  const bool cursorShown = platform.screen->cursor.visible;
  bool cancelled = false;
  for (;;) {
    const StepResult r = FormStep(platform, form);
    // Enter on the button, Space on it and a click on it all arrive as a button press.
    if (r.code == kStepButton || r.code == kStepEscape) {
      cancelled = true;
      break;
    }
    if (r.code == kStepEnter && form.focus == 0) break;
  }
  platform.screen->cursor.visible = cursorShown;
  CloseWindow(platform, win);

  if (cancelled) {
    text.clear();
    mode = kAskCancelled;
    return;
  }
  text = Trim(form.controls[0].text);
  // A path is put directly in front of a file name, so it must end in a separator.
  if (pathMode && !text.empty() && !IsSeparator(text.back())) text += '\\';
  mode = 0;
}

std::string PickFromDirectory(Host& host) {
  Platform& platform = host.platform;
  InputBoxSpec ask;
  ask.title = "Directory";
  ask.note = "Select a directory to view or ESC to end.";
  ask.prompt = "Enter a path/mask:";
  ask.preset = "*.*";
  ask.width = 30;
  ask.maxLength = 60;
  const InputResult answer = InputBox(platform, ask);
  const std::string mask = answer.cancelled ? std::string() : answer.text;
  if (mask.empty()) return {};

  std::vector<std::string> names;
  for (const DirEntry& e : platform.files->List(mask)) {
    if (!e.isDirectory) names.push_back(e.name);
  }
  if (names.empty()) return {};

  UiWindow win;
  win.top = kPickTop;
  win.left = kPickLeft;
  win.bottom = std::min(kPickBottom, platform.screen->grid.rows);
  win.right = kPickRight;
  win.title = "Directory";
  OpenWindow(platform, win);
  const std::string heading = "Directory of " + mask;
  const int headingCol = ScreenCol(win, kPickHeadingCol);
  PutText(
      platform.screen->grid, ScreenRow(win, kPickHeadingRow), headingCol,
      heading.substr(0, static_cast<std::size_t>(std::max(0, InnerRight(win) - headingCol + 1))),
      win.textAttr);
  FilePickerSpec spec;
  spec.names = names;
  // A blank row under the heading, the names aligned with it (FilePicker counts from inside).
  spec.firstLine = kPickHeadingRow + 1;
  spec.firstColumn = kPickHeadingCol - 1;
  const FilePickResult picked = FilePicker(platform, win, spec);
  CloseWindow(platform, win);
  if (picked.key != kKeyEnter || picked.index < 0) return {};
  return JoinDosPath(DosDirectoryPart(mask), names[static_cast<std::size_t>(picked.index)]);
}

bool IsValidFileName(std::string_view name) {
  const int length = static_cast<int>(name.size());
  if (length < 1 || length > kMaxFileName) return false;
  std::size_t i = 0;
  if (length >= 2 && name[1] == ':') {
    const char drive = name[0];
    if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z'))) return false;
    i = 2;
  }
  // Each name part between separators: not empty (no double separator), at most one full stop
  // and not at its start, none of the forbidden characters. A leading separator is the root.
  bool partStart = true;
  bool stopSeen = false;
  bool first = true;
  for (; i < name.size(); ++i) {
    const char ch = name[i];
    if (IsSeparator(ch)) {
      if (partStart && !first) return false;
      partStart = true;
      stopSeen = false;
      first = false;
      continue;
    }
    first = false;
    if (ch == ':') return false;
    if (ch == '.') {
      if (partStart || stopSeen) return false;
      stopSeen = true;
    } else if (IsForbiddenInName(static_cast<unsigned char>(ch))) {
      return false;
    }
    partStart = false;
  }
  // Not ending in a separator or the drive's colon.
  return !partStart;
}

}  // namespace vh
