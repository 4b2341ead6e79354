// The renderer writes into a file as if it were a terminal; libvterm then plays that output
// back, so the test sees what an xterm would show: glyphs, colours, blink, and no bell or
// screen control that came from a cell's byte.
#include "platform/screen/curses_screen.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdio>
#include <string>

#include "platform/screen/cp437.h"

namespace vh {
namespace {

class RendererTest : public testing::Test {
 protected:
  void Open(int lines, const char* termType = "xterm-256color") {
    setenv("LINES", std::to_string(lines).c_str(), 1);
    setenv("COLUMNS", "80", 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    ASSERT_TRUE(OpenTerminal(session_, out_, in_, termType));
    ASSERT_TRUE(session_.utf8) << "tests run in a UTF-8 locale";
    ASSERT_EQ(session_.depth, ColourDepth::k256);
    screen_ = std::make_unique<CursesScreen>(session_);
    vt_ = vterm_new(lines, 80);
    vterm_set_utf8(vt_, 1);
    vts_ = vterm_obtain_screen(vt_);
    static VTermScreenCallbacks callbacks{};
    callbacks.bell = [](void* user) {
      ++*static_cast<int*>(user);
      return 1;
    };
    vterm_screen_set_callbacks(vts_, &callbacks, &bells_);
    vterm_screen_reset(vts_, 1);
  }
  void TearDown() override {
    RestoreTerminal(session_);
    if (vt_) vterm_free(vt_);
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
  }
  // Feeds what the renderer wrote since the last call to the emulator; returns its size.
  std::size_t Pump() {
    std::fflush(out_);
    const int fd = fileno(out_);
    const off_t end = lseek(fd, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(end - consumed_), '\0');
    const ssize_t n = pread(fd, bytes.data(), bytes.size(), consumed_);
    consumed_ = end;
    if (n > 0) vterm_input_write(vt_, bytes.data(), static_cast<std::size_t>(n));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  VTermScreenCell VtCell(int row, int col) {
    VTermScreenCell cell;
    vterm_screen_get_cell(vts_, VTermPos{row - 1, col - 1}, &cell);
    return cell;
  }
  std::string Text(int row, int left, int right) {
    std::string s;
    for (int c = left; c <= right; ++c)
      s.push_back(static_cast<char>(VtCell(row, c).chars[0]));
    return s;
  }

  TerminalSession session_;
  std::unique_ptr<CursesScreen> screen_;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  VTerm* vt_ = nullptr;
  VTermScreen* vts_ = nullptr;
  int bells_ = 0;
  off_t consumed_ = 0;
};

TEST_F(RendererTest, EveryByteShowsAsItsGlyphAndNothingControlsTheTerminal) {
  Open(25);
  CellGrid& g = screen_->grid;
  // Bytes 0-255 over rows 2-5, 64 a row, framed by markers that must stay where they are.
  for (int b = 0; b < 256; ++b) {
    CellAt(g, 2 + b / 64, 5 + b % 64) = Cell{static_cast<std::uint8_t>(b), 0x07};
  }
  PutText(g, 7, 1,
          "\x1b[2J\x1b]0;title\x07\x1b[31mEND\r\n\x9b"
          "1m",
          0x07);
  PutText(g, 25, 80, "Z", 0x07);
  screen_->Render(true);
  Pump();
  for (int b = 0; b < 256; ++b) {
    const VTermScreenCell cell = VtCell(2 + b / 64, 5 + b % 64);
    EXPECT_EQ(cell.chars[0], static_cast<uint32_t>(Cp437ToUnicode(static_cast<std::uint8_t>(b))))
        << "byte " << b;
  }
  EXPECT_EQ(bells_, 0);
  EXPECT_EQ(VtCell(7, 1).chars[0], 0x2190u);  // ESC as its arrow
  EXPECT_EQ(Text(7, 2, 4), "[2J");
  EXPECT_EQ(VtCell(7, 14).chars[0], 0x2022u);  // BEL as its bullet
  EXPECT_EQ(VtCell(25, 80).chars[0], static_cast<uint32_t>('Z'));
}

TEST_F(RendererTest, ColoursAndBlinkUseTheFixedPalette) {
  Open(25);
  const struct {
    std::uint8_t attr;
    int fg, bg;
    bool blink;
  } cases[] = {{0x1E, 227, 19, false},  {0x07, 248, 16, false}, {0x70, 16, 248, false},
               {0x4F, 231, 124, false}, {0x9A, 83, 19, true},   {0x00, 16, 16, false}};
  int col = 1;
  for (const auto& c : cases)
    PutText(screen_->grid, 3, col++, "A", c.attr);
  screen_->Render(true);
  Pump();
  col = 1;
  for (const auto& c : cases) {
    const VTermScreenCell cell = VtCell(3, col++);
    SCOPED_TRACE(testing::Message() << "attr " << int(c.attr));
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg));
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg));
    EXPECT_EQ(cell.fg.indexed.idx, c.fg);
    EXPECT_EQ(cell.bg.indexed.idx, c.bg);
    EXPECT_EQ(cell.attrs.blink != 0, c.blink);
  }
}

TEST_F(RendererTest, OnlyChangedCellsAreSentAndPollsAreRateLimited) {
  Open(25);
  FillArea(screen_->grid, 1, 1, 25, 80, 0xB1, 0x1F);
  screen_->Render(true);
  const std::size_t full = Pump();
  PutText(screen_->grid, 10, 40, "x", 0x1F);
  screen_->Render(true);
  const std::size_t one = Pump();
  EXPECT_GT(full, 4000u);
  EXPECT_GT(one, 0u);
  EXPECT_LT(one * 50, full);  // one cell costs a small fraction of the whole screen
  EXPECT_EQ(VtCell(10, 40).chars[0], static_cast<uint32_t>('x'));
  screen_->Render(true);
  EXPECT_EQ(Pump(), 0u);  // nothing changed, nothing sent
  // A poll right after a render waits for the next slot; a forced render does not.
  PutText(screen_->grid, 10, 41, "y", 0x1F);
  screen_->Render(false);
  EXPECT_EQ(Pump(), 0u);
  screen_->Render(true);
  EXPECT_GT(Pump(), 0u);
}

// A terminal without back-colour erase (tmux, screen): curses scrolls the window and draws the
// new lines once, instead of first painting every uncovered line with blanks.
TEST_F(RendererTest, ScrolledWindowOnATerminalWithoutBackColourEraseDrawsEachNewLineOnce) {
  Open(25, "screen-256color");
  const auto line = [](int n) {
    std::string s = "line " + std::to_string(n) + " ";
    while (s.size() < 80) s += static_cast<char>('a' + s.size() % 26);
    return s;
  };
  CellGrid& g = screen_->grid;
  FillArea(g, 1, 1, 25, 80, ' ', 0x07);
  for (int r = 2; r <= 20; ++r) PutText(g, r, 1, line(r), 0x1E);
  screen_->Render(true);
  Pump();
  constexpr int kMoved = 8;
  for (int r = 2; r <= 20; ++r) PutText(g, r, 1, line(r + kMoved), 0x1E);
  screen_->Render(true);
  const std::size_t sent = Pump();
  EXPECT_LT(sent, std::size_t{kMoved * 80 + 200});  // the new lines and little else
  for (int r = 2; r <= 20; ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    EXPECT_EQ(Text(r, 1, 80), line(r + kMoved));
    const VTermScreenCell cell = VtCell(r, 80);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg));
    EXPECT_EQ(cell.bg.indexed.idx, 19);
  }
  EXPECT_EQ(Text(21, 1, 4), "    ");
}

TEST_F(RendererTest, TooSmallTerminalShowsANoticeInstead) {
  Open(20);
  EXPECT_EQ(screen_->DeviceRows(), 20);
  PutText(screen_->grid, 1, 1, "hidden", 0x07);
  screen_->Render(true);
  Pump();
  bool found = false;
  for (int r = 1; r <= 20 && !found; ++r) {
    found = Text(r, 1, 80).find(kTooSmallText) != std::string::npos;
  }
  EXPECT_TRUE(found);
  EXPECT_NE(Text(1, 1, 6), "hidden");
}

}  // namespace
}  // namespace vh
