// uidemo in a real terminal emulator: keys as xterm sends them come back as the program's
// codes, colours come out as the fixed palette, control bytes stay glyphs, and the dialogs
// and the menu bar answer keys and clicks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/pty_terminal.h"

namespace vh::test {
namespace {

constexpr int kEchoRow = 12;

VTermKey Fn(int n) {
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
}

std::string UidemoPath() {
  const char* dir = std::getenv("VH_BIN_DIR");
  return std::string(dir ? dir : "build/bin") + "/uidemo";
}

class UidemoTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(term.Start(UidemoPath()));
    ASSERT_TRUE(term.WaitForText("uidemo - keys")) << term.Screen();
  }
  // The code shown after "Key:" once it is `code`.
  bool Echoed(const std::string& code) {
    return term.WaitUntil(
        [&] { return term.Row(kEchoRow).substr(7, code.size() + 1) == code + " "; }, 10000);
  }
  PtyTerminal term;
};

TEST_F(UidemoTest, KeysArriveAsTheirCodes) {
  const struct {
    const char* name;
    VTermKey key;
    char32_t ch;
    VTermModifier mod;
    const char* code;
  } cases[] = {
      {"F1", Fn(1), 0, VTERM_MOD_NONE, "-59"},
      {"S-F1", Fn(1), 0, VTERM_MOD_SHIFT, "-84"},
      {"C-F1", Fn(1), 0, VTERM_MOD_CTRL, "-94"},
      {"F10", Fn(10), 0, VTERM_MOD_NONE, "-68"},
      {"S-F10", Fn(10), 0, VTERM_MOD_SHIFT, "-93"},
      {"C-F10", Fn(10), 0, VTERM_MOD_CTRL, "-103"},
      {"C-Home", VTERM_KEY_HOME, 0, VTERM_MOD_CTRL, "-119"},
      {"C-End", VTERM_KEY_END, 0, VTERM_MOD_CTRL, "-117"},
      {"Home", VTERM_KEY_HOME, 0, VTERM_MOD_NONE, "-71"},
      {"PgDn", VTERM_KEY_PAGEDOWN, 0, VTERM_MOD_NONE, "-81"},
      {"C-PgUp", VTERM_KEY_PAGEUP, 0, VTERM_MOD_CTRL, "-132"},
      {"C-Left", VTERM_KEY_LEFT, 0, VTERM_MOD_CTRL, "-115"},
      {"S-Up", VTERM_KEY_UP, 0, VTERM_MOD_SHIFT, "-72 shift"},
      {"Del", VTERM_KEY_DEL, 0, VTERM_MOD_NONE, "-83"},
      {"BTab", VTERM_KEY_TAB, 0, VTERM_MOD_SHIFT, "-15"},
      {"M-a", VTERM_KEY_NONE, U'a', VTERM_MOD_ALT, "-30"},
      {"M-1", VTERM_KEY_NONE, U'1', VTERM_MOD_ALT, "-120"},
      {"Escape", VTERM_KEY_ESCAPE, 0, VTERM_MOD_NONE, "27"},
      {"a", VTERM_KEY_NONE, U'a', VTERM_MOD_NONE, "97"},
      {"e acute", VTERM_KEY_NONE, U'\u00E9', VTERM_MOD_NONE, "130"},
      {"Enter", VTERM_KEY_ENTER, 0, VTERM_MOD_NONE, "13"},
      {"Backspace", VTERM_KEY_BACKSPACE, 0, VTERM_MOD_NONE, "8"},
  };
  for (const auto& c : cases) {
    // A marker key in between, so the same code twice in a row is still seen to arrive.
    term.Char(U'z');
    ASSERT_TRUE(Echoed("122")) << c.name << "\n" << term.Screen();
    if (c.key == VTERM_KEY_NONE) {
      term.Char(c.ch, c.mod);
    } else {
      term.Key(c.key, c.mod);
    }
    EXPECT_TRUE(Echoed(c.code)) << c.name << "\n" << term.Row(kEchoRow);
  }
}

TEST_F(UidemoTest, ColoursGlyphsAndNoControlFromCells) {
  term.Key(Fn(2));
  ASSERT_TRUE(Echoed("-60"));
  // The echo line is yellow on blue in the fixed 256-colour palette.
  const TermCell echo = term.Cell(kEchoRow, 8);
  EXPECT_EQ(echo.fg, 227);
  EXPECT_EQ(echo.bg, 19);
  // The 16 colour swatches, black to white.
  const int palette[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int c = 0; c < 16; ++c) {
    const TermCell cell = term.Cell(6, 12 + c * 3);
    EXPECT_EQ(cell.ch, U'\u2588') << c;
    EXPECT_EQ(cell.fg, palette[c]) << c;
  }
  const TermCell blink = term.Cell(7, 12);
  EXPECT_TRUE(blink.blink);
  EXPECT_EQ(blink.fg, 227);
  EXPECT_FALSE(term.Cell(7, 20).blink);
  // ESC, BEL and CSI bytes drawn in cells are glyphs; the terminal rang no bell and kept
  // its screen.
  EXPECT_NE(term.Row(8).find("Bytes: \u2190[2J\u2022\u2190]0;x\u2022 \u00A231m"), std::string::npos)
      << term.Row(8);
  EXPECT_NE(term.Row(7).find("\u250C\u2500\u2510 \u2502\u2592\u2502"), std::string::npos);
  EXPECT_EQ(term.Bells(), 0);
  EXPECT_NE(term.Row(3).find("uidemo"), std::string::npos);
}

TEST_F(UidemoTest, MenuAndDialogsAnswerKeysAndClicks) {
  term.Char(U'b', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitForText("Message box")) << term.Screen();
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("< UTC >")) << term.Screen();
  term.Key(VTERM_KEY_TAB);
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("message box: 2")) << term.Screen();
  // The same box again: Escape picks the button captioned Cancel.
  term.Char(U'b', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitForText("Message box"));
  term.Char(U'm');
  ASSERT_TRUE(term.WaitForText("< Cancel >"));
  term.Key(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(term.WaitForText("message box: 3")) << term.Screen();
  // The input box keeps what is typed.
  term.Char(U'b', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitForText("Input box"));
  term.Char(U'i');
  ASSERT_TRUE(term.WaitForText("Your call"));
  for (int i = 0; i < 6; ++i)
    term.Key(VTERM_KEY_BACKSPACE);
  for (char32_t ch : std::u32string(U"DL1ABC"))
    term.Char(ch);
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("input box: [DL1ABC]")) << term.Screen();
  // Mouse: a click on the title opens the menu, a click on its item chooses it.
  // Under a loaded machine the click's escape sequence can reach the program split past the
  // short Esc delay and be read as a lone Esc; the operator would click again, and so do we.
  bool opened = false;
  for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
    term.Click(1, 2);
    opened = term.WaitForText("Choice box", 4000);
  }
  ASSERT_TRUE(opened) << term.Screen();
  int choiceRow = 0;
  for (int r = 2; r <= 14 && choiceRow == 0; ++r) {
    if (term.Row(r).find("Choice box") != std::string::npos) choiceRow = r;
  }
  term.Click(choiceRow, 5);
  ASSERT_TRUE(term.WaitForText("Comm Port")) << term.Screen();
  term.Key(VTERM_KEY_DOWN);
  term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(term.WaitForText("choice box: 3")) << term.Screen();
  // Exit from the menu: the program ends with 0.
  term.Char(U'x', VTERM_MOD_ALT);
  ASSERT_TRUE(term.WaitUntil([&] { return term.Row(3).find("Exit") != std::string::npos; }));
  term.Key(VTERM_KEY_ENTER);
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST_F(UidemoTest, TooSmallTerminalShowsANoticeUntilItGrows) {
  term.Resize(20, 60);
  ASSERT_TRUE(term.WaitForText("terminal too small")) << term.Screen();
  // From one size too small to another: the notice is drawn again, centred on the new size
  // (row 12 of 22, from column 27 of 70).
  term.Resize(22, 70);
  EXPECT_TRUE(term.WaitUntil([&] { return term.Row(12).find("terminal too small") == 26; }))
      << term.Screen();
  term.Char(U'q');  // keys still work meanwhile
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitForText("uidemo - keys")) << term.Screen();
  EXPECT_TRUE(Echoed("113")) << term.Screen();
  EXPECT_EQ(term.Screen().find("terminal too small"), std::string::npos);
  EXPECT_EQ(term.Cell(6, 12).ch, U'\u2588');  // the whole screen came back
}

}  // namespace
}  // namespace vh::test
