// The mouse in the main loop: the word under the pointer as the other call, the Connections
// list on the right button.
#include "host/commands/mouse.h"

#include <gtest/gtest.h>

#include "host/core/main_loop.h"
#include "platform/input/input.h"
#include "platform/input/keys.h"
#include "tests/host/commands/key_rig.h"

namespace vh {
namespace {

using test::KeyRig;

TEST(WordAtTest, TakesTheRunOfLettersAndDigitsUnderThePointer) {
  CellGrid grid;
  PutText(grid, 5, 1, "de W1AW-5 hello", kDefaultAttr);
  PutText(grid, 6, 76, "x abc", kDefaultAttr);
  struct Case {
    int row, col;
    const char* want;
  };
  const Case cases[] = {
      {5, 4, "W1AW"},                                 // on the first letter
      {5, 6, "W1AW"},                                 // inside
      {5, 7, "W1AW"},                                 // on the last letter, before the hyphen
      {5, 3, "W1AW"},                                 // the blank before: one column back right
      {5, 8, "5"},                                    // the hyphen itself
      {5, 1, "de"},                                   // column 1 is a word's start
      {5, 2, "de"},   {5, 15, "hello"}, {5, 30, ""},  // blank space
      {6, 80, "abc"},                                 // up to column 80
      {0, 4, ""},                                     // off the screen
      {5, 81, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordAt(grid, c.row, c.col), c.want) << c.row << "," << c.col;
  }
}

struct MouseRig : KeyRig {
  MouseRig() {
    host.callExchange = "N0CALL";
    PutText(screen.grid, 10, 1, "*** CONNECTED TO W1AW-5 via relay", kDefaultAttr);
  }
  bool RunLoop(const std::function<bool()>& done, int ticks = 40) {
    return vh::RunUntil(host, done, ticks);
  }
};

TEST(MouseTest, ALeftPressTakesTheCallBeforeTheHyphen) {
  MouseRig rig;
  rig.input.Click(kMouseLeft, 10, 20);  // on the "1" of W1AW-5
  ASSERT_TRUE(rig.RunLoop([&] { return rig.host.callExchange != "N0CALL"; }));
  EXPECT_EQ(rig.host.callExchange, "W1AW DE N0CALL");
  ASSERT_TRUE(rig.RunLoop([&] { return rig.screen.Showing("Call Xchg set to: W1AW DE N0CALL"); }));
}

TEST(MouseTest, ALeftPressOnBlanksOrTheTopLineKeepsTheCall) {
  for (int row : {1, 10}) {
    MouseRig rig;
    rig.input.Click(kMouseLeft, row, row == 1 ? 5 : 60);
    rig.RunLoop([] { return false; }, 10);
    EXPECT_EQ(rig.host.callExchange, "N0CALL") << row;
    EXPECT_EQ(rig.screen.Showing("Call Xchg set to:"), 0) << row;
  }
}

TEST(MouseTest, ARightPressShowsTheConnections) {
  MouseRig rig;
  rig.Connected(2, 1, 1);
  rig.input.Click(kMouseRight, 12, 40);
  rig.input.KeyAt(rig.clock.Ticks() + 5, kKeyDown);
  rig.input.KeyAt(rig.clock.Ticks() + 6, kKeyEnter);  // the second entry: Channel 2
  ASSERT_TRUE(rig.RunLoop([&] { return rig.host.link.currentChannel == 2; }));
  EXPECT_GT(rig.screen.Showing("K1ABC"), 0);
  EXPECT_EQ(rig.host.callExchange, "N0CALL");
}

}  // namespace
}  // namespace vh
