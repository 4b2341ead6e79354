#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

namespace vh::test {
namespace {

// A participant with one event: at `due` it makes its source ready.
struct OneEvent : ClockParticipant {
  std::int64_t due;
  bool fired = false;
  int advances = 0;
  explicit OneEvent(std::int64_t d) : due(d) {}
  std::optional<std::int64_t> NextDeadline() override {
    return fired ? std::nullopt : std::optional<std::int64_t>(due);
  }
  void AdvanceTo(std::int64_t now) override {
    ++advances;
    if (now >= due) fired = true;
  }
};

TEST(VirtualClock, WaitJumpsToTheEventThatEndsIt) {
  VirtualClock clock;
  OneEvent event(2'000'000);
  clock.AddParticipant(&event);
  WaitSource source{kWakeSerialReadable, -1, 0, [&] { return event.fired; }};

  EXPECT_EQ(clock.Wait(-1, {&source}), unsigned{kWakeSerialReadable});
  EXPECT_EQ(clock.Micros(), 2'000'000);
  EXPECT_EQ(clock.Ticks(), 36);

  // With the event gone, a wait with a limit ends exactly at its limit.
  EXPECT_EQ(clock.Wait(0, {}), 0u);
  std::int64_t before = clock.Micros();
  event.fired = false;
  event.due = before + 10'000'000;
  EXPECT_EQ(clock.Wait(18, {&source}), 0u);
  EXPECT_EQ(clock.Micros(), before + TicksToMicros(18));
  EXPECT_FALSE(event.fired);
}

TEST(VirtualClock, AWaitNothingCanEndThrows) {
  VirtualClock clock;
  WaitSource key{kWakeKey, -1, 0, [] { return false; }};
  WaitSource serial{kWakeSerialReadable, -1, 0, [] { return false; }};
  EXPECT_THROW(clock.Wait(-1, {&key, &serial}), ScriptExhausted);
  EXPECT_THROW(clock.Wait(-1, {&serial}), Stalled);
  EXPECT_NO_THROW(clock.Wait(5, {&key}));  // a limit always ends a wait
}

TEST(VirtualClock, WallClockFollowsVirtualTime) {
  VirtualClock clock({2026, 12, 31, 23, 59, 50}, -5 * 3600);
  clock.AdvanceBy(15'000'000);
  PcDateTime utc = clock.Now(false);
  EXPECT_EQ(utc.year, 2027);
  EXPECT_EQ(utc.month, 1);
  EXPECT_EQ(utc.day, 1);
  EXPECT_EQ(utc.second, 5);
  PcDateTime local = clock.Now(true);
  EXPECT_EQ(local.day, 31);
  EXPECT_EQ(local.hour, 19);
}

TEST(VirtualClock, AdvanceByVisitsEveryDeadlineOnTheWay) {
  VirtualClock clock;
  OneEvent early(1'000), late(5'000'000);
  clock.AddParticipant(&early);
  clock.AddParticipant(&late);
  clock.AdvanceBy(2'000'000);
  EXPECT_TRUE(early.fired);
  EXPECT_FALSE(late.fired);
  EXPECT_EQ(clock.Micros(), 2'000'000);
}

}  // namespace
}  // namespace vh::test
