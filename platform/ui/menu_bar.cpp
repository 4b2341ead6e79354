#include "platform/ui/menu_bar.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/screen/screen.h"
#include "platform/ui/widgets.h"
#include "platform/ui/window.h"

namespace vh {

namespace {

constexpr int kFirstTitleCol = 2;
constexpr int kTitleGap = 2;
constexpr std::uint8_t kCheckMark = 0xFB;
constexpr std::uint8_t kTeeLeft = 0xC3, kTeeRight = 0xB4, kHorizontal = 0xC4;

std::uint8_t Attr(int fg, int bg) {
  return static_cast<std::uint8_t>(((bg & 7) << 4) | (fg & 15));
}

bool Shown(const MenuEntry& e) {
  return e.state >= 0 && !e.text.empty();
}
bool Selectable(const MenuEntry& e) {
  return e.state >= 1 && e.text != "-";
}

char AccessChar(const MenuEntry& e) {
  if (e.accessPos < 1 || e.text.empty()) return 0;
  const std::size_t pos = std::min<std::size_t>(e.accessPos, e.text.size()) - 1;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(e.text[pos])));
}

// Draws an entry's text with its access key highlighted.
void DrawEntryText(CellGrid& grid, int row, int col, const MenuEntry& e, std::uint8_t attr,
                   std::uint8_t keyAttr, int width) {
  std::string text = e.text;
  text.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  PutText(grid, row, col, text, attr);
  if (e.accessPos >= 1 && e.state >= 1) {
    const int pos = std::min<int>(e.accessPos, static_cast<int>(e.text.size()));
    PutText(grid, row, col + pos - 1, e.text.substr(static_cast<std::size_t>(pos - 1), 1), keyAttr);
  }
}

void DrawTitles(Platform& platform, const MenuBar& bar, int openMenu) {
  CellGrid& grid = platform.screen->grid;
  const MenuColours& k = bar.colours;
  for (int m = 1; m <= kMaxMenus; ++m) {
    if (bar.titleCol[m] == 0) continue;
    const MenuEntry& title = bar.entries[m][0];
    const bool open = m == openMenu;
    const std::uint8_t attr = open               ? Attr(k.cursorText, k.cursorBackground)
                              : title.state == 0 ? Attr(k.disabled, k.background)
                                                 : Attr(k.text, k.background);
    const std::uint8_t keyAttr =
        open ? Attr(k.cursorHighlight, k.cursorBackground) : Attr(k.highlight, k.background);
    DrawEntryText(grid, 1, bar.titleCol[m], title, attr, keyAttr,
                  static_cast<int>(title.text.size()));
  }
}

std::vector<int> Items(const MenuBar& bar, int menu) {
  std::vector<int> items;
  for (int i = 1; i <= kMaxMenuItems; ++i) {
    if (Shown(bar.entries[menu][i])) items.push_back(i);
  }
  return items;
}

struct Dropdown {
  int top = 2, left = 1, bottom = 2, right = 1;
  std::vector<int> items;  // item numbers, one per row
};

Dropdown Place(const MenuBar& bar, int menu, const CellGrid& grid) {
  Dropdown d;
  d.items = Items(bar, menu);
  std::size_t longest = 0;
  for (int i : d.items)
    longest = std::max(longest, bar.entries[menu][i].text.size());
  const int width = static_cast<int>(longest) + 4;
  d.left = std::max(1, std::min(bar.titleCol[menu] - 1, grid.cols - width + 1));
  d.right = d.left + width - 1;
  d.top = 2;
  d.bottom = d.top + static_cast<int>(d.items.size()) + 1;
  return d;
}

void DrawDropdown(Platform& platform, const MenuBar& bar, int menu, const Dropdown& d,
                  int cursorItem) {
  CellGrid& grid = platform.screen->grid;
  const MenuColours& k = bar.colours;
  const std::uint8_t normal = Attr(k.text, k.background);
  FillArea(grid, d.top, d.left, d.bottom, d.right, ' ', normal);
  DrawFrame(grid, d.top, d.left, d.bottom, d.right, normal);
  int row = d.top + 1;
  for (int i : d.items) {
    const MenuEntry& e = bar.entries[menu][i];
    if (e.text == "-") {
      FillArea(grid, row, d.left + 1, row, d.right - 1, kHorizontal, normal);
      FillArea(grid, row, d.left, row, d.left, kTeeLeft, normal);
      FillArea(grid, row, d.right, row, d.right, kTeeRight, normal);
    } else {
      const bool under = i == cursorItem;
      const std::uint8_t attr = under          ? Attr(k.cursorText, k.cursorBackground)
                                : e.state == 0 ? Attr(k.disabled, k.background)
                                               : normal;
      const std::uint8_t keyAttr =
          under ? Attr(k.cursorHighlight, k.cursorBackground) : Attr(k.highlight, k.background);
      FillArea(grid, row, d.left + 1, row, d.right - 1, ' ', attr);
      if (e.state == 2) FillArea(grid, row, d.left + 1, row, d.left + 1, kCheckMark, attr);
      DrawEntryText(grid, row, d.left + 2, e, attr, keyAttr, d.right - d.left - 3);
    }
    ++row;
  }
}

// The next shown, enabled title from `menu` in direction `step`.
int NeighbourMenu(const MenuBar& bar, int menu, int step) {
  for (int n = 1; n <= kMaxMenus; ++n) {
    const int m = ((menu - 1 + step * n) % kMaxMenus + kMaxMenus) % kMaxMenus + 1;
    if (bar.titleCol[m] != 0 && bar.entries[m][0].state >= 1) return m;
  }
  return menu;
}

int TitleAt(const MenuBar& bar, int col) {
  for (int m = 1; m <= kMaxMenus; ++m) {
    if (bar.titleCol[m] == 0) continue;
    const int len = static_cast<int>(bar.entries[m][0].text.size());
    if (col >= bar.titleCol[m] && col < bar.titleCol[m] + len) return m;
  }
  return 0;
}

int MoveCursor(const MenuBar& bar, int menu, const std::vector<int>& items, int current, int step) {
  const int n = static_cast<int>(items.size());
  int at = static_cast<int>(std::find(items.begin(), items.end(), current) - items.begin());
  if (at >= n) at = step > 0 ? n - 1 : 0;
  for (int tries = 0; tries < n; ++tries) {
    at = ((at + step) % n + n) % n;
    if (Selectable(bar.entries[menu][items[at]])) return items[at];
  }
  return current;
}

}  // namespace

void SetMenuColours(MenuBar& bar, const MenuColours& colours) {
  bar.colours = colours;
}

void DefineMenuEntry(MenuBar& bar, int menu, int item, int state, std::string_view text,
                     int accessPos) {
  if (menu < 1 || menu > kMaxMenus || item < 0 || item > kMaxMenuItems) return;
  const std::size_t limit = item == 0 ? kMaxTitleLength : kMaxItemLength;
  MenuEntry& e = bar.entries[menu][item];
  e.text = std::string(text.substr(0, limit));
  e.state = item == 0 ? std::clamp(state, -1, 1) : std::clamp(state, -1, 2);
  e.accessPos = std::min<int>(accessPos, static_cast<int>(e.text.size()));
}

void SetMenuEntryState(MenuBar& bar, int menu, int item, int state) {
  if (menu < 1 || menu > kMaxMenus || item < 0 || item > kMaxMenuItems) return;
  bar.entries[menu][item].state = std::clamp(state, -1, item == 0 ? 1 : 2);
}

void LayOutMenuBar(Platform& platform, MenuBar& bar) {
  int col = kFirstTitleCol;
  std::array<int, kMaxMenus + 1> cols{};
  for (int m = 1; m <= kMaxMenus; ++m) {
    const MenuEntry& title = bar.entries[m][0];
    if (!Shown(title)) continue;
    const int len = static_cast<int>(title.text.size());
    if (col + len - 1 > platform.screen->grid.cols) throw ProgramExit{255, kMenuTooLongText};
    cols[m] = col;
    col += len + kTitleGap;
  }
  bar.titleCol = cols;
  bar.laidOut = true;
}

void DrawMenuBar(Platform& platform, const MenuBar& bar) {
  CellGrid& grid = platform.screen->grid;
  FillArea(grid, 1, 1, 1, grid.cols, ' ', Attr(bar.colours.text, bar.colours.background));
  if (bar.laidOut) DrawTitles(platform, bar, 0);
}

std::optional<int> MenuForEvent(const MenuBar& bar, const InputEvent& event) {
  if (!bar.laidOut) return std::nullopt;
  int menu = 0;
  if (event.kind == InputKind::kMouse && event.button == kMouseLeft && event.row == 1) {
    menu = TitleAt(bar, event.col);
  } else if (event.kind == InputKind::kKey) {
    if (const char ch = AltKeyChar(event.key)) {
      for (int m = 1; m <= kMaxMenus && menu == 0; ++m) {
        if (bar.titleCol[m] != 0 && AccessChar(bar.entries[m][0]) == ch) menu = m;
      }
    }
  }
  if (menu == 0 || bar.entries[menu][0].state < 1) return std::nullopt;
  return menu;
}

std::optional<MenuChoice> RunMenu(Platform& platform, MenuBar& bar, int menu) {
  CellGrid& grid = platform.screen->grid;
  const SavedArea barRow = SaveArea(grid, 1, 1, 1, grid.cols);
  const bool cursorShown = platform.screen->cursor.visible;
  platform.screen->cursor.visible = false;
  std::optional<MenuChoice> result;
  bool done = false;
  while (!done) {
    const Dropdown d = Place(bar, menu, grid);
    const bool hasItems = !d.items.empty();
    const SavedArea under = SaveArea(grid, d.top, d.left, d.bottom, d.right);
    int cursor = hasItems ? MoveCursor(bar, menu, d.items, 0, 1) : 0;
    if (cursor != 0 && !Selectable(bar.entries[menu][cursor])) cursor = 0;
    int next = menu;
    while (next == menu && !done) {
      RestoreArea(grid, barRow);
      DrawTitles(platform, bar, menu);
      if (hasItems) DrawDropdown(platform, bar, menu, d, cursor);
      const InputEvent e = ReadInputEvent(platform);
      auto choose = [&](int item) {
        if (item != 0 && Selectable(bar.entries[menu][item])) {
          result = MenuChoice{menu, item};
          done = true;
        }
      };
      if (e.kind == InputKind::kMouse) {
        if (e.button == kMouseLeft && e.row == 1 && TitleAt(bar, e.col) != 0) {
          const int m = TitleAt(bar, e.col);
          if (m == menu || bar.entries[m][0].state < 1) {
            done = m == menu;
          } else {
            next = m;
          }
        } else if (e.button == kMouseLeft && hasItems && e.row > d.top && e.row < d.bottom &&
                   e.col > d.left && e.col < d.right) {
          choose(d.items[static_cast<std::size_t>(e.row - d.top - 1)]);
        } else {
          done = true;
        }
        continue;
      }
      const int key = e.key;
      if (key == kKeyEscape) {
        done = true;
      } else if (key == kKeyLeft || key == kKeyRight) {
        next = NeighbourMenu(bar, menu, key == kKeyLeft ? -1 : 1);
      } else if (hasItems && (key == kKeyUp || key == kKeyDown)) {
        cursor = MoveCursor(bar, menu, d.items, cursor, key == kKeyUp ? -1 : 1);
      } else if (hasItems && key == kKeyHome) {
        cursor = MoveCursor(bar, menu, d.items, d.items.back(), 1);
      } else if (hasItems && key == kKeyEnd) {
        cursor = MoveCursor(bar, menu, d.items, d.items.front(), -1);
      } else if (key == kKeyEnter) {
        choose(cursor);
      } else if (std::optional<int> m = MenuForEvent(bar, e)) {
        next = *m;
      } else if (key > 32 && key < 256) {
        const char ch = static_cast<char>(std::toupper(key));
        for (int i : d.items) {
          if (Selectable(bar.entries[menu][i]) && AccessChar(bar.entries[menu][i]) == ch) {
            choose(i);
            break;
          }
        }
      }
    }
    RestoreArea(grid, under);
    menu = next;
  }
  RestoreArea(grid, barRow);
  platform.screen->cursor.visible = cursorShown;
  return result;
}

UiEvent PollUiEvent(Platform& platform, MenuBar& bar) {
  UiEvent u;
  std::optional<InputEvent> e = platform.input->Read();
  if (!e || e->kind == InputKind::kResize) return u;
  if (std::optional<int> menu = MenuForEvent(bar, *e)) {
    if (std::optional<MenuChoice> choice = RunMenu(platform, bar, *menu)) {
      u.kind = UiEvent::kMenu;
      u.choice = *choice;
    }
    return u;
  }
  u.kind = UiEvent::kInput;
  u.input = *e;
  return u;
}

}  // namespace vh
