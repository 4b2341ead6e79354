// Line speeds termios has no constant for (2000 and 14400 bit/s among the ones we support),
// set through the kernel's termios2 interface. Kept apart because its headers clash with
// <termios.h>.
#pragma once

namespace vh {

// Sets input and output speed of a tty to any rate; false when the driver refuses.
bool SetArbitraryTtySpeed(int fd, long baud);

}  // namespace vh
