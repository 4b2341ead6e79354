#include "host/screen/clock_text.h"

#include <gtest/gtest.h>

#include "tests/host/screen/screen_rig.h"

namespace vh {
namespace {

Config ClockConfig(bool pcLocal, int utcOffset, bool daylight) {
  Config cfg;
  SetConfigDefaults(cfg);
  return test::WithClock(cfg, pcLocal, utcOffset, daylight);
}

TEST(ClockText, LocalAndUtcTextsAcrossMidnight) {
  struct Case {
    const char* what;
    bool pcLocal;
    int offset;
    bool daylight;
    PcDateTime pc;
    const char *utcTime, *utcDate, *localTime, *localDate;
  };
  const Case cases[] = {
      {"local clock, evening, daylight saving",
       true,
       5,
       true,
       {2026, 7, 4, 21, 30, 0},
       "01:30 UTC",
       "07-05-2026",
       "21:30 EDT ",
       "07-04-2026"},
      {"UTC clock, early morning",
       false,
       5,
       false,
       {2026, 3, 1, 3, 10, 0},
       "03:10 UTC",
       "03-01-2026",
       "22:10EST ",
       "02-28-2026"},
      {"local clock at New Year's Eve",
       true,
       5,
       false,
       {2026, 12, 31, 23, 30, 0},
       "04:30 UTC",
       "01-01-2027",
       "23:30 EST ",
       "12-31-2026"},
      {"UTC clock into a leap day",
       false,
       -10,
       false,
       {2028, 2, 28, 20, 0, 0},
       "20:00 UTC",
       "02-28-2028",
       "06:00EST ",
       "02-29-2028"},
      // The UTC hour is 23 here: the date must not move on although hour + offset reaches 24.
      {"daylight hour before midnight",
       true,
       5,
       true,
       {2026, 6, 1, 19, 30, 0},
       "23:30 UTC",
       "06-01-2026",
       "19:30 EDT ",
       "06-01-2026"},
      {"UTC clock, daylight hour after midnight",
       false,
       5,
       true,
       {2026, 6, 1, 4, 15, 0},
       "04:15 UTC",
       "06-01-2026",
       "00:15EDT ",
       "06-01-2026"},
  };
  for (const Case& c : cases) {
    Config cfg = ClockConfig(c.pcLocal, c.offset, c.daylight);
    EXPECT_EQ(UtcTime(cfg, c.pc), c.utcTime) << c.what;
    EXPECT_EQ(UtcDate(cfg, c.pc), c.utcDate) << c.what;
    EXPECT_EQ(LocalTime(cfg, c.pc), c.localTime) << c.what;
    EXPECT_EQ(LocalDate(cfg, c.pc), c.localDate) << c.what;
  }
}

TEST(ClockText, MenuBarExampleShowsTheUtcHour) {
  // 23:30 local, offset 5, daylight saving on: the UTC clock reads 03:30.
  Config cfg = ClockConfig(true, 5, true);
  EXPECT_EQ(UtcTime(cfg, {2026, 5, 5, 23, 30, 0}).substr(0, 5), "03:30");
}

TEST(ClockText, DayArithmetic) {
  struct Case {
    PcDateTime from;
    int days;
    PcDateTime to;
  };
  const Case cases[] = {
      {{2026, 1, 31}, 1, {2026, 2, 1}},   {{2026, 3, 1}, -1, {2026, 2, 28}},
      {{2024, 3, 1}, -1, {2024, 2, 29}},  {{2000, 2, 28}, 1, {2000, 2, 29}},
      {{1900, 2, 28}, 1, {1900, 3, 1}},   {{2026, 12, 31}, 1, {2027, 1, 1}},
      {{2027, 1, 1}, -1, {2026, 12, 31}},
  };
  for (const Case& c : cases) {
    PcDateTime got = AddDays(c.from, c.days);
    EXPECT_EQ(got.year, c.to.year);
    EXPECT_EQ(got.month, c.to.month);
    EXPECT_EQ(got.day, c.to.day) << c.from.year << "-" << c.from.month << "-" << c.from.day;
  }
}

TEST(ClockText, ZoneSuffixFollowsTheDaylightSwitch) {
  Config cfg = ClockConfig(true, 5, false);
  EXPECT_EQ(TimeZoneSuffix(cfg), "EST ");
  cfg.DaylightSaving = 1;
  EXPECT_EQ(TimeZoneSuffix(cfg), "EDT ");
}

}  // namespace
}  // namespace vh
