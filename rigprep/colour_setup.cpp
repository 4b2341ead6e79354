#include "rigprep/colour_setup.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/input/keys.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/widgets.h"
#include "rigprep/setup_dialogs.h"

namespace vh {

namespace {

// Indices into MenuColours.
enum : int {
  kFore = 0,
  kBack = 1,
  kHighlight = 2,
  kDisabled = 3,
  kCursorFore = 4,
  kCursorBack = 5,
  kCursorHighlight = 6,
};

struct ColourItem {
  const char* text;
  int field;  // index into MenuColours
  int cycle;  // colours it goes through
};
// The list order differs from the field order: the last item edits the disabled colour.
constexpr ColourItem kItems[kColourItems] = {
    {" Menu Foreground   ", kFore, 16},      {" Menu Background   ", kBack, 8},
    {" Menu Highlight    ", kHighlight, 16}, {" Cursor Foregroun  ", kCursorFore, 16},
    {" Cursor Background ", kCursorBack, 8}, {" Cursor Highlight  ", kCursorHighlight, 16},
    {" Disabled Items    ", kDisabled, 16},
};

constexpr int kListTop = 18;
constexpr int kListCol = 30;
constexpr int kFrameCol = 40;
constexpr std::uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9,
                       kHorizontal = 0xC4, kVertical = 0xB3;

std::uint8_t Attr(int fore, int back) {
  return static_cast<std::uint8_t>(((back & 0x07) << 4) | (fore & 0x0F));
}

// A text drawn piece by piece from a column on, each piece in its own colour.
struct Piece {
  std::string text;
  std::uint8_t attr;
};
void DrawPieces(CellGrid& grid, int row, int col, const std::vector<Piece>& pieces) {
  for (const Piece& p : pieces) {
    PutText(grid, row, col, p.text, p.attr);
    col += static_cast<int>(p.text.size());
  }
}

void DrawInstructions(CellGrid& grid) {
  const char* const lines[] = {
      "  The top of this screen represents the VARNHOLD menu.",
      "  You may change the colors of the simulated menu by choosing an item to",
      "  change using the real menu at the bottom of the screen.",
      "",
      "  Use the \x18 and \x19 to select an item to change. DO NOT PRESS ENTER!",
      "  Use the \x1B and \x1A to change the color.",
      "",
      "  Press ESC to revert to your original colors.",
      "  Press ENTER to save your changes.",
  };
  int row = 8;
  for (const char* line : lines)
    PutText(grid, row++, 1, line, kBrightWhiteOnBlack);
}

void DrawList(CellGrid& grid, int current) {
  for (int i = 0; i < kColourItems; ++i) {
    PutText(grid, kListTop + i, kListCol, kItems[i].text,
            i + 1 == current ? kBlackOnWhite : kWhiteOnBlue);
  }
}

// The colour editor, from the first drawing to Enter.
void EditMenuColours(Platform& platform, Config& cfg) {
  CellGrid& grid = platform.screen->grid;
  ClearGrid(grid, kBrightWhiteOnBlack);
  MenuColours working = MenuColoursOf(cfg);
  DrawInstructions(grid);
  int current = 1;
  for (;;) {
    DrawColourSample(grid, working);
    DrawList(grid, current);
    const InputEvent e = ReadInputEvent(platform);
    if (e.kind != InputKind::kKey) continue;
    if (e.key == kKeyUp) {
      current = std::max(1, current - 1);
    } else if (e.key == kKeyDown) {
      current = std::min(kColourItems, current + 1);
    } else if (e.key == kKeyEnter) {
      StoreMenuColours(cfg, working);
      break;
    } else if (e.key == kKeyEscape) {
      working = MenuColoursOf(cfg);
    } else {
      ChangeColour(working, current, e.key);
    }
  }
  PaintBackdrop(platform);
}

}  // namespace

MenuColours MenuColoursOf(const Config& cfg) {
  return {cfg.MenuFore,   cfg.MenuBack,   cfg.MenuHighlight,  cfg.MenuDisabled,
          cfg.CursorFore, cfg.CursorBack, cfg.CursorHighlight};
}

void StoreMenuColours(Config& cfg, const MenuColours& c) {
  cfg.MenuFore = static_cast<std::int16_t>(c[kFore]);
  cfg.MenuBack = static_cast<std::int16_t>(c[kBack]);
  cfg.MenuHighlight = static_cast<std::int16_t>(c[kHighlight]);
  cfg.MenuDisabled = static_cast<std::int16_t>(c[kDisabled]);
  cfg.CursorFore = static_cast<std::int16_t>(c[kCursorFore]);
  cfg.CursorBack = static_cast<std::int16_t>(c[kCursorBack]);
  cfg.CursorHighlight = static_cast<std::int16_t>(c[kCursorHighlight]);
}

void CheckWindowLines(Config& cfg) {
  if (cfg.MonitorWindowLines + cfg.HfWindowLines + cfg.XmitWindowLines + 7 > cfg.ScreenLines) {
    cfg.HfWindowLines = 5;
    cfg.MonitorWindowLines = 5;
    cfg.XmitWindowLines = 4;
  }
}

void ChangeColour(MenuColours& colours, int item, int key) {
  if (item < 1 || item > kColourItems || (key != kKeyRight && key != kKeyLeft)) return;
  const ColourItem& it = kItems[item - 1];
  // A loaded colour outside the cycle is first brought into it, so the result always is.
  const int colour = (colours[it.field] % it.cycle + it.cycle) % it.cycle;
  colours[it.field] =
      key == kKeyRight ? (colour + 1) % it.cycle : (colour + it.cycle - 1) % it.cycle;
}

void DrawColourSample(CellGrid& grid, const MenuColours& c) {
  const std::uint8_t plain = Attr(c[kFore], c[kBack]);
  const std::uint8_t letter = Attr(c[kHighlight], c[kBack]);
  const char* const bar[] = {"1", "  ",       "2", "  ",         "D", "isc  ",
                             "C", "onfig  ",  "F", "ile/Edit  ", "T", "erm  ",
                             "W", "indows  ", "H", "elp  E",     "x", "it          14:51:43     "};
  std::vector<Piece> pieces;
  for (const char* text : bar) {
    const std::string t = text;
    pieces.push_back({t, t.size() == 1 ? letter : plain});
  }
  DrawPieces(grid, 1, 1, pieces);

  const std::string line(19, static_cast<char>(kHorizontal));
  const std::string side(1, static_cast<char>(kVertical));
  DrawPieces(grid, 2, kFrameCol,
             {{std::string(1, static_cast<char>(kTopLeft)) + line +
                   std::string(1, static_cast<char>(kTopRight)),
               plain}});
  DrawPieces(grid, 3, kFrameCol,
             {{side, plain}, {" M", letter}, {"enu item         ", plain}, {side, plain}});
  DrawPieces(grid, 4, kFrameCol,
             {{side, plain},
              {" C", Attr(c[kCursorHighlight], c[kCursorBack])},
              {"ursor over item  ", Attr(c[kCursorFore], c[kCursorBack])},
              {side, plain}});
  DrawPieces(grid, 5, kFrameCol,
             {{side, plain}, {" Disabled Item     ", Attr(c[kDisabled], c[kBack])}, {side, plain}});
  DrawPieces(grid, 6, kFrameCol,
             {{std::string(1, static_cast<char>(kBottomLeft)) + line +
                   std::string(1, static_cast<char>(kBottomRight)),
               plain}});
}

void AskScreenHeight(Platform& platform, Config& cfg) {
  static constexpr int kHeights[] = {25, 43, 50};
  MessageBoxSpec box = Box("Display how many lines on screen at once?", 8, 10, 10, 70,
                           {"25 (All Adapt)", "43 (EGA/VGA)", "50 (VGA)"}, kPlaceCentred);
  // The stored height's button, so Enter keeps it; a new record's 25 is the first.
  for (int i = 0; i < static_cast<int>(std::size(kHeights)); ++i) {
    if (kHeights[i] == cfg.ScreenLines) box.marked = i + 1;
  }
  const int choice = AskBox(platform, box);
  cfg.ScreenLines = static_cast<std::int16_t>(kHeights[choice - 1]);
  CheckWindowLines(cfg);
}

void AskMenuColours(Platform& platform, Config& cfg) {
  if (AskBox(platform, Box("  Change the default colors of the menu bar ?", 8, 15, 10, 65,
                           {"No", "Yes", ""})) == 2) {
    EditMenuColours(platform, cfg);
  }
}

}  // namespace vh
