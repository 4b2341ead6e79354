/*
 * Checks how a port number becomes a device path and whether a path has hardware behind it. A
 * port's environment variable wins when it is set and not empty; otherwise the built-in name is
 * used. The presence check takes the sysfs root as an argument, so the test builds its own small
 * dev and sys trees.
 */
#include "platform/serial/serial_ports.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

TEST(SerialPortPathTest, EnvironmentFirstThenTheBuiltInPort) {
  unsetenv("VARNHOLD_COM2");
  EXPECT_EQ(SerialPortPath(1), "/dev/ttyS0");
  EXPECT_EQ(SerialPortPath(2), "/dev/ttyS1");
  // Ports count from 1 and ttyS names from 0, so 16 is ttyS15; 0 and 17 are out of range.
  EXPECT_EQ(SerialPortPath(16), "/dev/ttyS15");
  EXPECT_EQ(SerialPortPath(0), "");
  EXPECT_EQ(SerialPortPath(17), "");
  setenv("VARNHOLD_COM2", "/dev/serial/by-id/usb-tnc", 1);
  EXPECT_EQ(SerialPortPath(2), "/dev/serial/by-id/usb-tnc");
  setenv("VARNHOLD_COM2", "", 1);
  EXPECT_EQ(SerialPortPath(2), "/dev/ttyS1");
  unsetenv("VARNHOLD_COM2");
}

TEST(SerialPathPresentTest, BuiltInPortsNeedAUartBehindThem) {
  test::ScratchDir dir("ports");
  const fs::path dev = dir.path() / "dev";
  const fs::path sys = dir.path() / "sys";
  fs::create_directories(dev / "serial" / "by-id");
  // A null type writes no type file. With neither that file nor a device directory, as for ttyS2,
  // the port counts as absent.
  auto tty = [&](const std::string& name, const char* type, bool device) {
    dir.Write("dev/" + name, "");
    const fs::path d = sys / "class" / "tty" / name;
    fs::create_directories(d);
    if (device) fs::create_directories(d / "device");
    if (type) dir.Write("sys/class/tty/" + name + "/type", type);
  };
  tty("ttyS0", "4\n", true);  // a 16550A
  tty("ttyS1", "0\n", true);  // a phantom port: no UART answers
  tty("ttyS2", nullptr, false);
  tty("ttyS3", nullptr, true);
  dir.Write("dev/ttyUSB0", "");
  fs::create_symlink(dev / "ttyS0", dev / "serial" / "by-id" / "usb-good");
  // The link has to be followed to ttyS1 first, as sysfs has no entry under the link's own name.
  fs::create_symlink(dev / "ttyS1", dev / "serial" / "by-id" / "usb-phantom");

  const std::pair<std::string, bool> cases[] = {
      {"ttyS0", true},
      {"ttyS1", false},
      {"ttyS2", false},
      {"ttyS3", true},
      {"ttyUSB0", true},
      {"ttyS9", false},
      {"serial/by-id/usb-good", true},
      {"serial/by-id/usb-phantom", false},
  };
  for (const auto& [name, present] : cases) {
    EXPECT_EQ(SerialPathPresent((dev / name).string(), sys.string()), present) << name;
  }
  EXPECT_FALSE(SerialPathPresent("", sys.string()));
}

}  // namespace
}  // namespace vh
