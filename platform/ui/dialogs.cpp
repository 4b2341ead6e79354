#include "platform/ui/dialogs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/ui/widgets.h"
#include "platform/ui/window.h"

namespace vh {

namespace {

constexpr std::int64_t kDoubleClickTicks = 9;  // about half a second

std::uint8_t Reversed(std::uint8_t attr) {
  return static_cast<std::uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07) | (attr & 0x08));
}

std::vector<std::string> Captions(const std::array<std::string, 3>& given) {
  std::vector<std::string> captions;
  for (const std::string& c : given) {
    if (!c.empty()) captions.push_back(c);
  }
  if (captions.empty()) captions.push_back("OK");
  return captions;
}

int ButtonsWidth(const std::vector<std::string>& captions) {
  int total = 0;
  for (const std::string& c : captions)
    total += static_cast<int>(c.size()) + 4;
  return total;
}

// Buttons on `row` between `left` and `right` with equal gaps.
Form ButtonRow(const std::vector<std::string>& captions, int row, int left, int right,
               std::uint8_t attr) {
  Form form;
  const int n = static_cast<int>(captions.size());
  const int gap = std::max(0, (right - left + 1 - ButtonsWidth(captions)) / (n + 1));
  int col = left + gap;
  for (const std::string& c : captions) {
    Control b = Button(row, col, c);
    b.attr = attr;
    b.focusAttr = Reversed(attr);
    form.controls.push_back(b);
    col += static_cast<int>(c.size()) + 4 + gap;
  }
  return form;
}

bool BoxFits(const CellGrid& grid, int top, int left, int bottom, int right) {
  return top > 1 && bottom <= grid.rows && left >= 1 && right <= grid.cols && top <= bottom &&
         left <= right;
}

// Draws a box and its text rows, leaving `margin` rows above and columns at each side. A box
// with a margin is framed in it, so that a box opened over another one (a message over a wait
// box) shows where it ends instead of reading as one box with the other.
void DrawBoxRows(Platform& platform, const std::vector<std::string>& rows, int top, int left,
                 int bottom, int right, std::uint8_t attr, int margin, int textRows) {
  CellGrid& grid = platform.screen->grid;
  FillArea(grid, top, left, bottom, right, ' ', attr);
  if (margin > 0) DrawFrame(grid, top, left, bottom, right, attr);
  for (int i = 0; i < static_cast<int>(rows.size()) && i < textRows; ++i) {
    PutText(grid, top + margin + i, left + margin, rows[static_cast<std::size_t>(i)], attr);
  }
}

void DrawBox(Platform& platform, std::string_view text, int top, int left, int bottom, int right,
             int placement, std::uint8_t attr, int margin, int textRows) {
  const int width = right - left + 1 - 2 * margin;
  DrawBoxRows(platform, LayoutText(text, width, placement), top, left, bottom, right, attr, margin,
              textRows);
}

int RunButtons(Platform& platform, Form& form, const std::vector<std::string>& captions) {
  int cancel = 0;
  for (std::size_t i = 0; i < captions.size() && cancel == 0; ++i) {
    std::string upper = Trim(captions[i]);
    for (char& ch : upper)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (upper == "CANCEL") cancel = static_cast<int>(i) + 1;
  }
  for (;;) {
    const StepResult r = FormStep(platform, form);
    if (r.code == kStepButton && r.control >= 0) return r.control + 1;
    if (r.code == kStepEscape) return cancel;
    // A row of buttons: the arrows move along it as Tab and Shift+Tab do.
    if (r.code == kStepLeft || r.code == kStepRight) MoveFocus(form, r.code == kStepRight);
  }
}

struct AutoBox {
  int top, left, bottom, right;
  int textRows;
  std::vector<std::string> rows;  // the text laid out for the box's inside
};

// A box centred on the screen for a text, with one blank row above, one column each side,
// and `extraRows` rows below the text.
AutoBox CentredBox(const CellGrid& grid, std::string_view text, int minWidth, int extraRows,
                   int placement) {
  const int longest =
      grid.cols > 4 ? static_cast<int>(std::min<std::size_t>(LongestLine(text), grid.cols - 4)) : 0;
  const int width = std::min(grid.cols - 2, std::max({longest + 2, minWidth, 20}));
  AutoBox b;
  b.rows = LayoutText(text, width - 2, placement);
  const int textRows = static_cast<int>(b.rows.size());
  const int height = std::min(grid.rows - 2, textRows + 1 + extraRows);
  b.top = std::max(2, (grid.rows - height) / 2 + 1);
  b.bottom = b.top + height - 1;
  b.left = (grid.cols - width) / 2 + 1;
  b.right = b.left + width - 1;
  b.textRows = std::min(textRows, height - 1 - extraRows);
  return b;
}

}  // namespace

int MessageBox(Platform& platform, const MessageBoxSpec& spec) {
  CellGrid& grid = platform.screen->grid;
  if (!BoxFits(grid, spec.top, spec.left, spec.bottom, spec.right)) return 0;
  const SavedArea under = SaveArea(grid, spec.top, spec.left, spec.bottom, spec.right);
  DrawBox(platform, spec.text, spec.top, spec.left, spec.bottom, spec.right, spec.placement,
          spec.attr, 0, spec.bottom - spec.top);
  const std::vector<std::string> captions = Captions(spec.captions);
  Form form = ButtonRow(captions, spec.bottom, spec.left, spec.right, spec.attr);
  form.focus = std::clamp(spec.marked, 1, static_cast<int>(captions.size())) - 1;
  const int result = RunButtons(platform, form, captions);
  RestoreArea(grid, under);
  return result;
}

int MessageBox(Platform& platform, std::string_view text,
               const std::array<std::string, 3>& captions) {
  CellGrid& grid = platform.screen->grid;
  const std::vector<std::string> shown = Captions(captions);
  const int minWidth = ButtonsWidth(shown) + static_cast<int>(shown.size()) + 1;
  const AutoBox b = CentredBox(grid, text, minWidth, 3, kPlaceWordWrap);
  const SavedArea under = SaveArea(grid, b.top, b.left, b.bottom, b.right);
  DrawBoxRows(platform, b.rows, b.top, b.left, b.bottom, b.right, 0x70, 1, b.textRows);
  Form form = ButtonRow(shown, b.bottom - 1, b.left, b.right, 0x70);
  const int result = RunButtons(platform, form, shown);
  RestoreArea(grid, under);
  return result;
}

namespace {

// A notice's box is drawn over `under`: waits for a key or the notice's time, then puts the
// screen back.
std::optional<InputEvent> CloseNoticeAfter(Platform& platform, const SavedArea& under,
                                           double seconds) {
  const bool cursorShown = platform.screen->cursor.visible;
  platform.screen->cursor.visible = false;
  const std::int64_t ticks = std::llround(seconds * kTicksPerSecond);
  const std::optional<InputEvent> closing =
      ReadInputEventUntil(platform, platform.clock->Ticks() + ticks);
  platform.screen->cursor.visible = cursorShown;
  RestoreArea(platform.screen->grid, under);
  return closing;
}

std::optional<InputEvent> CentredNotice(Platform& platform, std::string_view text, int placement,
                                        std::uint8_t attr, double seconds) {
  CellGrid& grid = platform.screen->grid;
  const AutoBox b = CentredBox(grid, text, 0, 1, placement);
  const SavedArea under = SaveArea(grid, b.top, b.left, b.bottom, b.right);
  DrawBoxRows(platform, b.rows, b.top, b.left, b.bottom, b.right, attr, 1, b.textRows);
  return CloseNoticeAfter(platform, under, seconds);
}

}  // namespace

std::optional<InputEvent> NoticeBox(Platform& platform, const NoticeSpec& spec) {
  CellGrid& grid = platform.screen->grid;
  const int top = spec.top, left = spec.left, bottom = spec.bottom, right = spec.right;
  if (top == 0 && left == 0 && bottom == 0 && right == 0) {
    return CentredNotice(platform, spec.text, spec.placement, spec.attr, spec.seconds);
  }
  if (!BoxFits(grid, top, left, bottom, right)) return std::nullopt;
  const SavedArea under = SaveArea(grid, top, left, bottom, right);
  DrawBox(platform, spec.text, top, left, bottom, right, spec.placement, spec.attr, 0,
          bottom - top + 1);
  return CloseNoticeAfter(platform, under, spec.seconds);
}

std::optional<InputEvent> NoticeBox(Platform& platform, std::string_view text, double seconds) {
  const NoticeSpec defaults;
  return CentredNotice(platform, text, defaults.placement, defaults.attr, seconds);
}

InputResult InputBox(Platform& platform, const InputBoxSpec& spec) {
  CellGrid& grid = platform.screen->grid;
  const int promptLen = static_cast<int>(spec.prompt.size());
  const int w = std::max(static_cast<int>(spec.title.size()), promptLen + spec.width);
  const int noteRows =
      spec.note.empty() ? 0 : static_cast<int>(spec.note.size()) / std::max(w - 4, 1) + 1;
  UiWindow win;
  win.top = 7;
  win.bottom = 9 + noteRows;
  win.left = std::max(1, 38 - w / 2);
  win.right = std::min(grid.cols, 42 + w / 2);
  win.title = spec.title;
  OpenWindow(platform, win);
  std::vector<std::string> rows = LayoutText(spec.note, InnerWidth(win), kPlaceWrap);
  for (int i = 0; i < noteRows && i < static_cast<int>(rows.size()); ++i) {
    PutText(grid, InnerTop(win) + i, InnerLeft(win), rows[static_cast<std::size_t>(i)],
            win.textAttr);
  }
  const int fieldRow = InnerTop(win) + noteRows;
  PutText(grid, fieldRow, InnerLeft(win), spec.prompt, win.textAttr);
  Form form;
  form.controls.push_back(
      EditField(fieldRow, InnerLeft(win) + promptLen, spec.width, spec.maxLength, spec.preset));
  form.controls[0].marked = spec.presetMarked && !form.controls[0].text.empty();
  const bool cursorShown = platform.screen->cursor.visible;
  InputResult result;
  for (;;) {
    const StepResult r = FormStep(platform, form);
    if (r.code == kStepEnter) {
      result.text = Trim(form.controls[0].text);
      break;
    }
    if (r.code == kStepEscape) {
      result.cancelled = true;
      break;
    }
  }
  platform.screen->cursor.visible = cursorShown;
  CloseWindow(platform, win);
  return result;
}

int ChoiceBox(Platform& platform, const ChoiceBoxSpec& spec) {
  CellGrid& grid = platform.screen->grid;
  const int n = static_cast<int>(spec.items.size());
  if (n == 0) return 0;
  const int width = std::max(spec.width, 4);
  const std::vector<std::string> textRows = LayoutText(spec.text, width - 1, kPlaceWordWrap);
  const int formulaRows = static_cast<int>(spec.text.size()) / width;
  // The text gets the rows the layout gives it, more only where the words need them.
  const int lines =
      std::max(formulaRows, spec.text.empty() ? 0 : static_cast<int>(textRows.size()));
  const int h = lines + n + 3;
  UiWindow win;
  win.top = std::max(1, (24 - h) / 2);
  win.bottom = std::min(grid.rows, win.top + h);
  win.left = std::max(1, (80 - width) / 2);
  win.right = std::min(grid.cols, win.left + width);
  win.title = spec.title;
  OpenWindow(platform, win);
  for (int i = 0; i < lines && i < static_cast<int>(textRows.size()); ++i) {
    PutText(grid, InnerTop(win) + i, InnerLeft(win), textRows[static_cast<std::size_t>(i)],
            win.textAttr);
  }
  const int lastLen = static_cast<int>(spec.items.back().size()) + 4;
  const int itemCol = win.left + std::max(1, width / 2 - lastLen / 2);
  const int firstRow = InnerTop(win) + lines + 1;
  int marked = std::clamp(spec.current, 1, n) - 1;
  Form form;
  for (int i = 0; i < n; ++i) {
    Control c = OptionButton(firstRow + i, itemCol, spec.items[static_cast<std::size_t>(i)], 0,
                             i == marked);
    c.attr = win.textAttr;
    c.focusAttr = Reversed(win.textAttr);
    form.controls.push_back(c);
  }
  const bool cursorShown = platform.screen->cursor.visible;
  std::int64_t lastClickTick = -kDoubleClickTicks - 1;
  int lastClicked = -1;
  bool left = false;
  for (;;) {
    form.focus = marked;
    for (int i = 0; i < n; ++i)
      form.controls[static_cast<std::size_t>(i)].checked = i == marked;
    DrawForm(platform, form);
    const InputEvent e = ReadInputEvent(platform);
    if (e.kind == InputKind::kMouse) {
      const int hit = ControlAt(form, e.row, e.col);
      if (hit < 0 || e.button != kMouseLeft) continue;
      const std::int64_t now = platform.clock->Ticks();
      if (hit == lastClicked && now - lastClickTick <= kDoubleClickTicks) break;
      marked = hit;
      lastClicked = hit;
      lastClickTick = now;
      continue;
    }
    const int key = e.key;
    if (key == kKeyEnter) break;
    if (key == kKeyEscape && spec.escapeLeaves) {
      left = true;
      break;
    }
    if (key == kKeyTab || key == kKeyDown || key == kKeyRight || key == kKeySpace) {
      marked = (marked + 1) % n;
    } else if (key == kKeyShiftTab || key == kKeyUp || key == kKeyLeft) {
      marked = (marked + n - 1) % n;
    }
  }
  platform.screen->cursor.visible = cursorShown;
  CloseWindow(platform, win);
  return left ? 0 : marked + 1;
}

int ListBox(Platform& platform, const ListBoxSpec& spec) {
  CellGrid& grid = platform.screen->grid;
  const int n = static_cast<int>(spec.items.size());
  const int fit = std::max(1, std::min(15, grid.rows - 6));
  const int visible = std::max(1, std::min(spec.rows > 0 ? spec.rows : fit, std::max(n, 1)));
  const int width = std::min(spec.width, grid.cols - 2);
  UiWindow win;
  win.top = std::max(2, (grid.rows - visible - 2) / 2 + 1);
  win.bottom = win.top + visible + 1;
  win.left = (grid.cols - width - 2) / 2 + 1;
  win.right = win.left + width + 1;
  win.title = spec.title;
  OpenWindow(platform, win);
  const bool cursorShown = platform.screen->cursor.visible;
  platform.screen->cursor.visible = false;
  int bar = n == 0 ? 0 : std::clamp(spec.current, 1, n) - 1;
  int first = 0;
  int result = 0;
  for (;;) {
    if (bar < first) first = bar;
    if (bar >= first + visible) first = bar - visible + 1;
    DrawWindow(platform, win);
    for (int i = 0; i < visible && first + i < n; ++i) {
      std::string text = spec.items[static_cast<std::size_t>(first + i)];
      text.resize(static_cast<std::size_t>(width), ' ');
      const std::uint8_t attr = first + i == bar ? Reversed(win.textAttr) : win.textAttr;
      PutText(grid, InnerTop(win) + i, InnerLeft(win), text, attr);
    }
    if (first > 0) PutText(grid, win.top, win.right - 1, "\x18", win.frameAttr);
    if (first + visible < n) PutText(grid, win.bottom, win.right - 1, "\x19", win.frameAttr);
    const InputEvent e = ReadInputEvent(platform);
    if (e.kind == InputKind::kMouse) {
      const int row = e.row - InnerTop(win);
      if (e.button != kMouseLeft || row < 0 || row >= visible || first + row >= n ||
          e.col < InnerLeft(win) || e.col > InnerRight(win)) {
        continue;
      }
      if (first + row == bar) {
        result = bar + 1;
        break;
      }
      bar = first + row;
      continue;
    }
    const int key = e.key;
    if (key == kKeyEscape) break;
    if (n == 0) continue;
    if (key == kKeyEnter) {
      result = bar + 1;
      break;
    }
    if (key == kKeyUp) bar = std::max(0, bar - 1);
    if (key == kKeyDown) bar = std::min(n - 1, bar + 1);
    if (key == kKeyPgUp) bar = std::max(0, bar - visible);
    if (key == kKeyPgDn) bar = std::min(n - 1, bar + visible);
    if (key == kKeyHome) bar = 0;
    if (key == kKeyEnd) bar = n - 1;
  }
  platform.screen->cursor.visible = cursorShown;
  CloseWindow(platform, win);
  return result;
}

WaitBox OpenWaitBox(Platform& platform, std::string_view text) {
  CellGrid& grid = platform.screen->grid;
  const std::vector<std::string> captions = {"Wait"};
  const AutoBox b = CentredBox(grid, text, ButtonsWidth(captions) + 2, 3, kPlaceWordWrap);
  WaitBox box;
  box.under = SaveArea(grid, b.top, b.left, b.bottom, b.right);
  box.open = true;
  DrawBoxRows(platform, b.rows, b.top, b.left, b.bottom, b.right, 0x70, 1, b.textRows);
  Form form = ButtonRow(captions, b.bottom - 1, b.left, b.right, 0x70);
  form.focus = -1;
  DrawForm(platform, form);
  return box;
}

void CloseWaitBox(Platform& platform, WaitBox& box) {
  if (!box.open) return;
  RestoreArea(platform.screen->grid, box.under);
  box.open = false;
}

}  // namespace vh
