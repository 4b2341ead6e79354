// Typed text on its way to the TNC, driven through the main loop with scripted keys: the
// command channel's refusals, auto-send, unproto, and keying in HF keyboard mode.
#include "host/commands/typed_lines.h"

#include <gtest/gtest.h>

#include "host/core/main_loop.h"
#include "host/files/menu_bar_def.h"
#include "host/link/tnc_hold.h"
#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"
#include "tools/tncsim/control.h"

namespace vh::test {
namespace {

// A station in host mode with its screen laid out, on the main loop.
struct TypingRig : HostRig {
  explicit TypingRig(const Config& cfg = StationTestConfig()) : HostRig(HostModeTnc(), cfg) {
    OpenAndLayOut();
    host().tncLink = 1;
  }
  void Type(const std::string& text) { keys().Text(text); }
  // Runs the main loop until every key is used and the line has gone out.
  void Run() {
    RunUntil(
        host(), [this] { return keys().Left() == 0; }, 18 * 60);
    RunUntil(
        host(), [] { return false; }, 18);
  }
  // The data and command frames the TNC got, without the Channel select frames.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const std::string& f : Frames()) {
      if (f.size() > 3) out.push_back(f);
    }
    return out;
  }
  void Connect(int channel, char port, char stream) {
    Channel& c = host().channels.channels[channel];
    c.status = kChannelConnected;
    c.portByte = std::string(1, port);
    c.streamByte = std::string(1, stream);
    host().link.currentChannel = channel;
    host().link.keyboardChannel = channel;
  }
};

TEST(ModeWordFilter, RefusesTheTncsOwnModeCommandsOnly) {
  const std::vector<std::string> refused = {
      "CONV", "CONVERSE", "CW",   "AMTOR", "AM",  "A ", "A 5", "ASCII",  "ASCI", "A",     "ASC",
      "AS",   "R ",       "R 45", "RTTY",  "RTT", "R",  "K",   "NAVTEX", "NAVT", "NAV",   "NA",
      "N",    "LAMTOR",   "LA",   "L",     "FEC", "FE", "F ",  "F",      "ZMOD", "ZMODEM"};
  const std::vector<std::string> accepted = {
      "CWID",       "CW 20", "CO N0CALL", "KISS",   "RESET",         "RING OFF",
      "MONITOR ON", "NAVY",  "NAVIGATE",  "LOCATE", "FRACK 3",       "ZZ",
      "ASK",        "AX",    "RING",      "",       "MYCALL N0CALL", "ZMO"};
  for (const std::string& line : refused)
    EXPECT_TRUE(IsRefusedModeWord(line)) << line;
  for (const std::string& line : accepted)
    EXPECT_FALSE(IsRefusedModeWord(line)) << line;
}

TEST(ModeWordFilter, ConnectCommandsAreRecognisedByTheirFirstWord) {
  for (const char* line : {"C N0CALL", "CONNECT N0CALL", "C ", "CONNECT "})
    EXPECT_TRUE(IsConnectCommand(line)) << line;
  for (const char* line : {"CO N0CALL", "CONNECTX", "C", "CW", "CONV"})
    EXPECT_FALSE(IsConnectCommand(line)) << line;
}

TEST(CommandChannel, LinesAreSentRefusedOrTurnedAwayAsTyped) {
  struct Case {
    std::string typed;
    std::string frame;   // empty: nothing may be sent
    std::string notice;  // what the operator is told instead
  };
  const std::vector<Case> cases = {
      {"mycall n0abc", "C10 mycall n0abc", ""},
      {"co n0abc", "C10 co n0abc", ""},
      {"cw 20   ", "C10 cw 20", ""},
      {"c n0abc", "", "Can't connect that way:"},
      {"Connect n0abc", "", "Can't connect that way:"},
      {"k", "", "Please use the MENU to enter that mode."},
      {"rtty", "", "Please use the MENU to enter that mode."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypingRig rig;
    rig.Type(c.typed);
    rig.keys().Key(kKeyEnter);
    rig.Run();
    const std::vector<std::string> sent = rig.Sent();
    if (c.frame.empty()) {
      EXPECT_TRUE(sent.empty());
      EXPECT_GT(rig.Shown(c.notice), 0);
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], c.frame);
      EXPECT_EQ(rig.host().channels.channels[0].lastSentLine, c.frame.substr(4));
    }
  }
}

TEST(AutoSend, AtThePacketLengthAndAt79Characters) {
  struct Case {
    int packetLength;
    int typed;
    std::vector<std::string> frames;
  };
  const std::string text(100, 'x');
  const std::vector<Case> cases = {
      // Exactly the packet length goes out without CR; the rest starts a new line.
      {10, 12, {"D1A " + text.substr(0, 10), "D1A xx\r"}},
      {10, 10, {"D1A " + text.substr(0, 10), "D1A \r"}},
      // 79 characters auto-send even with the longest packets.
      {255, 81, {"D1A " + text.substr(0, 79), "D1A xx\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypingRig rig;
    rig.host().config.PacketLen1 = static_cast<std::int16_t>(c.packetLength);
    rig.Connect(1, '1', 'A');
    rig.Type(text.substr(0, static_cast<std::size_t>(c.typed)));
    rig.keys().Key(kKeyEnter);
    rig.Run();
    EXPECT_EQ(rig.Sent(), c.frames);
  }
}

TEST(Unproto, GoesOutOnPort1WhileAnHfModeIsSet) {
  struct Case {
    char unprotoPort;
    int hfState;
    std::string frame;
  };
  const std::vector<Case> cases = {
      {'2', 0, "D20 hello"}, {'2', 1, "D10 hello"}, {'1', 0, "D10 hello"}, {'2', 14, "D10 hello"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hfState);
    TypingRig rig;
    rig.host().config.UnprotoPort[0] = c.unprotoPort;
    rig.host().link.hfState = c.hfState;
    rig.host().link.currentChannel = 1;
    rig.host().link.keyboardChannel = 1;
    rig.Type("hello");
    rig.keys().Key(kKeyEnter);
    rig.Run();
    EXPECT_EQ(rig.Sent(), std::vector<std::string>{c.frame});
  }
}

TEST(HfKeyboard, KeysWordsCharactersOrEveryKeyByMode) {
  struct Case {
    int hfState;
    bool wholeWords;
    std::vector<std::string> frames;
  };
  const std::vector<Case> cases = {
      // Whole words: a word at each blank, the rest at Enter, then the CR.
      {1, true, {"D20 CQ ", "D20 DE", "D20 \r"}},
      // Character by character.
      {1, false, {"D20 C", "D20 Q", "D20  ", "D20 D", "D20 E", "D20 \r"}},
      // PACTOR standby keys every key as typed, whatever the option says.
      {14, true, {"D20 C", "D20 Q", "D20  ", "D20 D", "D20 E", "D20 \r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hfState * 10 + c.wholeWords);
    TypingRig rig;
    rig.host().config.HfWholeWords = c.wholeWords ? 1 : 0;
    rig.host().link.hfState = c.hfState;
    rig.host().transmit.hfKeyboard = true;
    rig.host().link.keyboardChannel = HfChannel(rig.host().channels);
    rig.Type("CQ DE");
    rig.keys().Key(kKeyEnter);
    rig.Run();
    EXPECT_EQ(rig.Sent(), c.frames);
    EXPECT_TRUE(rig.host().transmit.hfKeyedLine.empty());
  }
}

TEST(HfKeyboard, LongWholeWordLinesBreakAtTheNextBlankAfter70) {
  TypingRig rig;
  rig.host().config.HfWholeWords = 1;
  rig.host().link.hfState = 1;
  rig.host().transmit.hfKeyboard = true;
  std::string words;
  while (words.size() < 72)
    words += "ABCDEFG ";
  rig.Type(words);
  rig.Run();
  const std::vector<std::string> sent = rig.Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "D20 \r");  // the line was broken without Enter
}

TEST(Keys, EscapeGoesToTheCommandChannelAndLeavesHfKeyboardMode) {
  TypingRig rig;
  rig.host().link.hfState = 1;
  rig.host().transmit.hfKeyboard = true;
  rig.host().link.currentChannel = 1;
  rig.host().link.keyboardChannel = HfChannel(rig.host().channels);
  rig.keys().Key(kKeyEscape);
  rig.Run();
  EXPECT_FALSE(rig.host().transmit.hfKeyboard);
  EXPECT_EQ(rig.host().link.currentChannel, 0);
  EXPECT_EQ(rig.host().link.keyboardChannel, 0);
}

TEST(Keys, EditingTheTransmitLine) {
  TypingRig rig;
  rig.Type("abc");
  rig.keys().Key(kKeyBackspace);
  rig.keys().Key(kKeyBackspace);
  rig.keys().Key(kKeyBackspace);
  rig.keys().Key(kKeyBackspace);   // on an empty line: nothing
  rig.Type(std::string(85, 'z'));  // the 81st and later are ignored
  rig.Run();
  EXPECT_EQ(rig.host().transmit.line, std::string(80, 'z'));
  EXPECT_TRUE(rig.Sent().empty());
}

TEST(Keys, TheTransmitRowShowsWhatIsHeldUpToItsEnd) {
  struct Case {
    int typed;
    std::string row;  // the bottom row afterwards
    int cursorCol;
  };
  const std::vector<Case> cases = {
      {79, std::string(79, 'z') + " ", 80},
      {80, std::string(80, 'z'), 1},  // the cursor wraps to the first column
      {81, std::string(80, 'z'), 1},  // the 81st key is ignored
  };
  for (int windowRows : {2, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(windowRows) + " rows, " + std::to_string(c.typed));
      Config cfg = StationTestConfig();
      cfg.XmitWindowLines = static_cast<std::int16_t>(windowRows);
      TypingRig rig(cfg);
      const int bottom = rig.host().screen.layout.rows;
      const std::string above = rig.Row(bottom - 1);
      rig.Type(std::string(static_cast<std::size_t>(c.typed), 'z'));
      rig.Run();
      EXPECT_EQ(rig.host().transmit.line.size(), std::min(c.typed, 80));
      EXPECT_EQ(rig.Row(bottom), c.row);
      EXPECT_EQ(rig.Row(bottom - 1), above);
      EXPECT_EQ(rig.screen.cursor.row, bottom);
      EXPECT_EQ(rig.screen.cursor.col, c.cursorCol);
    }
  }
}

TEST(CommandChannel, ARefusedModeWordIsEchoedWhereSentLinesGo) {
  Config cfg = StationTestConfig();
  cfg.XmitWindowLines = 3;
  TypingRig rig(cfg);
  rig.Type("STATUS");
  rig.keys().Key(kKeyEnter);
  rig.Type("K");
  rig.keys().Key(kKeyEnter);
  rig.Run();
  // Each line echoed from the first column and followed by a line end; the line cleared.
  const int bottom = rig.host().screen.layout.rows;
  EXPECT_EQ(rig.Row(bottom - 2), "STATUS" + std::string(74, ' '));
  EXPECT_EQ(rig.Row(bottom - 1), "K" + std::string(79, ' '));
  EXPECT_EQ(rig.Row(bottom), std::string(80, ' '));
  EXPECT_EQ(rig.host().transmit.line, "");
  EXPECT_EQ(rig.Sent(), std::vector<std::string>{"C10 STATUS"});
}

TEST(Menu, ExitFromTheMenuEndsTheMainLoopThroughTheExitSequence) {
  TypingRig rig;
  BuildMenuBar(rig.host().platform, rig.host().menuBar, rig.host().config, kProgramVersion);
  rig.keys().Key(AltKeyFor('x'));
  rig.keys().Key(kKeyEnter);
  RunMainLoop(rig.host());
  EXPECT_EQ(rig.Frames().back(), "Q");
  EXPECT_FALSE(rig.station.dev.IsOpen());
}

TEST(Notices, TheKeyThatClosesOneIsTypedOnlyWhenItIsText) {
  // An incoming connection's notice opens within a few ticks and stays for a second; the key
  // comes while it is open.
  constexpr std::int64_t kWhileOpen = 12;
  struct Case {
    const char* what;
    int key;
    int hfState;
    std::string line;  // the transmit line afterwards, "AB" before
    std::string keyed;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"a letter is typed", 'C', kHfPacket, "ABC", "", {}},
      {"a blank is typed", ' ', kHfPacket, "AB ", "", {}},
      {"Backspace edits", kKeyBackspace, kHfPacket, "A", "", {}},
      {"Enter only closes", kKeyEnter, kHfPacket, "AB", "", {}},
      {"Esc only closes", kKeyEscape, kHfPacket, "AB", "", {}},
      {"F1 only closes", kKeyF1, kHfPacket, "AB", "", {}},
      {"Up only closes", kKeyUp, kHfPacket, "AB", "", {}},
      {"in HF keyboard mode a letter is keyed", 'C', 14, "C", "C", {"D20 C"}},
      {"in HF keyboard mode Enter only closes", kKeyEnter, 14, "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypingRig rig;
    if (c.hfState != kHfPacket) {
      rig.host().link.hfState = c.hfState;
      rig.host().transmit.hfKeyboard = true;
      rig.host().link.keyboardChannel = HfChannel(rig.host().channels);
    } else {
      rig.host().transmit.line = "AB";
    }
    ASSERT_EQ(tncsim::RunControlCommand(rig.station.sim, "incoming 1 K1ABC"), "OK\n");
    rig.keys().KeyAt(kWhileOpen, c.key);
    rig.Run();
    EXPECT_GT(rig.Shown("STATUS MESSAGE"), 0);
    EXPECT_EQ(rig.host().transmit.line, c.line);
    EXPECT_EQ(rig.host().transmit.hfKeyedLine, c.keyed);
    EXPECT_EQ(rig.Sent(), c.sent);
    EXPECT_EQ(rig.host().channels.channels[0].status, kChannelFree);
  }
  // What was typed goes out with the Enter that follows, on the command channel.
  TypingRig rig;
  ASSERT_EQ(tncsim::RunControlCommand(rig.station.sim, "incoming 1 K1ABC"), "OK\n");
  rig.keys().KeyAt(kWhileOpen, 'C');
  rig.keys().KeyAt(kWhileOpen + 40, kKeyEnter);
  rig.Run();
  EXPECT_EQ(rig.Sent(), std::vector<std::string>{"C10 C"});
}

TEST(Notices, TypingOnThroughTheOperatorsOwnNoticesLosesNothing) {
  {
    // F3 on a free Channel refuses with a notice; the letter typed straight after closes it.
    TypingRig rig;
    rig.host().link.currentChannel = rig.host().link.keyboardChannel = 1;
    rig.keys().Key(FunctionKey(3));
    rig.Type("xyz unproto");
    rig.Run();
    EXPECT_GT(rig.Shown("This channel is not connected"), 0);
    EXPECT_EQ(rig.host().transmit.line, "xyz unproto");
  }
  // Two notices in one pass, each closed by a key: both keys arrive, in order.
  TypingRig two;
  two.keys().Key('a');
  two.keys().Key('b');
  HeldNotice(two.host(), "first");
  HeldNotice(two.host(), "second");
  two.Type("c");
  two.Run();
  EXPECT_EQ(two.host().transmit.line, "abc");
}

}  // namespace
}  // namespace vh::test
