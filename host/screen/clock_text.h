// The clock texts: the station's local time and UTC as the operator sees them on the menu bar,
// in the QSO log and in what is sent to stations and to the TNC's clock. The PC clock keeps
// either local time or UTC (TimeFlags bit 0); the other is derived from UtcOffset and the
// daylight-saving switch.
#pragma once

#include <string>

#include "config/config.h"
#include "platform/sys/clock.h"

namespace vh {

// The PC clock: the system's local time when the configuration says it keeps local time,
// else UTC.
PcDateTime PcClockNow(Clock& clock, const Config& cfg);

// The four-character zone name shown after local times: DaylightZone while daylight saving is
// on, else StandardZone.
std::string TimeZoneSuffix(const Config& cfg);

// "hh:mm UTC".
std::string UtcTime(const Config& cfg, const PcDateTime& pc);
// "mm-dd-yyyy" of the UTC date.
std::string UtcDate(const Config& cfg, const PcDateTime& pc);
// "hh:mm" and the zone suffix (after a blank when the PC clock keeps local time).
std::string LocalTime(const Config& cfg, const PcDateTime& pc);
// "mm-dd-yyyy" of the local date.
std::string LocalDate(const Config& cfg, const PcDateTime& pc);

// The date a whole number of days away, across month and year ends.
PcDateTime AddDays(const PcDateTime& date, int days);

}  // namespace vh
