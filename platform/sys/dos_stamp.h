// The DOS directory stamp: a file's date and time of last change in 32 bits, as the YAPP
// header carries it and as the file layer reads and sets it.
//
//   BITS   FIELD
//   31-25  year since 1980 (0-127)
//   24-21  month (1-12)
//   20-16  day (1-31)
//   15-11  hour (0-23)
//   10-5   minute (0-59)
//   4-0    second / 2 (0-29)
//
// The high half is the DOS date word, the low half the time word. Neither function checks the
// calendar: a caller that must refuse an impossible stamp looks at the fields.
#pragma once

#include <cstdint>

#include "platform/sys/clock.h"

namespace vh {

// `t` packed; a year outside 1980-2107 does not fit and is the caller's to refuse.
std::uint32_t PackDosStamp(const PcDateTime& t);
// The fields of `stamp`, the seconds rounded down to even.
PcDateTime UnpackDosStamp(std::uint32_t stamp);

}  // namespace vh
