#include "host/screen/screen_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/link/receive_pass.h"
#include "host/screen/status_lines.h"
#include "tests/host/link/link_rig.h"
#include "tests/host/screen/screen_rig.h"

namespace vh {
namespace {

using test::ScreenRig;

struct LayoutCase {
  const char* what;
  int configuredRows, rows, transmit, monitor, hf;  // hf 0: the HF modes are not in use
  bool activity;
  ScreenLayout want;
};

// rows, transmitTop, S1, S2, monitor, receive, hf, echo, activity
const LayoutCase kLayouts[] = {
    {"25 rows, activity line", 25, 25, 2, 0, 0, true, {25, 24, 22, 23, 0, 0, 2, 20, 0, 0, 0, 21}},
    {"25 rows, no activity line: receive one row longer",
     25,
     25,
     2,
     0,
     0,
     false,
     {25, 24, 22, 23, 0, 0, 2, 21, 0, 0, 0, 0}},
    {"25 rows, monitor 8", 25, 25, 2, 8, 0, true, {25, 24, 22, 23, 2, 9, 10, 20, 0, 0, 0, 21}},
    {"43 rows, monitor, HF window, activity line",
     43,
     43,
     3,
     10,
     6,
     true,
     {43, 41, 39, 40, 2, 11, 12, 30, 32, 37, 31, 38}},
    {"43 rows, HF window without activity line ends at S1 - 1",
     43,
     43,
     3,
     10,
     6,
     false,
     {43, 41, 39, 40, 2, 11, 12, 30, 32, 38, 31, 0}},
    {"50 rows, HF window, 4 transmit rows",
     50,
     50,
     4,
     0,
     10,
     true,
     {50, 47, 45, 46, 0, 0, 2, 32, 34, 43, 33, 44}},
    {"25 rows asked for more than fits: the monitor window gives up rows",
     25,
     25,
     2,
     8,
     10,
     true,
     {25, 24, 22, 23, 2, 7, 8, 9, 11, 20, 10, 21}},
    {"50 configured, 25 set: heights fitted to the rows set",
     50,
     25,
     2,
     30,
     0,
     true,
     {25, 24, 22, 23, 2, 17, 18, 20, 0, 0, 0, 21}},
};

Config LayoutConfig(const LayoutCase& c) {
  Config cfg = test::ScreenTestConfig();
  cfg.ScreenLines = static_cast<std::int16_t>(c.configuredRows);
  cfg.XmitWindowLines = static_cast<std::int16_t>(c.transmit);
  cfg.MonitorWindowLines = static_cast<std::int16_t>(c.monitor);
  cfg.AllModes = c.hf > 0 ? -1 : 0;
  cfg.HfWindowLines = static_cast<std::int16_t>(c.hf > 0 ? c.hf : 7);
  cfg.NewDataBar = c.activity ? -1 : 0;
  return cfg;
}

void ExpectLayout(const ScreenLayout& got, const ScreenLayout& want) {
  EXPECT_EQ(got.rows, want.rows);
  EXPECT_EQ(got.transmitTop, want.transmitTop);
  EXPECT_EQ(got.statusLine1, want.statusLine1);
  EXPECT_EQ(got.statusLine2, want.statusLine2);
  EXPECT_EQ(got.monitorTop, want.monitorTop);
  EXPECT_EQ(got.monitorBottom, want.monitorBottom);
  EXPECT_EQ(got.receiveTop, want.receiveTop);
  EXPECT_EQ(got.receiveBottom, want.receiveBottom);
  EXPECT_EQ(got.hfTop, want.hfTop);
  EXPECT_EQ(got.hfBottom, want.hfBottom);
  EXPECT_EQ(got.echoRow, want.echoRow);
  EXPECT_EQ(got.activityRow, want.activityRow);
}

// Every row belongs to exactly one part: nothing overlaps, nothing is left over.
void ExpectRowsCovered(const ScreenLayout& l) {
  std::vector<int> owners(l.rows + 1, 0);
  auto claim = [&](int top, int bottom) {
    if (top == 0) return;
    for (int r = top; r <= bottom; ++r) {
      ASSERT_GE(r, 1);
      ASSERT_LE(r, l.rows);
      ++owners[r];
    }
  };
  claim(1, 1);
  claim(l.monitorTop, l.monitorBottom);
  claim(l.receiveTop, l.receiveBottom);
  claim(l.echoRow, l.echoRow);
  claim(l.hfTop, l.hfBottom);
  claim(l.activityRow, l.activityRow);
  claim(l.statusLine1, l.statusLine2);
  claim(l.transmitTop, l.rows);
  for (int r = 1; r <= l.rows; ++r)
    EXPECT_EQ(owners[r], 1) << "row " << r;
}

TEST(ScreenLayoutTest, RowsForEachHeightAndOption) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.what);
    const ScreenLayout got = ComputeLayout(LayoutConfig(c), c.rows);
    ExpectLayout(got, c.want);
    ExpectRowsCovered(got);
  }
}

TEST(ScreenLayoutTest, SetUpDefinesColoursAndClearsEveryWindow) {
  ScreenRig rig;
  Config& cfg = rig.host.config;
  cfg.ScreenLines = 43;
  cfg.XmitWindowLines = 3;
  cfg.MonitorWindowLines = 10;
  cfg.AllModes = -1;
  cfg.HfWindowLines = 6;
  cfg.WordWrap = -1;
  cfg.BellSound = 3;
  FillArea(rig.ui.screen.grid, 1, 1, 25, 80, 'x', 0x07);  // what was there before

  SetUpScreen(rig.host);

  ASSERT_EQ(rig.ui.screen.grid.rows, 43);
  const ScreenState& s = rig.host.screen;
  ExpectLayout(s.layout, kLayouts[3].want);
  struct Want {
    int n, top, bottom;
    std::uint8_t attr;
  };
  const Want windows[] = {{kTransmitWindow, 41, 43, 0x1E},
                          {kReceiveWindow, 12, 30, 0x2F},
                          {kMonitorWindow, 2, 11, 0x3B},
                          {kHfWindow, 32, 37, 0x5D}};
  for (const Want& w : windows) {
    SCOPED_TRACE(w.n);
    const TextWindow& tw = s.windows.w[w.n];
    ASSERT_TRUE(tw.defined);
    EXPECT_EQ(tw.top, w.top);
    EXPECT_EQ(tw.bottom, w.bottom);
    EXPECT_EQ(tw.left, 1);
    EXPECT_EQ(tw.right, 80);
    EXPECT_EQ(tw.attr, w.attr);
    for (int row = w.top; row <= w.bottom; ++row) {
      EXPECT_TRUE(rig.RowIn(row, w.attr)) << "row " << row;
      EXPECT_EQ(rig.Row(row), std::string(80, ' ')) << "row " << row;
    }
  }
  EXPECT_TRUE(s.windows.w[kReceiveWindow].wordWrap);
  EXPECT_EQ(s.windows.bellMode, 3);
  // Row 25 lies above a transmit window on rows 41 to 43: the cursor is clamped to its top.
  EXPECT_EQ(s.windows.w[kTransmitWindow].row, 41);
  EXPECT_EQ(s.windows.w[kTransmitWindow].col, 1);

  EXPECT_EQ(rig.Row(31), std::string(80, ' '));  // the echo line, in the echo colour
  EXPECT_TRUE(rig.RowIn(31, 0x6A));
  for (int row : {38, 39, 40})
    EXPECT_TRUE(rig.RowIn(row, 0x74)) << "row " << row;
  EXPECT_EQ(rig.Row(39), StatusLine1Text(rig.host));
  EXPECT_EQ(rig.Row(40), StatusLine2Text(rig.host));
  EXPECT_EQ(rig.Row(38), ActivityLineTemplate());
  // The (empty) menu bar on row 1 in the menu colours: black on light grey.
  EXPECT_TRUE(rig.RowIn(1, 0x70));
  EXPECT_EQ(rig.Row(1), std::string(80, ' '));
}

TEST(ScreenLayoutTest, AWindowTheNewLayoutDropsIsNoLongerDefined) {
  ScreenRig rig;
  rig.host.config.MonitorWindowLines = 8;
  rig.host.config.AllModes = -1;
  SetUpScreen(rig.host);
  ASSERT_TRUE(rig.host.screen.windows.w[kMonitorWindow].defined);
  ASSERT_TRUE(rig.host.screen.windows.w[kHfWindow].defined);

  rig.host.config.MonitorWindowLines = 0;
  rig.host.config.AllModes = 0;
  rig.host.config.WordWrap = 0;
  SetUpScreen(rig.host);
  EXPECT_FALSE(rig.host.screen.windows.w[kMonitorWindow].defined);
  EXPECT_FALSE(rig.host.screen.windows.w[kHfWindow].defined);
  EXPECT_FALSE(rig.host.screen.windows.w[kReceiveWindow].wordWrap);
  // A monitored frame printed now goes nowhere instead of over the receive window.
  EXPECT_EQ(PrintInWindow(rig.ui.platform, rig.host.screen.windows, kMonitorWindow, "x"),
            kWindowBadNumber);
  EXPECT_EQ(rig.Row(2), std::string(80, ' '));
}

TEST(ScreenLayoutTest, AHeightTheTerminalRefusesFallsBackTo25Rows) {
  ScreenRig rig;
  rig.ui.screen.deviceRows = 30;
  rig.host.config.ScreenLines = 50;
  rig.host.config.XmitWindowLines = 6;
  rig.host.config.MonitorWindowLines = 20;
  rig.ui.input.KeyAt(5, 13);  // later, so that the box is on show while it waits

  SetUpScreen(rig.host);

  bool shown = false;
  for (int row = 1; row <= rig.ui.screen.lastForced.rows; ++row)
    shown =
        shown ||
        RowText(rig.ui.screen.lastForced, row).find("Bad Screen Height. Resetting to 25 lines.") !=
            std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(rig.ui.input.Left(), 0u);  // the box waited for the key
  EXPECT_EQ(rig.host.config.ScreenLines, 25);
  EXPECT_EQ(rig.host.config.XmitWindowLines, 2);
  EXPECT_EQ(rig.host.config.MonitorWindowLines, 8);
  EXPECT_EQ(rig.ui.screen.grid.rows, 25);
  EXPECT_EQ(rig.host.screen.layout.monitorBottom, 9);
  EXPECT_EQ(rig.host.screen.layout.statusLine1, 22);
  EXPECT_EQ(rig.Row(22), StatusLine1Text(rig.host));
}

TEST(ScreenLayoutTest, ATerminalThatCannotShow25RowsEndsTheProgram) {
  ScreenRig rig;
  rig.ui.screen.deviceRows = 24;
  rig.ui.input.Key(13);
  try {
    SetUpScreen(rig.host);
    FAIL() << "no ProgramExit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 255);
  }
}

TEST(ScreenLayoutTest, EchoLineDrawnOnlyWithTheHfWindow) {
  ScreenRig rig;
  rig.host.config.AllModes = -1;
  SetUpScreen(rig.host);
  const int echo = rig.host.screen.layout.echoRow;
  ASSERT_GT(echo, 0);
  rig.host.link.echoLine = std::string(75, ' ') + "CQ DE";
  DrawEchoLine(rig.host);
  EXPECT_EQ(rig.Row(echo), std::string(75, ' ') + "CQ DE");
  EXPECT_TRUE(rig.RowIn(echo, 0x6A));
  rig.host.link.echoLine.clear();  // not started yet: blanks
  DrawEchoLine(rig.host);
  EXPECT_EQ(rig.Row(echo), std::string(80, ' '));

  ScreenRig packet;
  SetUpScreen(packet.host);
  ASSERT_EQ(packet.host.screen.layout.echoRow, 0);
  const CellGrid before = packet.ui.screen.grid;
  packet.host.link.echoLine = std::string(80, 'E');
  DrawEchoLine(packet.host);
  EXPECT_EQ(packet.ui.screen.grid.cells, before.cells);
}

// The link's flow check redraws through the hook the set-up installs: a burst the TNC sends
// shows "FLOW" at column 75 of status line 1 until the ring has drained.
TEST(ScreenLayoutTest, TheLinksFlowHoldRedrawsTheStatusLine) {
  test::LinkRig rig;
  rig.Open();
  SizeChannelTables(rig.host.channels, rig.host.config);
  SetUpScreen(rig.host);
  const int s1 = rig.host.screen.layout.statusLine1;
  ASSERT_EQ(rig.Row(s1, 75, 78), "    ");

  const std::string fend(1, '\xC0');
  ASSERT_EQ(rig.dev.PeerSend(fend + "C10" + std::string(3000, 'a') + fend), 3005u);
  ReceivePass(rig.host);
  ASSERT_TRUE(rig.host.link.rtsHold);
  EXPECT_EQ(rig.Row(s1, 75, 78), "FLOW");
  EXPECT_EQ(rig.redraws, 0);  // the rig's counting hook was replaced

  for (int pass = 0; pass < 20 && rig.host.link.rtsHold; ++pass)
    ReceivePass(rig.host);
  ASSERT_FALSE(rig.host.link.rtsHold);
  EXPECT_EQ(rig.Row(s1, 75, 78), "    ");
}

}  // namespace
}  // namespace vh
