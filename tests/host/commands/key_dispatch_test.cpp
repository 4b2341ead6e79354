// The key table and the key commands that live beside it, on a station wired to the simulated
// TNC: which command each key reaches, Goto, the unproto port, replay, the Channel keys, the
// other call, the call exchange, the file-transfer key, the help box and the menu items that
// connect and disconnect.
#include "host/commands/key_dispatch.h"

#include <gtest/gtest.h>

#include "host/commands/help_box.h"
#include "host/commands/menu_commands.h"
#include "host/commands/transmit_state.h"
#include "platform/input/keys.h"
#include "platform/ui/menu_bar.h"
#include "tests/host/commands/key_rig.h"

namespace vh {
namespace {

using test::KeyRig;

TEST(DispatchKeyTest, EachKeyReachesItsCommand) {
  struct Case {
    const char* what;
    int key;
    int current;
    int closeKey;       // 0: the command opens nothing that waits
    const char* shown;  // a text of the box the command opens, or nullptr
    const char* frame;  // the frame it sends, or nullptr
  };
  const Case cases[] = {
      {"F1 connects on port 1", FunctionKey(1), 1, kKeyEscape, "Connect: Port1", nullptr},
      {"F2 connects on port 2", FunctionKey(2), 1, kKeyEscape, "Connect: Port2", nullptr},
      {"F3 disconnects the shown Channel", FunctionKey(3), 1, 0, " This channel is not connected",
       nullptr},
      {"F4 is Goto", FunctionKey(4), 1, kKeyEscape, "Which Channel?:", nullptr},
      {"F7 toggles the unproto port", FunctionKey(7), 1, 0, nullptr, "C20"},
      {"F10 shows the key help", FunctionKey(10), 1, kKeyEnter, "SF10   Send Call Xchg", nullptr},
      {"Shift+F4 shows the Connections", ShiftFunctionKey(4), 1, kKeyEnter, "Not Con.", nullptr},
      {"Shift+F6 counts the serial number", ShiftFunctionKey(6), 1, 0, "Serial # is not set",
       nullptr},
      {"Shift+F8 asks for the other call", ShiftFunctionKey(8), 1, kKeyEscape,
       "Enter other callsign:", nullptr},
      {"Shift+F9 on the command channel sets the TNC clock", ShiftFunctionKey(9), 0, 0,
       "TNC Time/Date reset:", nullptr},
      {"Shift+F10 sends the call exchange", ShiftFunctionKey(10), 1, 0, nullptr,
       "D10 N0CALL DE N0CALL\r"},
  };
  for (const Case& c : cases) {
    KeyRig rig;
    rig.host.callExchange = "N0CALL DE N0CALL";
    rig.host.link.currentChannel = rig.host.link.keyboardChannel = c.current;
    if (c.closeKey != 0) rig.Later(c.closeKey);
    const std::size_t before = rig.FramesToTnc().size();
    EXPECT_EQ(rig.Press(c.key), kKeyRedraw) << c.what;
    if (c.shown != nullptr) {
      EXPECT_GT(rig.screen.Showing(c.shown), 0) << c.what;
    }
    const std::vector<std::string> frames = rig.FramesSince(before);
    if (c.frame != nullptr) {
      ASSERT_EQ(frames.size(), 1u) << c.what;
      EXPECT_EQ(frames[0], c.frame) << c.what;
    }
  }
}

TEST(DispatchKeyTest, KeysWithoutACommandAreIgnored) {
  for (int key : {kKeyF11, kKeyF12, AltFunctionKey(1), kKeyCentre, kKeyCtrlLeft, -2}) {
    KeyRig rig;
    rig.host.link.currentChannel = 2;
    EXPECT_EQ(rig.Press(key), kKeyNone) << key;
    EXPECT_TRUE(rig.FramesSince(0).empty()) << key;
    EXPECT_EQ(rig.host.link.currentChannel, 2) << key;
  }
}

TEST(DispatchKeyTest, TheMenusExitCodeEndsTheLoop) {
  KeyRig rig;
  rig.Press(kKeyExit);
  EXPECT_TRUE(rig.host.exitRequest);
}

TEST(DispatchKeyTest, HfKeyboardKeysDoNothingOutsideIt) {
  // Packet mode: F3 is the packet disconnect; Left does not enter HF keyboard mode.
  KeyRig rig;
  rig.host.link.currentChannel = 1;
  rig.Press(FunctionKey(3));
  EXPECT_GT(rig.screen.Showing(" This channel is not connected"), 0);
  rig.Press(kKeyLeft);
  EXPECT_FALSE(rig.host.transmit.hfKeyboard);
  for (int key : {ShiftFunctionKey(1), ShiftFunctionKey(2), ShiftFunctionKey(3),
                  ShiftFunctionKey(7), kKeyDel}) {
    rig.Press(key);
  }
  EXPECT_TRUE(rig.FramesSince(0).empty());
}

TEST(DispatchKeyTest, LeftAndRightEnterAndLeaveHfKeyboardMode) {
  KeyRig rig;
  rig.host.link.currentChannel = rig.host.link.keyboardChannel = 2;
  rig.host.link.hfState = 9;  // NAVTEX does not turn the keyboard mode on by itself
  EXPECT_EQ(rig.Press(kKeyLeft), kKeyRedraw);
  EXPECT_TRUE(rig.host.transmit.hfKeyboard);
  EXPECT_EQ(rig.host.link.keyboardChannel, 7);
  EXPECT_EQ(rig.Press(kKeyRight), kKeyRedraw);
  EXPECT_FALSE(rig.host.transmit.hfKeyboard);
  EXPECT_EQ(rig.host.link.keyboardChannel, 2);
}

TEST(GotoChannelTest, OnlyChannelsZeroToNAreShown) {
  struct Case {
    const char* typed;  // nullptr: Escape
    int want;
  };
  const Case cases[] = {{"3", 3},  {"0", 0}, {"5", 5}, {"6", 2},
                        {"99", 2}, {"x", 2}, {"", 2},  {nullptr, 2}};
  for (const Case& c : cases) {
    KeyRig rig;
    rig.host.link.currentChannel = 2;
    if (c.typed != nullptr) {
      rig.input.Text(c.typed);
      rig.input.Key(kKeyEnter);
    } else {
      rig.input.Key(kKeyEscape);
    }
    rig.Press(FunctionKey(4));
    EXPECT_EQ(rig.host.link.currentChannel, c.want) << (c.typed ? c.typed : "Escape");
  }
}

TEST(ChannelKeysTest, PgUpAndPgDnStepThroughTheChannelsAndWrap) {
  struct Case {
    int from, key, want;
  };
  const Case cases[] = {{2, kKeyPgUp, 3}, {5, kKeyPgUp, 0}, {0, kKeyPgDn, 5}, {3, kKeyPgDn, 2}};
  for (const Case& c : cases) {
    KeyRig rig;
    rig.host.link.currentChannel = c.from;
    rig.Press(c.key);
    EXPECT_EQ(rig.host.link.currentChannel, c.want) << c.from << " " << c.key;
  }
}

TEST(ToggleUnprotoPortTest, FlipsThePortOfTheShownChannel) {
  struct Case {
    const char* what;
    bool twoPorts;
    int current;
    bool connected;
    char unprotoBefore;
    char unprotoAfter;
    int commandPortAfter;
    const char* frame;  // nullptr: none
  };
  const Case cases[] = {
      {"1 to 2 on a free Channel", true, 1, false, '1', '2', 1, "C20"},
      {"2 to 1 on a free Channel", true, 1, false, '2', '1', 1, "C10"},
      {"a connected Channel sends nothing", true, 1, true, '1', '2', 1, nullptr},
      {"one port: stays 1, sends nothing", false, 1, false, '1', '1', 1, nullptr},
      {"the command channel flips the command port", true, 0, false, '1', '1', 2, nullptr},
      {"one port: the command port stays 1", false, 0, false, '1', '1', 1, nullptr},
  };
  for (const Case& c : cases) {
    Config cfg = test::KeyTestConfig();
    cfg.TwoPorts = c.twoPorts ? -1 : 0;
    cfg.UnprotoPort[0] = c.unprotoBefore;
    KeyRig rig(cfg);
    if (c.connected) rig.Connected(c.current, 1, 1);
    rig.host.link.currentChannel = c.current;
    rig.Press(FunctionKey(7));
    EXPECT_EQ(rig.host.config.UnprotoPort[0], c.unprotoAfter) << c.what;
    EXPECT_EQ(rig.host.transmit.commandPort, c.commandPortAfter) << c.what;
    const std::vector<std::string> frames = rig.FramesSince(0);
    if (c.frame == nullptr) {
      EXPECT_TRUE(frames.empty()) << c.what;
    } else {
      ASSERT_EQ(frames.size(), 1u) << c.what;
      EXPECT_EQ(frames[0], c.frame) << c.what;
    }
  }
  KeyRig rig;
  rig.host.link.currentChannel = 0;
  rig.Press(FunctionKey(7));
  rig.Press(FunctionKey(7));
  EXPECT_EQ(rig.host.transmit.commandPort, 1);  // and back
}

TEST(ReplayLastLineTest, F9BringsBackTheKeyboardChannelsLastLine) {
  KeyRig rig;
  rig.host.link.currentChannel = rig.host.link.keyboardChannel = 2;
  rig.host.channels.channels[2].lastSentLine = "hello there";
  rig.host.channels.channels[7].lastSentLine = "on the HF channel";
  rig.host.transmit.line = "half typ";
  EXPECT_EQ(rig.Press(FunctionKey(9)), kKeyRedraw);
  EXPECT_EQ(rig.host.transmit.line, "hello there");
  rig.host.link.keyboardChannel = 7;  // HF keyboard mode types on the HF channel
  rig.Press(FunctionKey(9));
  EXPECT_EQ(rig.host.transmit.line, "on the HF channel");
}

TEST(EnterOtherCallTest, SetsTheCallExchangeInUpperCase) {
  KeyRig rig;
  rig.host.callExchange = "N0CALL";
  rig.input.Text("w1aw-5");
  rig.input.Key(kKeyEnter);
  rig.Press(ShiftFunctionKey(8));
  EXPECT_EQ(rig.host.callExchange, "W1AW-5 DE N0CALL");
  EXPECT_GT(rig.screen.Showing("Call Xchg set to: W1AW-5 DE N0CALL"), 0);

  for (bool escape : {true, false}) {
    rig.input.Key(escape ? kKeyEscape : kKeyEnter);  // Escape, or an empty answer
    rig.Press(ShiftFunctionKey(8));
    EXPECT_EQ(rig.host.callExchange, "W1AW-5 DE N0CALL") << escape;
  }
}

TEST(SendCallExchangeTest, GoesOutOnTheKeyboardChannelsWay) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    int keyboard;
    bool connected;
    bool hfKeyboard;
    bool sending;
    std::string frame;  // empty: nothing
  };
  const Case cases[] = {
      {"not from the command channel", 0, false, false, false, ""},
      {"unproto on a free Channel", 1, false, false, false, "D10 W1AW DE N0CALL\r"},
      {"on a connected Channel's stream", 2, true, false, false, "D2A W1AW DE N0CALL\r"},
      {"after a NUL during a binary send", 2, true, false, true, "D2A \0W1AW DE N0CALL\r"s},
      {"on the HF port in HF keyboard mode", 7, false, true, false, "D20 W1AW DE N0CALL\r"},
  };
  for (const Case& c : cases) {
    KeyRig rig;
    rig.host.callExchange = "W1AW DE N0CALL";
    if (c.connected) rig.Connected(c.keyboard, 2, 1);
    rig.host.link.currentChannel = c.hfKeyboard ? 1 : c.keyboard;
    rig.host.link.keyboardChannel = c.keyboard;
    rig.host.transmit.hfKeyboard = c.hfKeyboard;
    if (c.sending) rig.host.transfers.sendingChannel = c.keyboard;
    rig.Press(ShiftFunctionKey(10));
    const std::vector<std::string> frames = rig.FramesSince(0);
    if (c.frame.empty()) {
      EXPECT_TRUE(frames.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(frames.size(), 1u) << c.what;
    EXPECT_EQ(frames[0], c.frame) << c.what;
  }
}

TEST(FileTransferKeyTest, AsksOnlyOnTheChannelThatRunsTheTransfer) {
  KeyRig rig;
  rig.host.link.currentChannel = rig.host.link.keyboardChannel = 1;
  rig.host.transfers.uploadChannel = 3;
  rig.Press(ShiftFunctionKey(5));
  EXPECT_GT(rig.screen.Showing("Already Sending A File"), 0);
  EXPECT_EQ(rig.screen.Showing("Cancel File Tranfer?"), 0);

  for (int running : {0, 1, 2}) {  // upload, binary send, binary receive
    KeyRig r;
    r.host.link.currentChannel = r.host.link.keyboardChannel = 2;
    (running == 0   ? r.host.transfers.uploadChannel
     : running == 1 ? r.host.transfers.sendingChannel
                    : r.host.transfers.receivingChannel) = 2;
    r.Later(kKeyEscape);
    r.Press(ShiftFunctionKey(5));
    EXPECT_GT(r.screen.Showing("    Cancel File Tranfer?"), 0) << running;
  }
}

TEST(KeyHelpTest, F10ShowsEveryLineWithTheArrows) {
  KeyRig rig;
  rig.Later(kKeyEnter);
  rig.Press(FunctionKey(10));
  const std::vector<std::string> lines = {
      "F1    Connect on Port 1        SF1    Increase Speed",
      "F2    Connect on Port 2        SF2    HF Shift/CW BW",
      "F3    Disconnect this stream   SF3    Invert Mark/Space",
      "F4    Goto a Channel           SF4    Show Connections",
      "F5    Capture this Channel     SF5    Xmit ASCII File",
      "F6    Print this Channel       SF6    Enter Log Data",
      "F7    Toggle Unproto Port      SF7    Query WRU",
      "F8    Clear Scrollback Buffer  SF8    Enter Other Call",
      "F9    Replay last text typed   SF9    Send Date & Time",
      "F10   Display this screen      SF10   Send Call Xchg",
      "ESC   Return to Command Channel",
      "CTRL F1-F10  Transmit Buffer",
      "\x18     Monitor Window Buffer    \x19      Receive Data Buffer",
      "\x1b     Edit HF Xmit             \x1a      Edit Packet Xmit",
      "HOME  HF Mode Goto Xmit        END    HF Mode Goto Recv",
      "L Btn Grab Call From Screen    R Btn  Show Connections",
  };
  ASSERT_FALSE(rig.screen.snapshots.empty());
  std::string box;
  for (const std::string& s : rig.screen.snapshots) {
    if (s.find("SF1    Increase Speed") != std::string::npos) box = s;
  }
  ASSERT_FALSE(box.empty());
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = box.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << box;
    at = found + line.size();  // in this order, top to bottom
  }
  EXPECT_EQ(KeyHelpText().substr(0, 4), " F1 ");
}

TEST(MenuConnectItemsTest, ReachTheConnectCommands) {
  struct Case {
    int menu, item;
    int closeKey;
    const char* shown;
  };
  const Case cases[] = {
      {1, 1, kKeyEscape, "Connect: Port1"},        {1, 2, 0, "No Quick-Connect file loaded"},
      {2, 1, kKeyEscape, "Connect: Port2"},        {2, 2, 0, "No Quick-Connect file loaded"},
      {3, 1, 0, " This channel is not connected"},
  };
  for (const Case& c : cases) {
    KeyRig rig;
    rig.host.link.currentChannel = 1;
    if (c.closeKey != 0) rig.Later(c.closeKey);
    EXPECT_FALSE(RunMenu(rig.host, MenuChoice{c.menu, c.item}));
    EXPECT_GT(rig.screen.Showing(c.shown), 0) << c.menu << "/" << c.item;
  }
  // With a list loaded, the chosen entry is connected to on that menu's port.
  KeyRig rig;
  rig.host.quickConnect.entries = {"", "ECHO v relay"};
  rig.host.link.currentChannel = 1;
  rig.Later(kKeyEnter);
  RunMenu(rig.host, MenuChoice{2, 2});
  const std::vector<std::string> frames = rig.FramesSince(0);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), "C2B Connect ECHO v relay");
}

}  // namespace
}  // namespace vh
