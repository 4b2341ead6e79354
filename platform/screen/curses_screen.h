// The renderer: shows the virtual screen on the terminal through ncursesw. It copies only the
// cells that changed since the last render, at most about 50 times a second unless forced,
// turns every byte into its code-page-437 glyph (or an ASCII look-alike when the locale
// cannot show them) so no byte ever reaches the terminal as a control, and shows a "terminal
// too small" notice instead of the grid while the terminal is smaller than the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen/screen.h"
#include "platform/screen/terminal.h"

namespace vh {

inline constexpr std::int64_t kMinRenderGapMicros = 20000;  // ~50 redraws a second

class CursesScreen : public Screen {
 public:
  explicit CursesScreen(TerminalSession& session);

  int DeviceRows() override;
  int DeviceCols() override;
  int DisplayType() override;
  void Render(bool force) override;

  // Renders drawn to the terminal so far (for the benchmark and diagnostics).
  std::int64_t renders = 0;

 private:
  void DrawRun(int row, int col, const Cell* cells, int count);
  void ShowTooSmall();

  TerminalSession& session_;
  std::vector<Cell> shown_;  // what the terminal shows; empty means unknown
  int shownRows_ = 0;
  ScreenCursor shownCursor_;
  bool tooSmall_ = false;
  std::int64_t lastRenderMicros_ = -kMinRenderGapMicros;
};

// The text shown while the terminal is too small for the screen.
inline constexpr const char* kTooSmallText = "terminal too small";

}  // namespace vh
