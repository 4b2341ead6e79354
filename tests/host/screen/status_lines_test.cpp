#include "host/screen/status_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/screen/clock_text.h"
#include "host/screen/screen_layout.h"
#include "tests/host/screen/screen_rig.h"

namespace vh {
namespace {

using test::ScreenRig;

// A text expected at a 1-based column of an 80-character line.
struct At {
  int col;
  std::string text;
};

struct LineCase {
  const char* what;
  std::function<void(Host&)> set;
  std::vector<At> want;
};

void ExpectLine(const std::string& line, const std::vector<At>& want) {
  ASSERT_EQ(line.size(), 80u);
  for (const At& a : want)
    EXPECT_EQ(line.substr(a.col - 1, a.text.size()), a.text) << "at column " << a.col;
}

void Connect(Host& host, int n, const char* port, const char* stream, const char* text) {
  Channel& ch = host.channels.channels[n];
  ch.status = kChannelConnected;
  ch.portByte = port;
  ch.streamByte = stream;
  ch.statusText = text;
  host.link.currentChannel = n;
  host.link.keyboardChannel = n;
}

const std::string k40Blanks(40, ' ');

TEST(StatusLinesTest, StatusLine1) {
  const LineCase cases[] = {
      {"command channel",
       [](Host& h) { h.transmit.commandPort = 2; },
       {{1, "Command Channel P2 "}, {19, std::string(62, ' ')}}},
      {"connected Channel with its status text",
       [](Host& h) { Connect(h, 3, "1", "B", "*** CONNECTED TO DL1ABC"); },
       {{1, "Channel:3  Port:1  Stream:B   *** CONNECTED TO DL1ABC "}, {75, "    "}}},
      {"free Channel: the unproto port",
       [](Host& h) {
         SetFieldText(h.config.UnprotoPort, "2");
         h.link.currentChannel = 12;
       },
       {{1, "Channel:12 Port:   Stream:0   Disconnected - Send UNPROTO Port 2 "}}},
      {"text upload counters",
       [](Host& h) {
         Connect(h, 3, "1", "B", "*** CONNECTED TO DL1ABC");
         h.transfers.uploadChannel = 3;
         h.transfers.uploadSent = 120;
         h.transfers.uploadLeft = 880;
       },
       {{31, "SND ASC  Sent: 120 Left: 880 "}}},
      {"binary send counters",
       [](Host& h) {
         Connect(h, 2, "2", "A", "*** CONNECTED TO K1XYZ");
         h.transfers.sendingChannel = 2;
         h.transfers.sendSent = 0;
         h.transfers.sendLeft = 4096;
       },
       {{31, "SND BIN  Sent: 0 Left: 4096 "}}},
      {"binary receive counters",
       [](Host& h) {
         Connect(h, 2, "2", "A", "*** CONNECTED TO K1XYZ");
         h.transfers.receivingChannel = 2;
         h.transfers.received = 512;
         h.transfers.receiveLeft = 10;
       },
       {{31, "RCV BIN  Rcvd: 512 Left: 10 "}}},
      {"counters of another Channel are not shown",
       [](Host& h) {
         Connect(h, 2, "1", "A", "*** CONNECTED TO K1XYZ");
         h.transfers.uploadChannel = 3;
       },
       {{31, "*** CONNECTED TO K1XYZ "}}},
      {"a long status text stops at 40 characters; FLOW from the receive hold",
       [](Host& h) {
         Connect(h, 1, "1", "A", "");
         h.channels.channels[1].statusText = std::string(39, 'S') + "XYZ";
         h.link.rtsHold = true;
       },
       {{31, std::string(39, 'S') + "X    FLOW "}}},
      {"FLOW from the transmit drain",
       [](Host& h) { h.link.drainFlow = true; },
       {{71, "    FLOW "}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRig rig;
    c.set(rig.host);
    ExpectLine(StatusLine1Text(rig.host), c.want);
  }
}

void HfMode(Host& host, int state, bool keyboard) {
  host.link.hfState = state;
  host.transmit.hfKeyboard = keyboard;
  host.link.keyboardChannel = keyboard ? HfChannel(host.channels) : host.link.currentChannel;
}

TEST(StatusLinesTest, StatusLine2) {
  const LineCase cases[] = {
      {"packet mode: the help text",
       [](Host&) {},
       {{1, "F10 Help   ALT Menu   Pg UP-DN Chg Channel "}, {43, std::string(38, ' ')}}},
      {"keyboard Channel captured and printed",
       [](Host& h) {
         Connect(h, 2, "1", "A", "x");
         h.channels.channels[2].captureFile = 3;
         h.transfers.printingChannel = 2;
       },
       {{73, " CP "}}},
      {"capture and printing of another Channel",
       [](Host& h) {
         Connect(h, 2, "1", "A", "x");
         h.channels.channels[1].captureFile = 3;
         h.transfers.printingChannel = 1;
       },
       {{73, std::string(8, ' ')}}},
      {"RTTY in HF keyboard mode, whole words",
       [](Host& h) {
         HfMode(h, 1, true);
         h.hf.rttySpeed = 4;
         h.hf.rttyShift = 1;
         h.link.hfLinkText = "Receive";
       },
       {{1, "P2:RTTY    Sp:75  Sh:170 Receive "}, {58, "     Keyb:HFW   "}}},
      {"ASCII, single characters, inverted",
       [](Host& h) {
         HfMode(h, 2, true);
         h.config.HfWholeWords = 0;
         h.hf.asciiSpeed = 10;
         h.hf.asciiShift = 4;
         h.hf.invert = true;
       },
       {{1, "P2:ASCII   Sp:DFT Sh:MOD "}, {63, "Keyb:HFC  I "}}},
      {"CW with a speed",
       [](Host& h) {
         HfMode(h, 3, true);
         h.link.cwSpeedText = "20";
       },
       {{1, "P2:CW      Sp:20        "}}},
      {"CW at the TNC's own speed",
       [](Host& h) {
         HfMode(h, 3, true);
         h.link.cwSpeedText = "0";
       },
       {{1, "P2:CW      Sp:DFT    "}}},
      {"CW with no speed text",
       [](Host& h) {
         HfMode(h, 3, true);
         h.link.cwSpeedText = "";
       },
       {{12, "Sp:DFT "}}},
      {"AMTOR link: the link text at column 19",
       [](Host& h) {
         HfMode(h, 7, true);
         h.link.hfLinkText = "<LINKED TO DL1ABC>";
       },
       {{1, "P2:AMT-ISS        <LINKED TO DL1ABC> "}}},
      {"PACTOR listen outside HF keyboard mode: Keyb:P and no invert mark",
       [](Host& h) {
         HfMode(h, 11, false);
         h.hf.invert = true;
       },
       {{1, "P2:PT-LSTN "}, {62, " Keyb:P" + std::string(12, ' ')}}},
      {"a long link text ends at column 60",
       [](Host& h) {
         HfMode(h, 13, true);
         h.link.hfLinkText = std::string(41, 'L') + "XYZ";
       },
       {{19, std::string(41, 'L') + "X  Keyb:HFW"}}},
      {"state 10 has no name", [](Host& h) { HfMode(h, 10, true); }, {{1, "P2: "}}},
      {"the HF channel's upload counters over the state's name",
       [](Host& h) {
         HfMode(h, 4, true);
         h.transfers.uploadChannel = HfChannel(h.channels);
         h.transfers.uploadSent = 50;
         h.transfers.uploadLeft = 150;
       },
       {{1, "P2:SND ASC  Sent: 50 Left: 150       "}, {63, "Keyb:HFW"}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRig rig;
    c.set(rig.host);
    ExpectLine(StatusLine2Text(rig.host), c.want);
  }
}

TEST(StatusLinesTest, RedrawStatusDrawsBothLinesAndTheActivityLineInTheStatusColour) {
  ScreenRig rig;
  SetUpScreen(rig.host);
  Connect(rig.host, 5, "1", "C", "*** CONNECTED TO W1AW");
  MarkActivity(rig.host, 7);
  RedrawStatus(rig.host);
  EXPECT_EQ(rig.Row(22), StatusLine1Text(rig.host));
  EXPECT_EQ(rig.Row(22, 1, 9), "Channel:5");
  EXPECT_EQ(rig.Row(23), StatusLine2Text(rig.host));
  EXPECT_EQ(rig.Row(21, 1, 14), "       7   10+");
  for (int row : {21, 22, 23})
    EXPECT_TRUE(rig.RowIn(row, 0x74)) << "row " << row;

  // Without the activity line nothing is drawn above status line 1.
  ScreenRig off;
  off.host.config.NewDataBar = 0;
  SetUpScreen(off.host);
  MarkActivity(off.host, 7);
  RedrawStatus(off.host);
  EXPECT_EQ(off.Row(21), std::string(80, ' '));
  EXPECT_TRUE(off.RowIn(21, 0x2F));  // still the receive window's last row
}

TEST(StatusLinesTest, ActivityCells) {
  struct Case {
    int channel, col;
  };
  const Case cases[] = {{0, 1}, {4, 5}, {9, 10}, {10, 15}, {19, 24}, {23, 32}, {50, 71}, {54, 75}};
  ScreenRig rig;
  SetUpScreen(rig.host);
  const std::string blank = ActivityLineTemplate();
  EXPECT_EQ(blank.substr(10, 5), " 10+ ");
  EXPECT_EQ(blank.substr(24, 5), " 20+ ");
  EXPECT_EQ(blank.substr(66, 5), " 50+ ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(ActivityCellColumn(c.channel), c.col);
    MarkActivity(rig.host, c.channel);
    EXPECT_EQ(rig.Row(21, c.col, c.col), std::to_string(c.channel % 10));
  }
  for (const Case& c : cases)
    ClearActivity(rig.host, c.channel);
  EXPECT_EQ(rig.Row(21), blank);
  EXPECT_EQ(rig.host.screen.activityLine, blank);
  MarkActivity(rig.host, 70);  // past the line's end: ignored
  EXPECT_EQ(rig.host.screen.activityLine, blank);
}

TEST(StatusLinesTest, DataArrivedNoticeAtColumn66InWhiteOnRed) {
  ScreenRig rig;
  SetUpScreen(rig.host);
  ShowDataArrived(rig.host, 4);
  EXPECT_EQ(rig.Row(22, 66, 74), "Data: 4  ");
  for (int col = 66; col <= 73; ++col)
    EXPECT_EQ(rig.AttrAt(22, col), 79) << col;
  EXPECT_EQ(rig.AttrAt(22, 74), 0x74);
  ShowDataArrived(rig.host, 12);
  EXPECT_EQ(rig.Row(22, 66, 74), "Data: 12 ");
}

Config ClockConfig(bool pcLocal, int offset, bool daylight) {
  return test::WithClock(test::ScreenTestConfig(), pcLocal, offset, daylight);
}

TEST(StatusLinesTest, ClocksOnTheMenuBar) {
  struct Case {
    const char* what;
    bool pcLocal;
    int offset;
    bool daylight;
    PcDateTime pc;
    const char* row;  // columns 61 to 80
  };
  const Case cases[] = {
      {"local PC clock, daylight saving, across midnight",
       true,
       5,
       true,
       {2026, 7, 3, 23, 30, 0},
       "23:30 EDT   03:30 Z "},
      {"UTC PC clock, local time the evening before",
       false,
       5,
       false,
       {2026, 3, 1, 3, 10, 0},
       "22:10 EST   03:10 Z "},
      {"east of Greenwich", true, -10, false, {2026, 1, 1, 8, 5, 0}, "08:05 EST   22:05 Z "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRig rig;
    rig.host.config = ClockConfig(c.pcLocal, c.offset, c.daylight);
    SetUpScreen(rig.host);
    DrawClocksAt(rig.host, c.pc);
    EXPECT_EQ(rig.Row(1, 61, 80), c.row);
    EXPECT_TRUE(rig.RowIn(1, 0x70));
  }
}

// DrawClocks reads the PC clock: the system's local time when the configuration says so.
TEST(StatusLinesTest, ClocksFromThePcClock) {
  ScreenRig rig;
  // 03:30 UTC is 23:30 the evening before at UTC-4 (eastern daylight time).
  test::VirtualClock clock({2026, 7, 4, 3, 30, 0}, -4 * 3600);
  rig.ui.platform.clock = &clock;
  rig.host.config = ClockConfig(true, 5, true);
  SetUpScreen(rig.host);
  DrawClocks(rig.host);
  EXPECT_EQ(rig.Row(1, 61, 79), "23:30 EDT   03:30 Z");
  rig.ui.platform.clock = &rig.ui.clock;
}

}  // namespace
}  // namespace vh
