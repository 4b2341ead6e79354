// The controls of a dialog (push buttons, check boxes, option buttons, edit fields), a form
// that holds them in Tab order, and the event step: one input event read (waiting through
// WaitForEvent) and handled by the form, reported as one of the step codes below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace vh {

struct Platform;
struct MenuBar;

// What an event step reports.
enum StepCode : int {
  kStepNothing = 0,  // handled inside the form (typing, a click on a field) or ignored
  kStepButton = 1,   // a push button was pressed (Enter or Space on it, or a click)
  kStepEnter = 6,
  kStepTab = 7,
  kStepShiftTab = 8,
  kStepEscape = 9,
  kStepUp = 10,
  kStepDown = 11,
  kStepLeft = 12,
  kStepRight = 13,
  kStepSpace = 14,
  kStepHome = 16,
  kStepEnd = 17,
  kStepPgUp = 18,
  kStepPgDn = 19,
  kStepMenu = 20,  // a menu item was chosen: StepResult::menu and ::item say which
};

enum class ControlKind { kButton, kCheckBox, kOption, kEdit };

struct Control {
  ControlKind kind = ControlKind::kButton;
  int row = 1, col = 1;  // absolute screen position of its first cell
  std::string text;      // button caption, box or option label, or the edit field's text
  bool checked = false;  // check box ticked, option button marked
  int group = 0;         // option buttons of one group: marking one unmarks the others
  int width = 0;         // edit field: visible width
  int maxLength = 0;     // edit field: most characters it takes
  int cursor = 0;        // edit field: cursor position in the text
  int scroll = 0;        // edit field: first character shown
  bool marked = false;   // edit field: its whole text is marked, and a typed character replaces it
  std::uint8_t attr = 0x70;
  std::uint8_t focusAttr = 0x0F;
};

Control Button(int row, int col, std::string caption);
Control CheckBox(int row, int col, std::string label, bool checked);
Control OptionButton(int row, int col, std::string label, int group, bool marked);
Control EditField(int row, int col, int width, int maxLength, std::string text);

// The width a control takes on screen ("< caption >", "[x] label", "( ) label", the field).
int ControlWidth(const Control& c);

struct Form {
  std::vector<Control> controls;
  int focus = 0;               // index of the control with the focus
  MenuBar* menuBar = nullptr;  // when set, Alt+access keys and clicks on row 1 reach it
};

struct StepResult {
  int code = kStepNothing;
  int control = -1;  // the control the event concerned (focus, or the one clicked)
  InputEvent event;  // what was read
  int menu = 0, item = 0;
};

// Draws every control; the focused one in its focus colour, the edit field's cursor shown.
void DrawForm(Platform& platform, const Form& form);

// Moves the focus to the next control (`forward`) or the previous one, wrapping round.
void MoveFocus(Form& form, bool forward);

// Waits for one input event and handles it (focus moves, typing, toggling, clicks), then
// draws the form again.
StepResult FormStep(Platform& platform, Form& form);

// Handles an event already read; FormStep is ReadInputEvent + this.
StepResult HandleFormEvent(Platform& platform, Form& form, const InputEvent& event);

// The next input event, waiting (for keys only) as long as it takes.
InputEvent ReadInputEvent(Platform& platform);
// The next input event if one comes before tick `deadline`.
std::optional<InputEvent> ReadInputEventUntil(Platform& platform, std::int64_t deadline);

// The index of the control under a screen cell, -1 for none.
int ControlAt(const Form& form, int row, int col);

}  // namespace vh
