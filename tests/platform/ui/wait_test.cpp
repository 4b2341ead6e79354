// The one way to wait draws the screen first, and keys end it.
#include <gtest/gtest.h>

#include "platform/input/keys.h"
#include "platform/platform.h"
#include "tests/support/ui_rig.h"

namespace vh {
namespace {

using test::UiRig;

TEST(WaitForEvent, RendersBeforeBlockingAndPollsAtTheRenderRate) {
  UiRig rig;
  PutText(rig.screen.grid, 5, 1, "drawn", 0x07);
  WaitTicks(rig.platform, 3);
  EXPECT_EQ(rig.screen.forcedRenders, 1);
  EXPECT_EQ(RowText(rig.screen.lastForced, 5, 1, 5), "drawn");
  WaitForEvent(rig.platform, 0, kWakeKey);  // a poll may skip the update
  EXPECT_EQ(rig.screen.forcedRenders, 1);
  EXPECT_EQ(rig.screen.renders, 2);
}

TEST(WaitForEvent, KeysEndKeyWaitsButNotTimeOnlyWaits) {
  UiRig rig;
  rig.input.Key('a');
  WaitTicks(rig.platform, 5);  // the key does not cut a time-only wait short
  EXPECT_EQ(rig.clock.Micros(), TicksToMicros(5));
  EXPECT_EQ(WaitForEvent(rig.platform, 100, kWakeKey), kWakeKey);
  EXPECT_EQ(rig.clock.Micros(), TicksToMicros(5));
  rig.input.Read();
  rig.input.KeyAt(40, kKeyF1);
  EXPECT_EQ(WaitForEvent(rig.platform, -1, kWakeKey), kWakeKey);
  EXPECT_EQ(rig.clock.Ticks(), 40);
  EXPECT_EQ(rig.input.Read()->key, kKeyF1);
  EXPECT_THROW(WaitForEvent(rig.platform, -1, kWakeKey), test::ScriptExhausted);
}

}  // namespace
}  // namespace vh
