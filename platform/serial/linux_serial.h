// The serial device on Linux: a tty (/dev/ttyS*, /dev/ttyUSB*, /dev/serial/by-id/*, or a
// pseudo-terminal) opened non-blocking and raw. On a pseudo-terminal the modem lines are
// absent: RTS and DTR calls succeed and do nothing, CTS reads as set, break sends nothing, and
// the output queue cannot be told (OutputQueued() is -1).
#pragma once

#include <cstdint>
#include <string>

#include "platform/serial/serial_device.h"

namespace vh {

class LinuxSerialDevice : public SerialDevice {
 public:
  // `sysRoot` is where sysfs is mounted (tests point it elsewhere).
  explicit LinuxSerialDevice(std::string sysRoot = "/sys");
  ~LinuxSerialDevice() override;
  LinuxSerialDevice(const LinuxSerialDevice&) = delete;
  LinuxSerialDevice& operator=(const LinuxSerialDevice&) = delete;

  std::string PortPath(int port) override;
  bool PortPresent(int port) override;
  bool Open(int port, std::string& error) override;
  // Opens a device by path; what Open does after finding the path.
  bool OpenPath(const std::string& path, std::string& error);
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  std::string DeviceName() const override { return path_; }
  bool SetLine(const SerialLine& line) override;
  long Read(char* buffer, std::size_t n) override;
  long Write(const char* data, std::size_t n) override;
  std::string LastErrorText() const override { return lastError_; }
  void SetRts(bool on) override;
  void SetDtr(bool on) override;
  int ModemStatus() override;
  void SetBreak(bool on) override;
  long OutputQueued() override;
  void FlushInput() override;
  UartFifo Fifo() override;
  int Fd() const override { return fd_; }
  void PollFoundReadable() override { quietUntilMicros_ = 0; }

  // False on a pseudo-terminal (and any tty without RTS, DTR and CTS).
  bool HasModemLines() const { return hasModemLines_; }

 private:
  void SetModemBit(int bit, bool on);

  std::string sysRoot_;
  std::string path_;
  std::string lastError_;
  int fd_ = -1;
  bool hasModemLines_ = false;
  // After a read that emptied the kernel's queue, reads before this time return 0 without
  // asking the kernel: the line cannot have carried another byte yet.
  std::int64_t quietUntilMicros_ = 0;
  std::int64_t byteMicros_ = 1000;  // one character time at the line's speed, at most 1 ms
};

// The sentence for a failed open: the device, the cause, and what to do about it.
std::string SerialOpenErrorText(const std::string& path, int err);

}  // namespace vh
