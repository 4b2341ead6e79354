// The speed, shift and invert keys of the HF keyboard modes: the CW speed steps, the CW
// bandwidth box and the one-letter frames of Shift+F3.
#include "host/commands/hf_keys.h"

#include <gtest/gtest.h>

#include "platform/input/keys.h"
#include "tests/host/commands/key_rig.h"

namespace vh {
namespace {

using test::KeyRig;

TEST(StepCwSpeedTest, FromZeroTheStepsRunUpTo99AndBack) {
  const std::vector<std::string> want = {"5",  "10", "15", "20", "25", "30", "40",
                                         "50", "60", "70", "80", "90", "99", "0"};
  std::string speed = "0";
  for (const std::string& next : want) {
    speed = StepCwSpeed(speed);
    EXPECT_EQ(speed, next);
  }
}

TEST(StepCwSpeedTest, SpeedsBetweenTheStepsGoToTheNextStep) {
  const std::pair<const char*, const char*> cases[] = {{"7", "10"},  {"29", "30"}, {"33", "40"},
                                                       {"95", "99"}, {"", "5"},    {"x", "5"}};
  for (const auto& [from, to] : cases) {
    EXPECT_EQ(StepCwSpeed(from), to) << from;
  }
}

// A station in HF keyboard mode in `state`.
struct HfRig : KeyRig {
  explicit HfRig(int state) {
    host.link.hfState = state;
    host.transmit.hfKeyboard = true;
    host.link.keyboardChannel = 7;
  }
};

TEST(HfSpeedKeyTest, InCwGoesToStandbyAndStepsTheSpeed) {
  HfRig rig(3);
  rig.host.link.cwSpeedText = "25";
  rig.Press(ShiftFunctionKey(1));
  EXPECT_EQ(rig.host.link.cwSpeedText, "30");
  EXPECT_EQ(rig.FramesSince(0), (std::vector<std::string>{"X", "C20 CW 30"}));
  EXPECT_EQ(rig.host.link.hfState, 3);
}

TEST(HfSpeedKeyTest, RttyAndAsciiIndexesCycle) {
  struct Case {
    int state;
    int key;
    int before, after;
  };
  const Case cases[] = {
      {1, ShiftFunctionKey(1), 10, 1}, {1, ShiftFunctionKey(1), 3, 4},
      {1, ShiftFunctionKey(2), 4, 1},  {2, ShiftFunctionKey(1), 6, 7},
      {2, ShiftFunctionKey(2), 2, 3},
  };
  for (const Case& c : cases) {
    HfRig rig(c.state);
    HfModeState& hf = rig.host.hf;
    const bool speed = c.key == ShiftFunctionKey(1);
    int& index = c.state == 1 ? (speed ? hf.rttySpeed : hf.rttyShift)
                              : (speed ? hf.asciiSpeed : hf.asciiShift);
    index = c.before;
    rig.Press(c.key);
    EXPECT_EQ(index, c.after) << c.state << " " << c.key;
    const std::vector<std::string> frames = rig.FramesSince(0);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], "X");  // standby before the mode is entered again
  }
}

TEST(HfInvertKeyTest, SendsTheFramesOfTheState) {
  struct Case {
    int state;
    std::vector<std::string> frames;
    bool inverts;
  };
  const Case cases[] = {
      {1, {"I"}, true},       {2, {"I"}, true}, {4, {"I"}, true}, {8, {"I"}, true},
      {3, {"L", "U"}, false}, {9, {}, false},   {12, {}, false},  {20, {}, false},
  };
  for (const Case& c : cases) {
    HfRig rig(c.state);
    rig.Press(ShiftFunctionKey(3));
    EXPECT_EQ(rig.FramesSince(0), c.frames) << c.state;
    EXPECT_EQ(rig.host.hf.invert, c.inverts) << c.state;
  }
  HfRig rig(1);
  const int row = rig.host.screen.layout.statusLine2;
  const auto shownInvert = [&] { return ReadCell(rig.screen.grid, row, 73).ch; };
  ASSERT_EQ(shownInvert(), ' ');
  rig.Press(ShiftFunctionKey(3));
  EXPECT_EQ(shownInvert(), 'I');  // on the status line at once, not at the next redraw
  rig.Press(ShiftFunctionKey(3));
  EXPECT_FALSE(rig.host.hf.invert);  // and back
  EXPECT_EQ(shownInvert(), ' ');
}

TEST(CwBandwidthTest, SendsTheEntryBetweenStandbyAndCw) {
  HfRig rig(3);
  rig.input.Text("500");
  rig.input.Key(kKeyEnter);
  rig.Press(ShiftFunctionKey(2));
  EXPECT_EQ(rig.FramesSince(0), (std::vector<std::string>{"X", "C20 CWBAND 500", "C20 CW"}));

  for (int close : {kKeyEscape, kKeyEnter}) {  // Escape, or nothing typed
    HfRig r(3);
    r.input.Key(close);
    r.Press(ShiftFunctionKey(2));
    EXPECT_TRUE(r.FramesSince(0).empty()) << close;
    EXPECT_EQ(r.host.link.hfState, 3) << close;
  }
}

TEST(CwBandwidthTest, TheBoxShowsItsNoteAndPrompt) {
  HfRig rig(3);
  rig.Later(kKeyEscape);
  rig.Press(ShiftFunctionKey(2));
  EXPECT_GT(rig.screen.Showing("10 to 1000 is valid"), 0);
  EXPECT_GT(rig.screen.Showing("Bandwidth in Hz:"), 0);
}

}  // namespace
}  // namespace vh
