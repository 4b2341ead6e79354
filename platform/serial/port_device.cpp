#include "platform/serial/port_device.h"

#include "platform/serial/serial_ports.h"

namespace vh {

PortDevice::PortDevice(Platform& platform) : net_(platform) {}

SerialDevice& PortDevice::Chosen(int port) {
  if (IsNetPortName(SerialPortPath(port))) return net_;
  return tty_;
}

bool PortDevice::Open(int port, std::string& error) {
  current_->Close();
  current_ = &Chosen(port);
  return current_->Open(port, error);
}

}  // namespace vh
