// The QSO serial number: the odometer count, and Shift+F6 with the Logger Window option off
// and on.
#include "host/commands/serial_number.h"

#include <gtest/gtest.h>

#include "platform/input/keys.h"
#include "tests/host/commands/key_rig.h"

namespace vh {
namespace {

using test::KeyRig;

TEST(IncrementSerialTest, CountsLikeAnOdometer) {
  const std::pair<const char*, const char*> cases[] = {
      {"A9Z", "B0A"}, {"999", "000"}, {"Z9", "A0"},   {"", ""},       {"A9", "B0"},
      {"41", "42"},   {"az", "ba"},   {"zz9", "aa0"}, {"1-9", "2-0"}, {"--", "--"},
      {"0", "1"},     {"Zz", "Aa"},  // each case wraps in its own alphabet
  };
  for (const auto& [before, after] : cases) {
    std::string serial = before;
    IncrementSerial(serial);
    EXPECT_EQ(serial, std::string(after)) << before;
  }
}

TEST(EnterLogDataTest, WithTheLoggerOffCountsOnAndSaysSoForTwoSeconds) {
  struct Case {
    const char* before;
    const char* after;
    const char* notice;
  };
  const Case cases[] = {
      {"", "", "Serial # is not set"},
      {"A9Z", "B0A", "Serial # incremented to:B0A"},
      {"0041", "0042", "Serial # incremented to:0042"},
  };
  for (const Case& c : cases) {
    KeyRig rig;
    rig.host.config.LoggerWindow = 0;
    rig.host.qsoSerial = c.before;
    const std::int64_t start = rig.clock.Ticks();
    rig.Press(ShiftFunctionKey(6));
    EXPECT_EQ(rig.host.qsoSerial, c.after) << c.before;
    EXPECT_GT(rig.screen.Showing(c.notice), 0) << c.before;
    // Two seconds are 36 or 37 ticks; the configured notice time is one second.
    EXPECT_GE(rig.clock.Ticks() - start, 36) << c.before;
    EXPECT_LE(rig.clock.Ticks() - start, 38) << c.before;
  }
}

// The form and the count after a saved entry are the QSO log's own tests; here the key only
// opens the form, and a cancelled form leaves the number alone and shows no notice.
TEST(EnterLogDataTest, WithTheLoggerOnTheFormOpensAndTheNumberWaitsForTheLogEntry) {
  KeyRig rig;
  rig.host.config.LoggerWindow = -1;
  rig.host.qsoSerial = "12";
  rig.Later(kKeyEscape);
  rig.Press(ShiftFunctionKey(6));
  EXPECT_GT(rig.screen.Showing(" QSO Log "), 0);
  EXPECT_EQ(rig.host.qsoSerial, "12");
  EXPECT_EQ(rig.screen.Showing("Serial #"), 0);
}

}  // namespace
}  // namespace vh
