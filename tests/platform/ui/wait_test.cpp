// The one way to wait draws the screen first, and keys end it.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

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

// In real time: a descriptor that stays readable would wake a wait that services it over and
// over; a wait that leaves it alone asks it once at each end and sleeps its tick.
TEST(WaitForEventLeaving, ServicesTheLeftSourceOnlyAsTheWaitBeginsAndEnds) {
  LinuxClock clock;
  Platform platform;
  platform.clock = &clock;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);  // never read: the descriptor stays readable
  int asked = 0;
  WaitSource line{kWakeSerialReadable, fds[0], POLLIN, [&] {
                    ++asked;
                    return false;
                  }};
  line.serviceInEveryWait = true;
  RegisterWaitSource(platform, &line);
  const std::int64_t start = clock.Micros();
  EXPECT_EQ(WaitForEventLeaving(platform, 1, kWakeKey, kWakeSerialReadable), 0u);
  EXPECT_GE(clock.Micros() - start, TicksToMicros(1) - 1000);
  EXPECT_EQ(asked, 2);
  UnregisterWaitSource(platform, &line);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace vh
