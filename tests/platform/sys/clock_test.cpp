#include "platform/sys/clock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace vh {
namespace {

TEST(Ticks, ConversionsMatchTheClockRate) {
  EXPECT_EQ(TicksToMicros(91), 5000000);  // 91 ticks are 5 seconds at 18.2 a second
  EXPECT_EQ(MicrosToTicks(5000000), 91);
  for (int64_t n = 0; n < 2000; ++n) {
    // A wait of n ticks reads as exactly n ticks on the counter, never n - 1.
    ASSERT_EQ(MicrosToTicks(TicksToMicros(n)), n);
    ASSERT_EQ(MicrosToTicks(TicksToMicros(n) - 1), n - (n > 0 ? 1 : 0));
  }
  EXPECT_EQ(MicrosToTicks(86400LL * 1000000), 1572480);
}

TEST(LinuxClockWait, EndsOnAReadySourceOrItsTime) {
  LinuxClock clock;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  WaitSource pipeSource{kWakeSerialReadable, fds[0], POLLIN, nullptr};
  bool buffered = false;
  WaitSource bufferedKeys{kWakeKey, -1, 0, [&] { return buffered; }};
  std::vector<const WaitSource*> sources{&pipeSource, &bufferedKeys};

  EXPECT_EQ(clock.Wait(1, sources), 0u);  // nothing ready: the tick runs out

  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(clock.Wait(-1, sources), unsigned{kWakeSerialReadable});

  char c;
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  buffered = true;  // input held in user space ends the wait without any poll
  EXPECT_EQ(clock.Wait(-1, sources), unsigned{kWakeKey});
  close(fds[0]);
  close(fds[1]);

  // A source is told that its descriptor polled ready before it is asked whether it is.
  ASSERT_EQ(pipe(fds), 0);
  bool told = false;
  WaitSource hinted{kWakeSerialReadable, fds[0], POLLIN, [&] { return told; }};
  hinted.polledReady = [&] { told = true; };
  std::vector<const WaitSource*> one{&hinted};
  EXPECT_EQ(clock.Wait(1, one), 0u);
  EXPECT_FALSE(told);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(clock.Wait(-1, one), unsigned{kWakeSerialReadable});
  EXPECT_TRUE(told);
  close(fds[0]);
  close(fds[1]);

  int64_t t0 = clock.Ticks();
  EXPECT_GE(clock.Ticks(), t0);
  PcDateTime now = clock.Now(false);
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
}

}  // namespace
}  // namespace vh
