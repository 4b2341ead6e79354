// A serial device in memory for tests: what the program writes collects in a bounded output
// buffer the test takes from as the TNC would; what the test sends as the TNC waits in a
// bounded input buffer, as in a kernel's tty queue, which the program reads. Like a
// pseudo-terminal it cannot report its output queue, so the port layer models the line.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/serial/serial_device.h"

namespace vh::test {

class FakeSerialDevice : public SerialDevice {
 public:
  // The TNC's side.
  // Queues bytes for the program, as far as the input buffer has room; returns how many.
  std::size_t PeerSend(std::string_view bytes);
  // Everything the program has written since the last call, as far as CTS let it out.
  std::string PeerTake();
  // The device goes away: reads give what was queued and then fail, writes fail.
  void Vanish(std::string cause);

  // Settings.
  std::set<int> presentPorts{1};
  std::string failOpen;  // when set, Open fails with this text
  std::size_t inputCapacity = 4096;
  std::size_t outputCapacity = 4096;
  bool cts = true;  // false: with the handshake on, nothing leaves the output buffer
  UartFifo fifo = UartFifo::Unknown;

  // What the program did.
  int openedPort = 0;
  int opens = 0;
  SerialLine line;
  bool rts = false;
  bool dtr = false;
  int breaks = 0;
  int inputFlushes = 0;
  std::string input;   // sent by the peer, not yet read by the program
  std::string output;  // written by the program, not yet taken by the peer

  std::string path;  // when set, the path every port stands for (a file a test made)
  std::string PortPath(int port) override {
    return path.empty() ? "/dev/fake" + std::to_string(port) : path;
  }
  bool PortPresent(int port) override { return presentPorts.count(port) != 0; }
  bool Open(int port, std::string& error) override;
  void Close() override { openedPort = 0; }
  bool IsOpen() const override { return openedPort != 0; }
  std::string DeviceName() const override { return "/dev/fake" + std::to_string(openedPort); }
  bool SetLine(const SerialLine& l) override;
  long Read(char* buffer, std::size_t n) override;
  long Write(const char* data, std::size_t n) override;
  std::string LastErrorText() const override { return gone_; }
  void SetRts(bool on) override { rts = on; }
  void SetDtr(bool on) override { dtr = on; }
  int ModemStatus() override { return cts ? kModemCts : 0; }
  void SetBreak(bool on) override;
  long OutputQueued() override { return -1; }
  void FlushInput() override;
  UartFifo Fifo() override { return fifo; }
  int Fd() const override { return -1; }

 private:
  std::string gone_;
};

}  // namespace vh::test
