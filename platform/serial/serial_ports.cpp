#include "platform/serial/serial_ports.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string_view>

namespace vh {

namespace {

constexpr std::string_view kTcpPrefix = "tcp:";
constexpr std::string_view kRfc2217Prefix = "rfc2217:";

// "ttyS3" -> true; the other tty names have no phantom devices.
bool IsBuiltInPortName(const std::string& name) {
  if (name.size() < 5 || name.compare(0, 4, "ttyS") != 0) return false;
  return name.find_first_not_of("0123456789", 4) == std::string::npos;
}

}  // namespace

std::string SerialPortPath(int port) {
  if (port < kFirstSerialPort || port > kLastSerialPort) return {};
  const std::string var = "VARNHOLD_COM" + std::to_string(port);
  if (const char* value = getenv(var.c_str()); value != nullptr && *value != '\0') return value;
  return "/dev/ttyS" + std::to_string(port - 1);
}

bool SerialPathPresent(const std::string& path, const std::string& sysRoot) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;

  // /dev/ttyS0 to ttyS3 always exist; the kernel makes them whether or not a UART answers.
  // sysfs shows the truth: a device link, and a UART type other than 0 ("unknown").
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(path, ec);
  const std::string name = (ec ? std::filesystem::path(path) : real).filename().string();
  if (!IsBuiltInPortName(name)) return true;

  const std::filesystem::path dir = std::filesystem::path(sysRoot) / "class" / "tty" / name;
  if (!std::filesystem::exists(dir / "device", ec)) return false;
  std::ifstream typeFile(dir / "type");
  int type = 0;
  if (typeFile >> type) return type != 0;
  return true;  // no type attribute: the device link is all there is to go by
}

bool IsNetPortName(const std::string& name) {
  return name.starts_with(kTcpPrefix) || name.starts_with(kRfc2217Prefix);
}

std::optional<NetPortName> ParseNetPortName(const std::string& name, std::string& error) {
  NetPortName net;
  std::string_view rest = name;
  if (rest.starts_with(kTcpPrefix)) {
    rest.remove_prefix(kTcpPrefix.size());
  } else if (rest.starts_with(kRfc2217Prefix)) {
    net.protocol = NetProtocol::kRfc2217;
    rest.remove_prefix(kRfc2217Prefix.size());
  } else {
    error = name + " is no network port: it must start with tcp: or rfc2217:.";
    return std::nullopt;
  }
  const std::string form = " (write " + name.substr(0, name.size() - rest.size()) + "HOST:PORT)";
  // The port is after the last colon; an IPv6 address has colons of its own, so it is bracketed.
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    error = name + " names no host and port" + form + ".";
    return std::nullopt;
  }
  std::string_view host = rest.substr(0, colon);
  const std::string_view port = rest.substr(colon + 1);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') {
      error = name + ": an IPv6 address must be closed with ]" + form + ".";
      return std::nullopt;
    }
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    error = name + ": an IPv6 address must be written in brackets, as [::1]" + form + ".";
    return std::nullopt;
  }
  if (port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(std::string(port)) < 1 || std::stoi(std::string(port)) > 65535) {
    error = name + ": the TCP port must be a number from 1 to 65535" + form + ".";
    return std::nullopt;
  }
  net.host = std::string(host);
  net.port = std::stoi(std::string(port));
  return net;
}

}  // namespace vh
