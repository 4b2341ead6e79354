#include "platform/serial/serial_ports.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace vh {

namespace {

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

}  // namespace vh
