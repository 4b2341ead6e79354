#include "platform/ui/widgets.h"

#include <algorithm>

#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/screen/screen.h"
#include "platform/ui/menu_bar.h"

namespace vh {

namespace {

constexpr std::uint8_t kDiamond = 0x04;
constexpr std::uint8_t kMarkedTextAttr = 0x1F;  // bright white on blue

void KeepCursorVisible(Control& c) {
  const int size = static_cast<int>(c.text.size());
  c.cursor = std::clamp(c.cursor, 0, size);
  if (c.cursor < c.scroll) c.scroll = c.cursor;
  // A full field keeps its cursor on the last character instead of one past it.
  const int last = c.cursor < c.maxLength ? c.cursor : c.cursor - 1;
  if (last >= c.scroll + c.width) c.scroll = last - c.width + 1;
  c.scroll = std::max(c.scroll, 0);
}

// Typing into an edit field; true when the key was the field's.
bool EditKey(Control& c, int key) {
  const bool printable = key >= 32 && key <= 255 && key != 127;
  if (c.marked && printable) {
    // A marked preset is a whole value: typing starts a new one instead of extending it.
    c.text.clear();
    c.cursor = 0;
    c.scroll = 0;
  }
  const int size = static_cast<int>(c.text.size());
  if (printable) {
    if (size >= c.maxLength) return true;
    c.text.insert(c.text.begin() + c.cursor, static_cast<char>(key));
    ++c.cursor;
  } else if (key == kKeyBackspace) {
    if (c.cursor > 0) c.text.erase(static_cast<std::size_t>(--c.cursor), 1);
  } else if (key == kKeyDel) {
    if (c.cursor < size) c.text.erase(static_cast<std::size_t>(c.cursor), 1);
  } else if (key == kKeyLeft) {
    if (c.cursor > 0) --c.cursor;
  } else if (key == kKeyRight) {
    if (c.cursor < size) ++c.cursor;
  } else if (key == kKeyHome) {
    c.cursor = 0;
  } else if (key == kKeyEnd) {
    c.cursor = size;
  } else {
    return false;
  }
  // Any key the field takes ends the mark: the cursor keys and Backspace edit the preset.
  c.marked = false;
  KeepCursorVisible(c);
  return true;
}

void MarkOption(Form& form, int index) {
  for (Control& c : form.controls) {
    if (c.kind == ControlKind::kOption && c.group == form.controls[index].group) c.checked = false;
  }
  form.controls[index].checked = true;
}

int CodeForKey(int key) {
  switch (key) {
    case kKeyEnter:
      return kStepEnter;
    case kKeyTab:
      return kStepTab;
    case kKeyShiftTab:
      return kStepShiftTab;
    case kKeyEscape:
      return kStepEscape;
    case kKeyUp:
      return kStepUp;
    case kKeyDown:
      return kStepDown;
    case kKeyLeft:
      return kStepLeft;
    case kKeyRight:
      return kStepRight;
    case kKeySpace:
      return kStepSpace;
    case kKeyHome:
      return kStepHome;
    case kKeyEnd:
      return kStepEnd;
    case kKeyPgUp:
      return kStepPgUp;
    case kKeyPgDn:
      return kStepPgDn;
    default:
      return kStepNothing;
  }
}

}  // namespace

Control Button(int row, int col, std::string caption) {
  Control c;
  c.kind = ControlKind::kButton;
  c.row = row;
  c.col = col;
  c.text = std::move(caption);
  return c;
}

Control CheckBox(int row, int col, std::string label, bool checked) {
  Control c = Button(row, col, std::move(label));
  c.kind = ControlKind::kCheckBox;
  c.checked = checked;
  return c;
}

Control OptionButton(int row, int col, std::string label, int group, bool marked) {
  Control c = Button(row, col, std::move(label));
  c.kind = ControlKind::kOption;
  c.group = group;
  c.checked = marked;
  return c;
}

Control EditField(int row, int col, int width, int maxLength, std::string text) {
  Control c = Button(row, col, std::move(text));
  c.kind = ControlKind::kEdit;
  c.width = std::max(width, 1);
  c.maxLength = std::max(maxLength, 0);
  if (static_cast<int>(c.text.size()) > c.maxLength) c.text.resize(c.maxLength);
  c.cursor = static_cast<int>(c.text.size());
  c.attr = 0x07;
  c.focusAttr = 0x07;
  KeepCursorVisible(c);
  return c;
}

int ControlWidth(const Control& c) {
  const int len = static_cast<int>(c.text.size());
  switch (c.kind) {
    case ControlKind::kButton:
      return len + 4;
    case ControlKind::kCheckBox:
    case ControlKind::kOption:
      return len + 4;
    case ControlKind::kEdit:
      return c.width;
  }
  return 0;
}

int ControlAt(const Form& form, int row, int col) {
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    const Control& c = form.controls[i];
    if (row == c.row && col >= c.col && col < c.col + ControlWidth(c)) return static_cast<int>(i);
  }
  return -1;
}

void DrawForm(Platform& platform, const Form& form) {
  CellGrid& grid = platform.screen->grid;
  platform.screen->cursor.visible = false;
  for (std::size_t i = 0; i < form.controls.size(); ++i) {
    const Control& c = form.controls[i];
    const bool focused = static_cast<int>(i) == form.focus;
    const std::uint8_t attr = focused ? c.focusAttr : c.attr;
    switch (c.kind) {
      case ControlKind::kButton:
        PutText(grid, c.row, c.col, "< " + c.text + " >", attr);
        break;
      case ControlKind::kCheckBox:
        PutText(grid, c.row, c.col, std::string(c.checked ? "[X] " : "[ ] ") + c.text, attr);
        break;
      case ControlKind::kOption: {
        std::string shown = "( ) " + c.text;
        if (c.checked) shown[1] = static_cast<char>(kDiamond);
        PutText(grid, c.row, c.col, shown, attr);
        break;
      }
      case ControlKind::kEdit: {
        std::string shown = c.text.substr(std::min<std::size_t>(c.scroll, c.text.size()));
        shown.resize(static_cast<std::size_t>(c.width), ' ');
        PutText(grid, c.row, c.col, shown, attr);
        if (c.marked) {
          const std::size_t markedCells = std::min(
              c.text.size() - std::min<std::size_t>(c.scroll, c.text.size()), shown.size());
          PutText(grid, c.row, c.col, shown.substr(0, markedCells), kMarkedTextAttr);
        }
        if (focused) {
          platform.screen->cursor = {c.row, c.col + std::min(c.cursor - c.scroll, c.width - 1),
                                     true};
        }
        break;
      }
    }
  }
}

InputEvent ReadInputEvent(Platform& platform) {
  for (;;) {
    if (std::optional<InputEvent> e = platform.input->Read()) {
      if (e->kind != InputKind::kResize) return *e;
      continue;
    }
    WaitForEvent(platform, -1, kWakeKey);
  }
}

std::optional<InputEvent> ReadInputEventUntil(Platform& platform, std::int64_t deadline) {
  for (;;) {
    if (std::optional<InputEvent> e = platform.input->Read()) {
      if (e->kind != InputKind::kResize) return e;
      continue;
    }
    const std::int64_t now = platform.clock->Ticks();
    if (now >= deadline) return std::nullopt;
    WaitForEvent(platform, deadline - now, kWakeKey);
  }
}

StepResult HandleFormEvent(Platform& platform, Form& form, const InputEvent& event) {
  StepResult r;
  r.event = event;
  r.control = form.focus;
  const int count = static_cast<int>(form.controls.size());
  Control* focused = form.focus >= 0 && form.focus < count ? &form.controls[form.focus] : nullptr;

  if (form.menuBar != nullptr) {
    if (std::optional<int> menu = MenuForEvent(*form.menuBar, event)) {
      if (std::optional<MenuChoice> choice = RunMenu(platform, *form.menuBar, *menu)) {
        r.code = kStepMenu;
        r.menu = choice->menu;
        r.item = choice->item;
      }
      DrawForm(platform, form);
      return r;
    }
  }

  if (event.kind == InputKind::kMouse) {
    const int hit = ControlAt(form, event.row, event.col);
    r.control = hit;
    if (hit >= 0 && event.button == kMouseLeft) {
      form.focus = hit;
      Control& c = form.controls[hit];
      if (c.kind == ControlKind::kButton) r.code = kStepButton;
      if (c.kind == ControlKind::kCheckBox) c.checked = !c.checked;
      if (c.kind == ControlKind::kOption) MarkOption(form, hit);
      if (c.kind == ControlKind::kEdit) {
        c.marked = false;
        c.cursor = c.scroll + (event.col - c.col);
        KeepCursorVisible(c);
      }
    }
    DrawForm(platform, form);
    return r;
  }
  if (event.kind != InputKind::kKey) return r;

  const int key = event.key;
  if (focused != nullptr && focused->kind == ControlKind::kEdit && EditKey(*focused, key)) {
    r.code = key == kKeyLeft || key == kKeyRight || key == kKeyHome || key == kKeyEnd
                 ? CodeForKey(key)
                 : kStepNothing;
    DrawForm(platform, form);
    return r;
  }
  r.code = CodeForKey(key);
  if (count > 0 && (key == kKeyTab || key == kKeyShiftTab)) {
    MoveFocus(form, key == kKeyTab);
    r.control = form.focus;
  } else if (focused != nullptr && (key == kKeyEnter || key == kKeySpace)) {
    if (focused->kind == ControlKind::kButton) r.code = kStepButton;
    if (key == kKeySpace && focused->kind == ControlKind::kCheckBox) {
      focused->checked = !focused->checked;
    }
    if (key == kKeySpace && focused->kind == ControlKind::kOption) MarkOption(form, form.focus);
  }
  DrawForm(platform, form);
  return r;
}

void MoveFocus(Form& form, bool forward) {
  const int count = static_cast<int>(form.controls.size());
  if (count > 0) form.focus = (form.focus + (forward ? 1 : count - 1)) % count;
}

StepResult FormStep(Platform& platform, Form& form) {
  DrawForm(platform, form);
  return HandleFormEvent(platform, form, ReadInputEvent(platform));
}

}  // namespace vh
