// The HF keys of a station in HF keyboard mode, on the simulated TNC: the one-letter frames of
// Home, End, Ctrl+End, Ins, Ctrl+Home, Del and Shift+F7 by state, F3's disconnect for each kind
// of firmware, the PACTOR and ZMOD speed choices, and the HF state's moves that the operator
// starts.
#include "host/commands/hf_modes.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/commands/connect.h"
#include "host/commands/hf_menu.h"
#include "platform/input/keys.h"
#include "platform/ui/menu_bar.h"
#include "tests/host/commands/key_rig.h"

namespace vh {
namespace {

using test::KeyRig;

constexpr int kHf = 7;  // the HF channel of the key rig
const std::string kDump(1, '\x18');

// A station in HF keyboard mode in `state`; `linked` marks the HF channel connected.
struct HfRig : KeyRig {
  HfRig(int state, bool linked = false, int firmware = 53) {
    host.config.TncModel = firmware;
    host.link.hfState = state;
    host.transmit.hfKeyboard = true;
    host.link.keyboardChannel = kHf;
    host.link.hfLinkText = "before";
    if (linked) {
      host.link.hfLink = true;
      host.channels.channels[kHf].status = kChannelConnected;
    }
  }
};

TEST(HfKeysTest, TransmitReceiveAndChangeOverFramesByState) {
  struct Case {
    const char* key;
    int code;
    int state;
    bool linkFlag;       // the HF link flag before
    bool channelLinked;  // the HF channel connected
    std::vector<std::string> frames;
    std::string linkText;  // "before" when unchanged
    bool linkFlagAfter;
  };
  const int home = kKeyHome, end = kKeyEnd, now = kKeyCtrlEnd, ins = kKeyIns;
  const Case cases[] = {
      {"Home in RTTY", home, 1, false, false, {"T"}, "Transmit", true},
      {"Home in FEC", home, 4, false, false, {"T"}, "Transmit", true},
      {"Home in PACTOR standby", home, 14, false, false, {"T"}, "Transmit", true},
      {"Home in TOR standby", home, 20, false, false, {"T"}, "Transmit", true},
      {"Home in LAMTOR", home, 5, false, false, {}, "before", false},
      {"Home in a PACTOR link", home, 12, true, true, {}, "before", true},
      {"End in RTTY while sending", end, 1, true, false, {"E"}, "Receive", false},
      {"End in AMTOR standby while sending",
       end,
       6,
       true,
       false,
       {"E"},
       "Finish Sending Buffer...",
       false},
      {"End in PACTOR standby while sending",
       end,
       14,
       true,
       false,
       {"E"},
       "Finish Sending Buffer...",
       false},
      {"End in FEC while sending", end, 4, true, false, {"E"}, "Receive", false},
      {"End in RTTY while receiving", end, 1, false, false, {}, "before", false},
      {"Ctrl+End in CW", now, 3, true, false, {"R"}, "Receive", false},
      {"Ctrl+End in AMTOR standby", now, 6, true, false, {"R"}, "Returning to Stby", false},
      {"Ctrl+End in NAVTEX", now, 9, true, false, {"R"}, "Returning to Stby", false},
      {"Ctrl+End in PACTOR standby", now, 14, true, false, {"R"}, "before", true},
      {"Ctrl+End while a link is up", now, 13, true, true, {}, "before", true},
      {"Ins while AMTOR sends", ins, 7, true, true, {"D20 +?"}, "before", true},
      {"Ins while AMTOR receives", ins, 8, true, true, {"T"}, "before", true},
      {"Ins while PACTOR receives", ins, 12, true, true, {"T"}, "before", true},
      {"Ins while ZMOD receives", ins, 17, true, true, {"T"}, "before", true},
      {"Ins while PACTOR sends", ins, 13, true, true, {"E"}, "before", true},
      {"Ins while ZMOD sends", ins, 18, true, true, {"E"}, "before", true},
      {"Ins in PACTOR standby", ins, 14, false, false, {}, "before", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    HfRig rig(c.state, c.channelLinked);
    rig.host.link.hfLink = c.linkFlag;
    rig.Press(c.code);
    EXPECT_EQ(rig.FramesSince(0), c.frames);
    EXPECT_EQ(rig.host.link.hfLinkText, c.linkText);
    EXPECT_EQ(rig.host.link.hfLink, c.linkFlagAfter);
    EXPECT_EQ(rig.host.link.hfState, c.state);  // the TNC's reports move it, not the keys
  }
}

TEST(HfKeysTest, HomeTurnsHfKeyboardModeOn) {
  HfRig rig(1);
  LeaveHfKeyboard(rig.host);
  rig.Press(kKeyHome);
  EXPECT_TRUE(rig.host.transmit.hfKeyboard);
  EXPECT_EQ(rig.host.link.keyboardChannel, kHf);
}

TEST(HfKeysTest, ImmediateCommandAndWhoAreYou) {
  struct Case {
    const char* what;
    int code;
    int state;
    int firmware;
    std::vector<std::string> frames;
  };
  const Case cases[] = {
      {"Ctrl+Home, firmware 53", kKeyCtrlHome, 12, 53, {"A"}},
      {"Ctrl+Home, firmware 50", kKeyCtrlHome, 12, 50, {}},
      {"Shift+F7 while AMTOR sends", ShiftFunctionKey(7), 7, 53, {"D20 $"}},
      {"Shift+F7 while AMTOR receives", ShiftFunctionKey(7), 8, 53, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HfRig rig(c.state, true, c.firmware);
    rig.Press(c.code);
    EXPECT_EQ(rig.FramesSince(0), c.frames);
  }
}

TEST(HfKeysTest, DelAsksThenDumpsTheBufferAndTheLine) {
  HfRig rig(1);
  rig.host.transmit.line = "not sent yet";
  rig.input.KeyAt(rig.clock.Ticks() + 3, kKeyTab);  // "No", once the box is on show
  rig.input.KeyAt(rig.clock.Ticks() + 4, kKeyEnter);
  rig.Press(kKeyDel);
  EXPECT_GT(rig.screen.Showing("Dump the Buffer?"), 0);
  EXPECT_TRUE(rig.FramesSince(0).empty());
  EXPECT_EQ(rig.host.transmit.line, "not sent yet");

  rig.input.Key(kKeyEnter);  // "Yes"
  rig.Press(kKeyDel);
  EXPECT_EQ(rig.FramesSince(0), std::vector<std::string>{kDump});
  EXPECT_EQ(rig.host.transmit.line, "");
}

TEST(HfKeysTest, PactorAndZmodSpeedChoices) {
  struct Case {
    const char* what;
    int state;
    std::vector<int> keys;
    std::vector<std::string> frames;
  };
  const Case cases[] = {
      {"PACTOR Auto", 12, {kKeyEnter}, {"0"}},
      {"PACTOR 200 Baud", 12, {kKeyTab, kKeyTab, kKeyEnter}, {"2"}},
      {"PACTOR Escape", 12, {kKeyEscape}, {}},
      {"ZMOD starts on Auto", 17, {kKeyEnter}, {"0"}},
      {"ZMOD 300, one up from Auto", 17, {kKeyUp, kKeyEnter}, {"3"}},
      {"ZMOD 100, next after Auto", 17, {kKeyDown, kKeyEnter}, {"1"}},
      {"ZMOD Escape", 17, {kKeyEscape}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HfRig rig(c.state, true);
    for (int k : c.keys)
      rig.input.Key(k);
    rig.Press(ShiftFunctionKey(1));
    EXPECT_EQ(rig.FramesSince(0), c.frames);
  }
  HfRig rig(17, true);
  rig.Later(kKeyEscape);
  rig.Press(ShiftFunctionKey(1));
  EXPECT_GT(rig.screen.Showing("Select the ZMOD data rate."), 0);
}

TEST(HfDisconnectTest, ByFirmwareAndState) {
  struct Case {
    const char* what;
    int firmware;
    int state;
    bool linked;
    std::vector<std::string> frames;
    int stateAfter;
    std::string linkText;
    const char* notice;
    int pause;  // ticks before AMTOR standby is entered again, after the 6 of leaving the mode
  };
  const Case cases[] = {
      {"50, AMTOR sending", 50, 7, true, {"X", "C20 AMTOR"}, 6, "", nullptr, 25},
      {"50, AMTOR receiving", 50, 8, true, {"X", "C20 AMTOR"}, 6, "", nullptr, 45},
      {"50, no link", 50, 7, false, {}, 7, "before", " Not Linked ", 0},
      {"50, PACTOR link", 50, 12, true, {}, 12, "before", nullptr, 0},
      {"53, AMTOR", 53, 8, true, {"D"}, 8, "Disconnecting", nullptr, 0},
      {"53, PACTOR receiving", 53, 12, true, {"D"}, 12, "Disconnecting", nullptr, 0},
      {"53, PACTOR sending", 53, 13, true, {"D"}, 13, "Disconnecting", nullptr, 0},
      {"53, ZMOD receiving", 53, 17, true, {"D"}, 17, "Disconnecting", nullptr, 0},
      {"53, ZMOD sending", 53, 18, true, {"D"}, 18, "Disconnecting", nullptr, 0},
      {"53, PACTOR standby", 53, 14, false, {"X"}, 0, "", nullptr, 0},
      {"53, RTTY", 53, 1, false, {"X"}, 0, "", nullptr, 0},
      {"below 50", 40, 7, true, {}, 7, "before", nullptr, 0},
      {"another maker's TNC", 0, 13, true, {}, 13, "before", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HfRig rig(c.state, c.linked, c.firmware);
    const std::int64_t start = rig.clock.Ticks();
    rig.Press(FunctionKey(3));
    if (c.pause > 0) {
      const std::int64_t waited = rig.clock.Ticks() - start - 6;
      EXPECT_GE(waited, c.pause);
      EXPECT_LT(waited, c.pause + 5);
    }
    EXPECT_EQ(rig.FramesSince(0), c.frames);
    EXPECT_EQ(rig.host.link.hfState, c.stateAfter);
    EXPECT_EQ(rig.host.link.hfLinkText, c.linkText);
    if (c.notice != nullptr) {
      EXPECT_GT(rig.screen.Showing(c.notice), 0);
    }
    if (c.firmware == 50 && c.stateAfter == 6) {
      // Back in AMTOR standby with the keyboard on the HF channel, the link gone.
      EXPECT_TRUE(rig.host.transmit.hfKeyboard);
      EXPECT_EQ(rig.host.link.keyboardChannel, kHf);
      EXPECT_EQ(rig.host.channels.channels[kHf].status, kChannelFree);
      EXPECT_FALSE(rig.host.link.hfLink);
    }
  }
}

// The moves of the HF state that the operator starts: from a state, an event, to a state.
TEST(HfStateTest, OperatorEvents) {
  using Event = std::function<void(KeyRig&)>;
  auto menu = [](int item) -> Event {
    return [=](KeyRig& rig) { HfMenuCommand(rig.host, MenuChoice{2, item}); };
  };
  auto call = [](const char* who) -> Event {
    return [=](KeyRig& rig) {
      rig.input.Text(who);
      rig.input.Key(kKeyEnter);
      ConnectOnPort(rig.host, 2, "");
    };
  };
  const Event f3 = [](KeyRig& rig) { rig.Press(FunctionKey(3)); };
  struct Case {
    const char* what;
    int from;
    bool linked;
    int firmware;
    Event event;
    int to;
    bool viaPacket;  // [X] went first
  };
  const Case cases[] = {
      {"packet, RTTY", 0, false, 53, menu(4), 1, false},
      {"PACTOR standby, RTTY", 14, false, 53, menu(4), 1, true},
      {"TOR standby, PACTOR STANDBY", 20, false, 73, menu(12), 14, true},
      {"LAMTOR, NAVTEX", 5, false, 53, menu(10), 9, true},
      {"a PACTOR link, RTTY refused", 12, true, 53, menu(4), 12, false},
      {"a PACTOR link, ZMOD STANDBY", 12, true, 73, menu(13), 19, true},
      {"CW, Return to PACKET", 3, false, 53, menu(15), 0, true},
      {"FEC, AMTOR call", 4, false, 53, call("WAWX"), 7, true},
      {"AMTOR receiving, AMTOR call", 8, false, 53, call("WAWX"), 7, true},
      {"PACTOR listen, PACTOR call", 11, false, 53, call("W1AW"), 13, true},
      {"PACTOR standby, PACTOR call", 14, false, 53, call("W1AW"), 13, true},
      {"ZMOD receiving, ZMOD call", 17, false, 73, call("W1AW"), 18, true},
      {"TOR standby, ZMOD call", 20, false, 73, call("W1AW"), 18, true},
      {"AMTOR sending, F3 with firmware 50", 7, true, 50, f3, 6, true},
      {"AMTOR receiving, F3 with firmware 50", 8, true, 50, f3, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HfRig rig(c.from, c.linked, c.firmware);
    c.event(rig);
    EXPECT_EQ(rig.host.link.hfState, c.to);
    const std::vector<std::string> frames = rig.FramesSince(0);
    EXPECT_EQ(!frames.empty() && frames[0] == "X", c.viaPacket);
  }
}

TEST(HfStateTest, AZmodCallEndsTheTorStandby) {
  HfRig rig(20, false, 73);
  rig.host.hf.torStandby = true;
  rig.input.Text("W1AW");
  rig.input.Key(kKeyEnter);
  ConnectOnPort(rig.host, 2, "");
  EXPECT_FALSE(rig.host.hf.torStandby);
  EXPECT_EQ(rig.FramesSince(0), (std::vector<std::string>{"X", "C20 ZMOD W1AW"}));
}

}  // namespace
}  // namespace vh
