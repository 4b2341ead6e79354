// The serial device behind port N as the program runs on Linux: a tty, or a serial line
// reached over the network when port N's name is "tcp:HOST:PORT" or "rfc2217:HOST:PORT". Which
// one is decided by the name at every open, so a changed VARNHOLD_COM<N> takes effect at the
// next Retry or reopen; between opens every call goes to the one last opened.
#pragma once

#include <string>

#include "platform/serial/linux_serial.h"
#include "platform/serial/serial_device.h"
#include "platform/serial/tcp_serial.h"

namespace vh {

struct Platform;

class PortDevice : public SerialDevice {
 public:
  // The network device waits through `platform` while it connects.
  explicit PortDevice(Platform& platform);

  std::string PortPath(int port) override { return Chosen(port).PortPath(port); }
  bool PortPresent(int port) override { return Chosen(port).PortPresent(port); }
  bool Open(int port, std::string& error) override;
  void Close() override { current_->Close(); }
  bool IsOpen() const override { return current_->IsOpen(); }
  std::string DeviceName() const override { return current_->DeviceName(); }
  bool SetLine(const SerialLine& line) override { return current_->SetLine(line); }
  long Read(char* buffer, std::size_t n) override { return current_->Read(buffer, n); }
  long Write(const char* data, std::size_t n) override { return current_->Write(data, n); }
  std::string LastErrorText() const override { return current_->LastErrorText(); }
  void SetRts(bool on) override { current_->SetRts(on); }
  void SetDtr(bool on) override { current_->SetDtr(on); }
  int ModemStatus() override { return current_->ModemStatus(); }
  void SetBreak(bool on) override { current_->SetBreak(on); }
  long OutputQueued() override { return current_->OutputQueued(); }
  void FlushInput() override { current_->FlushInput(); }
  UartFifo Fifo() override { return current_->Fifo(); }
  int Fd() const override { return current_->Fd(); }
  void PollFoundReadable() override { current_->PollFoundReadable(); }
  void SetOpenInBackground(bool on) override { net_.SetOpenInBackground(on); }

 private:
  // The device port N's name asks for.
  SerialDevice& Chosen(int port);

  LinuxSerialDevice tty_;
  TcpSerialDevice net_;
  SerialDevice* current_ = &tty_;
};

}  // namespace vh
