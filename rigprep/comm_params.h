// The serial link question of the set-up: the speed from a list (a very high one confirmed),
// the port number, the Linux device that port number means for `host`, and the UART address
// and interrupt that travel with the record (from the port table, the PS/2 variant for ports 3
// and 4, or typed in).
//
// Speed list (item, text, CommSpeed)     Port table (port, address, IRQ, on a PS/2)
//   1 "19200"     19200                    1  0x3F8  4  same
//   2 "9600"      9600                     2  0x2F8  3  same
//   3 "4800"      4800                     3  0x3E8  4  0x3220, IRQ 3
//   4 "2400"      2400                     4  0x2E8  3  0x3228, IRQ 3
//   5 "1200"      1200
//   6 "300"       300
//   7 "38400  *"  -384
//   8 "57600  *"  -576
//   9 "115200 *"  -1152
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"
#include "platform/platform.h"

namespace vh {

// The speed list's item for a stored CommSpeed; 1 for a value not in the list.
int SpeedItemFor(std::int16_t commSpeed);

// An address typed in hexadecimal (0-9, A-F in either case, at most four digits, at most
// 0x7FFF); nothing for a text that is not one.
std::optional<int> ParsePortAddress(std::string_view text);

// An address as the Defaults box shows it: upper-case hexadecimal without prefix.
std::string HexAddress(int address);

// What the device box says about port N: the device `host` will open for it, whether that
// path is there (a network name is only checked for its form, never connected to), and how to
// point the port at a USB adapter.
std::string PortDeviceText(int port);

// Asks for the speed and the port and stores CommSpeed, CommPort, PortAddress and PortIrq.
// The lists start on the stored speed and port, the PS/2 question on " Yes " when the stored
// address is a PS/2's. Escape never ends the set-up here.
void AskCommParams(Platform& platform, Config& cfg);

}  // namespace vh
