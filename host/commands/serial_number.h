// The QSO serial number: counted on like an odometer, and Shift+F6, which opens the QSO log
// entry or, with the Logger Window option off, only counts the number on.
#pragma once

#include <string>

namespace vh {

struct Host;

// Counts `serial` on by one, in place, from its last character leftwards: digits 0-9, and
// upper-case and lower-case letters A-Z, a-z each wrap with a carry to the left; any other
// character is passed over by the carry. The text never grows: 999 becomes 000, Z9 A0.
void IncrementSerial(std::string& serial);

// Shift+F6.
void EnterLogData(Host& host);

}  // namespace vh
