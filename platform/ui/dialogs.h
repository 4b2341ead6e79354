// The dialog forms. Each is a blocking call that waits for the operator through
// WaitForEvent (so scripted keys and the virtual clock drive them in tests), and puts back the
// screen it covered when it closes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"
#include "platform/screen/screen.h"
#include "platform/ui/text_layout.h"

namespace vh {

struct Platform;

// Message box: the text ("|" starts a line) placed in the box, buttons shown as
// "< caption >" side by side on the box's last row with equal gaps between them and the box
// sides. Tab and Shift+Tab move the mark, Enter or Space chooses the marked button, a click
// chooses the clicked one. All captions empty gives one "OK" button.
struct MessageBoxSpec {
  std::string text;
  int top = 0, left = 0, bottom = 0, right = 0;  // the whole box, no frame
  int placement = kPlaceWordWrap;
  std::uint8_t attr = 0x70;  // black on white
  std::array<std::string, 3> captions;
  int marked = 1;  // the button marked at the start (1-3)
};

// The number of the chosen button (1-3). Escape gives the number of a button captioned
// "CANCEL" (any case), else 0. A box with its top on row 1 or above, its bottom below the
// screen, or its sides outside columns 1-80 is not shown and gives 0.
int MessageBox(Platform& platform, const MessageBoxSpec& spec);
// The same, sized to the text and centred on the screen.
int MessageBox(Platform& platform, std::string_view text,
               const std::array<std::string, 3>& captions = {});

// Notice box: a message without buttons that closes when `seconds` have passed or a key is
// pressed. Returns the key or press that closed it (nothing on time-out), which the box has
// used up; a caller may hand it on.
struct NoticeSpec {
  std::string text;
  int top = 0, left = 0, bottom = 0, right = 0;  // all 0: sized to the text and centred
  int placement = kPlaceCut;
  std::uint8_t attr = 0x70;
  double seconds = 3;
};
std::optional<InputEvent> NoticeBox(Platform& platform, const NoticeSpec& spec);
std::optional<InputEvent> NoticeBox(Platform& platform, std::string_view text, double seconds);

// Input box: a framed window with the title in its frame, the note text, and the prompt
// followed by an edit field. With W the larger of the title's length and the prompt's length
// plus the field width, and T = note length / (W - 4) + 1 note rows (0 without a note), the
// window spans rows 7 to 9 + T and columns 38 - W/2 to 42 + W/2.
struct InputBoxSpec {
  std::string title;
  std::string note;
  std::string prompt;
  std::string preset;
  int width = 10;      // visible width of the field
  int maxLength = 10;  // most characters it takes
  // The preset is a whole value (a number, a call, a name): shown marked, and the first typed
  // character replaces it, while the cursor keys and Backspace unmark it for editing. Off for a
  // directory that the operator adds a file name to, where typing appends.
  bool presetMarked = true;
};
struct InputResult {
  std::string text;  // trimmed; empty when cancelled
  bool cancelled = false;
};
InputResult InputBox(Platform& platform, const InputBoxSpec& spec);

// Choice box: a framed window with the title, the word-wrapped text and one option button per
// item. Tab, Down, Right and Space mark the next item, Shift+Tab, Up and Left the previous
// one (both wrapping); a click marks an item; Enter or a double click returns the marked
// item's number (1-based). Escape gives 0 when `escapeLeaves` is set; otherwise it and other
// keys are ignored.
struct ChoiceBoxSpec {
  std::string title;
  std::string text;
  std::vector<std::string> items;
  int width = 40;
  int current = 1;  // the item marked at the start
  bool escapeLeaves = false;
};
int ChoiceBox(Platform& platform, const ChoiceBoxSpec& spec);

// List box: a framed, scrolling list. Up, Down, PgUp, PgDn, Home and End move the bar; Enter
// returns the entry's number (1-based); a click moves the bar, a click on the bar chooses;
// Escape gives 0.
struct ListBoxSpec {
  std::string title;
  std::vector<std::string> items;
  int width = 50;  // of the text inside the frame
  int current = 1;
  int rows = 0;  // visible entries; 0: as many as fit, at most 15
};
int ListBox(Platform& platform, const ListBoxSpec& spec);

// Wait box: a message with the caption "Wait", shown (not waited on) until closed.
struct WaitBox {
  bool open = false;
  SavedArea under;
};
WaitBox OpenWaitBox(Platform& platform, std::string_view text);
void CloseWaitBox(Platform& platform, WaitBox& box);

}  // namespace vh
