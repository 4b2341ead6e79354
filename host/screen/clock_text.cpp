#include "host/screen/clock_text.h"

#include <cstdio>

namespace vh {

namespace {

bool PcKeepsLocal(const Config& cfg) {
  return (cfg.TimeFlags & 1) != 0;
}
int DaylightHour(const Config& cfg) {
  return cfg.DaylightSaving != 0 ? 1 : 0;
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::string HourMinute(int hour, int minute) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", ((hour % 24) + 24) % 24, minute);
  return buf;
}

std::string DateText(const PcDateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year);
  return buf;
}

// The date of an hour that may have run past either end of the PC's day.
std::string ShiftedDate(const PcDateTime& pc, int hour) {
  if (hour >= 24) return DateText(AddDays(pc, 1));
  if (hour < 0) return DateText(AddDays(pc, -1));
  return DateText(pc);
}

}  // namespace

PcDateTime PcClockNow(Clock& clock, const Config& cfg) {
  return clock.Now(PcKeepsLocal(cfg));
}

std::string TimeZoneSuffix(const Config& cfg) {
  const char* zone = cfg.DaylightSaving != 0 ? cfg.DaylightZone : cfg.StandardZone;
  return std::string(zone, 4);
}

PcDateTime AddDays(const PcDateTime& date, int days) {
  PcDateTime out = date;
  CivilFromDays(DaysFromCivil(date.year, date.month, date.day) + days, out.year, out.month,
                out.day);
  return out;
}

std::string UtcTime(const Config& cfg, const PcDateTime& pc) {
  if (!PcKeepsLocal(cfg)) return HourMinute(pc.hour, pc.minute) + " UTC";
  return HourMinute(pc.hour + cfg.UtcOffset - DaylightHour(cfg), pc.minute) + " UTC";
}

// The date moves with the same hour the time shows, daylight-saving hour included, so the
// date and the time never disagree in the hour around midnight.
std::string UtcDate(const Config& cfg, const PcDateTime& pc) {
  if (!PcKeepsLocal(cfg)) return DateText(pc);
  return ShiftedDate(pc, pc.hour + cfg.UtcOffset - DaylightHour(cfg));
}

std::string LocalTime(const Config& cfg, const PcDateTime& pc) {
  if (PcKeepsLocal(cfg)) return HourMinute(pc.hour, pc.minute) + " " + TimeZoneSuffix(cfg);
  return HourMinute(pc.hour - cfg.UtcOffset + DaylightHour(cfg), pc.minute) + TimeZoneSuffix(cfg);
}

std::string LocalDate(const Config& cfg, const PcDateTime& pc) {
  if (PcKeepsLocal(cfg)) return DateText(pc);
  return ShiftedDate(pc, pc.hour - cfg.UtcOffset + DaylightHour(cfg));
}

}  // namespace vh
