// Which device a port number names, and whether it is there. Port N is the device in the
// environment variable VARNHOLD_COM<N>, else /dev/ttyS<N-1>. Nothing here opens a device.
#pragma once

#include <string>

namespace vh {

inline constexpr int kFirstSerialPort = 1;
inline constexpr int kLastSerialPort = 16;

// The device path of port N; empty for a number outside 1 to 16.
std::string SerialPortPath(int port);

// Whether a device path names something usable: the path exists and, for a built-in port
// (ttyS*), the kernel has found a UART behind it. `sysRoot` is where sysfs is mounted.
bool SerialPathPresent(const std::string& path, const std::string& sysRoot = "/sys");

}  // namespace vh
