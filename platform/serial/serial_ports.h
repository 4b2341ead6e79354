// Which device a port number names, and whether it is there. Port N is the device in the
// environment variable VARNHOLD_COM<N>, else /dev/ttyS<N-1>. A name "tcp:HOST:PORT" or
// "rfc2217:HOST:PORT" is a serial line reached over the network instead (tcp_serial.h). Nothing
// here opens a device or a connection.
#pragma once

#include <optional>
#include <string>

namespace vh {

inline constexpr int kFirstSerialPort = 1;
inline constexpr int kLastSerialPort = 16;

// The device path of port N; empty for a number outside 1 to 16.
std::string SerialPortPath(int port);

// Whether a device path names something usable: the path exists and, for a built-in port
// (ttyS*), the kernel has found a UART behind it. `sysRoot` is where sysfs is mounted.
bool SerialPathPresent(const std::string& path, const std::string& sysRoot = "/sys");

// How a network port carries the line: raw bytes, or telnet with the COM port control option.
enum class NetProtocol { kRawTcp, kRfc2217 };

struct NetPortName {
  NetProtocol protocol = NetProtocol::kRawTcp;
  std::string host;  // an address or a name, without the brackets of an IPv6 address
  int port = 0;      // TCP port, 1 to 65535
};

// Whether a port's name asks for a network connection: it starts with "tcp:" or "rfc2217:".
bool IsNetPortName(const std::string& name);
// The parts of "tcp:HOST:PORT" or "rfc2217:HOST:PORT" (an IPv6 HOST in brackets). Nothing when
// the name is not of that form; `error` then says what is wrong with it.
std::optional<NetPortName> ParseNetPortName(const std::string& name, std::string& error);

}  // namespace vh
