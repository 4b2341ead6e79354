// The colour picker of the windows menu driven with keys over the palette chooser: what is
// refused, what is taken and what Escape puts back, and the windows taking the colour.
#include "host/commands/pick_colour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/commands/menu_commands.h"
#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"

namespace vh::test {
namespace {

// Runs the colour picker to its end on keys or clicks queued beforehand, then checks the attribute
// it returns, the texts it showed and the configuration and windows behind it. A colour passes
// through the chooser, is refused there if it is invisible, and then needs Y or Enter at the
// question. An attribute holds the background in its high four bits and the foreground in its low
// four, so a step right adds 1 within a row and a step down adds 16. Input has to be queued before
// the call, because the picker runs inside it.
constexpr const char* kInvisible = " That's INVISIBLE! Redo ";
constexpr const char* kQuestion = "Use new color? Press N to redo, ESC to cancel change: ";

struct PickRig : HostRig {
  // Takes the configuration as an argument so that a test's colours and window sizes are in place
  // when the windows are laid out here.
  explicit PickRig(const Config& cfg = StationTestConfig()) : HostRig(HostModeTnc(), cfg) {
    OpenAndLayOut();
  }
  // The parameter hides the rig's own keys(), so the call in the loop needs this-> to reach the
  // input queue.
  void Keys(const std::vector<int>& keys) {
    for (int k : keys)
      this->keys().Key(k);
  }
  // Rows count from 1. The copy lets a test compare the whole screen before and after a call.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 1; r <= screen.grid.rows; ++r)
      rows.push_back(Row(r));
    return rows;
  }
};

TEST(PickColourTest, OnlyYTakesTheNewColourAndEverythingElsePutsTheOldOneBack) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int result;
    bool changed;
  };
  const int enter = kKeyEnter, esc = kKeyEscape, right = kKeyRight, down = kKeyDown;
  // From 0x1E a step right gives 0x1F and a step down 0x2E. In the N row the chooser goes on from
  // 0x1F, and the second step right wraps within the row to 0x10 instead of going on to 0x20.
  const Case cases[] = {
      {"Y", {right, enter, 'Y'}, 0x1F, true},
      {"Enter is Y", {down, enter, enter}, 0x2E, true},
      {"Escape in the chooser", {right, right, esc}, 0x1E, false},
      {"Escape at the question", {right, enter, esc}, 0x1E, false},
      {"N redoes from the chooser", {right, enter, 'N', right, enter, 'Y'}, 0x10, true},
      {"another key redoes too", {right, enter, 'x', esc}, 0x1E, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PickRig rig;
    const std::vector<std::string> before = rig.Rows();
    rig.Keys(c.keys);
    EXPECT_EQ(PickColour(rig.host(), "Xmit Color", 0x1E), c.result);
    EXPECT_EQ(rig.host().configChanged, c.changed);
    // The picker has closed by now, so Shown has to count texts that were on the screen earlier.
    EXPECT_GT(rig.Shown(" SELECT COLORS "), 0);
    EXPECT_GT(rig.Shown("Use arrows or mouse to select color. Enter = no change.   "), 0);
    EXPECT_GT(rig.Shown(" Old Xmit Color color = 30"), 0);
    EXPECT_EQ(rig.Rows(), before);  // the screen as it was
  }
}

TEST(PickColourTest, TheEightInvisibleColoursAreRefusedAndTheChooserOpensAgain) {
  for (int value = 0; value < 256; ++value) {
    // Equal halves mean a foreground on its own background, such as 0x11 = 17. From 128 on they
    // are allowed: 0x88 = 136 is not invisible.
    const bool invisible = value < 128 && value / 16 == value % 16;
    EXPECT_EQ(IsInvisibleColour(value), invisible) << value;
  }
  for (int invisible : {0, 17, 34, 51, 68, 85, 102, 119}) {
    SCOPED_TRACE(invisible);
    PickRig rig;
    // The chooser starts on the invisible value: Enter is refused, then one step right is
    // taken.
    rig.Keys({kKeyEnter, kKeyRight, kKeyEnter, 'Y'});
    EXPECT_EQ(PickColour(rig.host(), "Edit Color", invisible), invisible + 1);
    EXPECT_GT(rig.Shown(kInvisible), 0);
    // A refused value never gets as far as being named as the new colour: starting on 17, only 18
    // is.
    EXPECT_EQ(rig.Shown(" New Edit Color color =" + SignedNumber(invisible)), 0);
    EXPECT_GT(rig.Shown(" New Edit Color color =" + SignedNumber(invisible + 1)), 0);
    EXPECT_GT(rig.Shown(kQuestion), 0);
  }
}

TEST(PickColourTest, AClickMarksAColourAndASecondClickChoosesIt) {
  PickRig rig;
  // Attribute 0x4A: row 5 + 4, columns 9 + 10 * 4 onwards.
  rig.keys().Click(kMouseLeft, 9, 50);
  // One column further right is still the same colour, so this click chooses what the first one
  // marked.
  rig.keys().Click(kMouseLeft, 9, 51);
  rig.keys().Key('Y');
  EXPECT_EQ(PickColour(rig.host(), "Receive Color", 0x07), 0x4A);
}

TEST(PickColourTest, TheWindowsMenuItemsStoreTheColourAndTheWindowsTakeIt) {
  Config cfg = StationTestConfig();
  cfg.XmitColor = 0x1E;
  PickRig rig(cfg);
  Host& host = rig.host();
  rig.Keys({kKeyRight, kKeyEnter, 'Y'});
  RunMenu(host, MenuChoice{7, 2});
  EXPECT_EQ(host.config.XmitColor, 0x1F);
  // Reading the cell shows that the menu item repaints the transmit window as well as storing the
  // colour.
  EXPECT_EQ(ReadCell(rig.screen.grid, host.screen.layout.transmitTop, 40).attr, 0x1F);
  EXPECT_GT(rig.Shown(" Old Xmit Color color = 30"), 0);

  // Status lines, receive, editor, HF and echo each under their own title.
  const struct {
    int item;
    const char* title;
  } titles[] = {{3, "Status Lines"},
                {4, "Receive Color"},
                {5, "Edit Color"},
                {9, "HF modes Color"},
                {10, "HF Echo Color"}};
  for (const auto& t : titles) {
    // Escape ends the chooser that the next menu item opens, once its title has been shown.
    rig.keys().Key(kKeyEscape);
    RunMenu(host, MenuChoice{7, t.item});
    EXPECT_GT(rig.Shown(std::string(" Old ") + t.title + " color ="), 0) << t.title;
  }
}

TEST(PickColourTest, MonitorColoursForOneAndTwoPorts) {
  struct Case {
    bool twoPorts;
    int stored;
    std::vector<int> keys;
    int result;
  };
  // Port 1 is the low byte and is asked first, port 2 is the high byte. In the second row 0x0A
  // becomes 0x0B and the offered 7 becomes 8, which makes 0x080B.
  const Case cases[] = {
      // One port: the low byte alone, the high byte dropped.
      {false, 0x0300 | 0x0A, {kKeyRight, kKeyEnter, 'Y'}, 0x0B},
      // Two ports: a high byte of 0 is offered as 7.
      {true, 0x0A, {kKeyRight, kKeyEnter, 'Y', kKeyRight, kKeyEnter, 'Y'}, 0x0800 | 0x0B},
      // Escape keeps each byte.
      {true, 0x0C0A, {kKeyEscape, kKeyEscape}, 0x0C0A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Config cfg = StationTestConfig();
    cfg.TwoPorts = c.twoPorts ? -1 : 0;
    cfg.MaxUsers2 = c.twoPorts ? 2 : 0;
    cfg.MonitorWindowLines = 5;
    cfg.MonitorColors = static_cast<std::int16_t>(c.stored);
    PickRig rig(cfg);
    rig.Keys(c.keys);
    RunMenu(rig.host(), MenuChoice{7, 7});
    EXPECT_EQ(rig.host().config.MonitorColors, c.result);
    EXPECT_GT(rig.Shown(" Old Monitor Color for Port 1 color = 10"), 0);
    // Port 2 is asked about only with two ports. Its old colour is the stored high byte, so 0x0C0A
    // shows 12.
    EXPECT_EQ(rig.Shown(" Old Monitor Color for Port 2 color = " +
                        std::to_string(c.stored >> 8 == 0 ? 7 : c.stored >> 8)) > 0,
              c.twoPorts);
    const int monitorTop = rig.host().screen.layout.monitorTop;
    ASSERT_GT(monitorTop, 0);
    // The monitor window is painted in port 1's colour: 0x080B gives 0x0B.
    EXPECT_EQ(ReadCell(rig.screen.grid, monitorTop, 40).attr, c.result & 0xFF);
  }
}

}  // namespace
}  // namespace vh::test
