#include "host/commands/pick_colour.h"

#include <cstdint>
#include <optional>
#include <string>

#include "host/channels/channel_tables.h"
#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "platform/input/keys.h"
#include "platform/screen/screen.h"
#include "platform/ui/palette.h"
#include "platform/ui/widgets.h"
#include "platform/ui/window.h"

namespace vh {

namespace {

constexpr int kBoxTop = 2, kBoxLeft = 7, kBoxBottom = 24, kBoxRight = 74;
constexpr int kTextCol = 9;
constexpr int kHintRow = 3, kOldRow = 4, kPaletteTop = 5, kNewRow = 22, kQuestionRow = 23;
constexpr std::uint8_t kBoxAttr = 0x1F;      // bright white on blue
constexpr std::uint8_t kCaptionAttr = 0x70;  // black on white
constexpr const char* kCaption = " SELECT COLORS ";
constexpr const char* kHint = "Use arrows or mouse to select color. Enter = no change.   ";
constexpr const char* kInvisible = " That's INVISIBLE! Redo ";
constexpr const char* kQuestion = "Use new color? Press N to redo, ESC to cancel change: ";

std::uint8_t Attr(int value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

void BlankRow(CellGrid& grid, int row) {
  FillArea(grid, row, kBoxLeft + 1, row, kBoxRight - 1, ' ', kBoxAttr);
}

void DrawBox(CellGrid& grid) {
  FillArea(grid, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight, ' ', kBoxAttr);
  DrawFrame(grid, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight, kBoxAttr);
  const int width = kBoxRight - kBoxLeft + 1;
  const int captionLength = static_cast<int>(std::string_view(kCaption).size());
  PutText(grid, kBoxTop, kBoxLeft + (width - captionLength) / 2, kCaption, kCaptionAttr);
  PutText(grid, kHintRow, kTextCol, kHint, kBoxAttr);
}

// " Old Xmit Color color = 23": the line shows the colour it names.
std::string ColourLine(std::string_view which, std::string_view title, int value) {
  return " " + std::string(which) + " " + std::string(title) + " color =" + SignedNumber(value);
}

// One key for the question; Enter is its default answer, Y. Mouse presses are passed over.
int AnswerKey(Host& host) {
  Screen& screen = *host.platform.screen;
  const int questionEnd = kTextCol + static_cast<int>(std::string_view(kQuestion).size());
  screen.cursor = ScreenCursor{kQuestionRow, questionEnd, true};
  for (;;) {
    const InputEvent e = ReadInputEvent(host.platform);
    if (e.kind != InputKind::kKey) continue;
    screen.cursor.visible = false;
    return e.key == kKeyEnter ? 'Y' : e.key;
  }
}

}  // namespace

bool IsInvisibleColour(int value) {
  return value >= 0 && value < 128 && value / 16 == value % 16;
}

int PickColour(Host& host, std::string_view title, int colour) {
  Screen& screen = *host.platform.screen;
  CellGrid& grid = screen.grid;
  HoldTnc(host);
  const SavedArea saved = SaveArea(grid, 1, 1, grid.rows, grid.cols);
  const ScreenCursor cursor = screen.cursor;
  DrawBox(grid);
  PutText(grid, kOldRow, kTextCol, ColourLine("Old", title, colour), Attr(colour));

  int result = colour;
  PaletteSpec spec;
  spec.top = kPaletteTop;
  spec.left = kTextCol;
  spec.current = Attr(colour);
  for (;;) {
    const std::optional<int> chosen = ChoosePalette(host.platform, spec);
    if (!chosen) break;
    BlankRow(grid, kNewRow);
    BlankRow(grid, kQuestionRow);
    spec.current = *chosen;
    if (IsInvisibleColour(*chosen)) {
      PutText(grid, kNewRow, kTextCol, kInvisible, kCaptionAttr);
      continue;
    }
    PutText(grid, kNewRow, kTextCol, ColourLine("New", title, *chosen), Attr(*chosen));
    PutText(grid, kQuestionRow, kTextCol, kQuestion, kBoxAttr);
    const int answer = AnswerKey(host);
    if (answer == kKeyEscape) break;
    if (answer == 'Y' || answer == 'y') {
      result = *chosen;
      host.configChanged = true;
      break;
    }
    BlankRow(grid, kNewRow);
    BlankRow(grid, kQuestionRow);
  }
  RestoreArea(grid, saved);
  screen.cursor = cursor;
  ReleaseTnc(host);
  return result;
}

}  // namespace vh
