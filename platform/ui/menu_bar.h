// The pull-down menu bar on the top screen row: up to 10 menus of up to 20 items. Entry 0 of
// a menu is its title. An entry has a text, a state (-1 empty, 0 disabled, 1 enabled,
// 2 enabled and checked) and an access key: the 1-based position of one character of its
// text, drawn in the highlight colour; typing it chooses the entry (with Alt for a title). An
// item whose text is "-" is a separator line. A chosen item is reported as its menu and item
// numbers; the caller turns that into the "menu" event.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/input.h"

namespace vh {

struct Platform;

inline constexpr int kMaxMenus = 10;
inline constexpr int kMaxMenuItems = 20;
inline constexpr int kMaxTitleLength = 15;
inline constexpr int kMaxItemLength = 30;
inline constexpr const char* kMenuTooLongText = "Menu bar longer than screen!  Cannot function!";

struct MenuEntry {
  std::string text;
  int state = -1;
  int accessPos = 0;  // 1-based, cut to the text length; 0 for none
};

// The seven menu colours, in the order the program sets them.
struct MenuColours {
  int text = 0;  // foreground of items and titles
  int background = 7;
  int highlight = 15;  // access-key character
  int disabled = 8;    // foreground of disabled entries
  int cursorText = 7;  // foreground under the cursor
  int cursorBackground = 0;
  int cursorHighlight = 15;  // access key under the cursor
};

struct MenuBar {
  // entries[menu][item], menus 1..10, items 0 (title) ..20. (No "{}" here: clang 14 crashes
  // on it, and the entries construct themselves anyway.)
  std::array<std::array<MenuEntry, kMaxMenuItems + 1>, kMaxMenus + 1> entries;
  MenuColours colours;
  std::array<int, kMaxMenus + 1> titleCol{};  // column of each shown title, 0 = not shown
  bool laidOut = false;
};

void SetMenuColours(MenuBar& bar, const MenuColours& colours);
// Defines (or redefines) an entry; texts longer than the limits are cut.
void DefineMenuEntry(MenuBar& bar, int menu, int item, int state, std::string_view text,
                     int accessPos);
void SetMenuEntryState(MenuBar& bar, int menu, int item, int state);

// Places the titles on the bar. Throws ProgramExit with kMenuTooLongText when they do not fit
// on the screen row.
void LayOutMenuBar(Platform& platform, MenuBar& bar);

// Draws the bar on row 1 (an empty or not yet laid out bar draws as a plain row).
void DrawMenuBar(Platform& platform, const MenuBar& bar);

// The menu an event opens: Alt with a title's access key, or a left click on a title.
std::optional<int> MenuForEvent(const MenuBar& bar, const InputEvent& event);

struct MenuChoice {
  int menu = 0;
  int item = 0;
};

// Runs the pull-down of `menu` until an item is chosen (returned) or the menu is left with
// Escape or a click outside (nothing). Left and Right move to the neighbouring menus.
std::optional<MenuChoice> RunMenu(Platform& platform, MenuBar& bar, int menu);

// The bar's share of the main loop: reads at most one input event without waiting. An event
// that opens a menu runs it; the rest are handed back as they came.
struct UiEvent {
  enum Kind { kNone, kInput, kMenu } kind = kNone;
  InputEvent input;
  MenuChoice choice;
};
UiEvent PollUiEvent(Platform& platform, MenuBar& bar);

}  // namespace vh
