// A serial port reached over the network, behind the same device interface as a tty: port N's
// name is "tcp:HOST:PORT" (raw bytes, as a terminal server's plain TCP port or socat serve
// them) or "rfc2217:HOST:PORT" (telnet with RFC 2217's COM port control, rfc2217.h).
//
// - Connecting never blocks: the connect, and the telnet negotiation after it, wait through
//   WaitForEvent, at most 10 seconds in all; Esc gives up and a termination signal ends it as it
//   ends every wait. After a moment a box says where it connects to.
// - The TNC is held as on a tty: by not reading. The connection's flow control (a small
//   receive window) then stops the server within a few kilobytes, and the far port's RTS/CTS
//   holds the TNC.
// - OutputQueued() is what the server has not acknowledged yet (SIOCOUTQ) plus what this
//   device took but could not write; what the server and the far port hold is not seen.
// - A closed or broken connection is a device that has gone away (-1 from Read or Write).
// - A far end that does not keep to telnet is held within bounds. Data that comes before the
//   negotiation is settled waits in 3072 bytes, the receive ring's size; while they are full
//   the socket is not read and TCP holds the far end, and the 10 seconds hold however fast it
//   sends. Answers to its requests wait for it up to 8 KB in all; past that, as past a
//   sub-negotiation that does not end (rfc2217.h), the connection is ended and the cause is
//   what Read, Write and the open report.
// - RTS is left to the far port's hardware flow control (SetRts does nothing); over raw TCP the
//   line's settings are the server's, and there are no modem lines (CTS reads as set).
#pragma once

#include <cstdint>
#include <string>

#include "platform/serial/rfc2217.h"
#include "platform/serial/serial_device.h"
#include "platform/serial/serial_ports.h"

namespace vh {

struct Platform;

// How long a connect and its negotiation may take.
inline constexpr std::int64_t kNetConnectMicros = 10'000'000;

class TcpSerialDevice : public SerialDevice {
 public:
  // Waits go through `platform` (its clock, its keyboard for Esc, its screen for the box).
  explicit TcpSerialDevice(Platform& platform, std::string hostsFile = "/etc/hosts");
  ~TcpSerialDevice() override;
  TcpSerialDevice(const TcpSerialDevice&) = delete;
  TcpSerialDevice& operator=(const TcpSerialDevice&) = delete;

  std::string PortPath(int port) override;
  // A well-formed name whose host is an address or in the hosts file; nothing is connected.
  bool PortPresent(int port) override;
  bool Open(int port, std::string& error) override;
  // Connects to a "tcp:" or "rfc2217:" name; what Open does after finding the name.
  bool OpenName(const std::string& name, std::string& error);
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  std::string DeviceName() const override { return name_; }
  bool SetLine(const SerialLine& line) override;
  long Read(char* buffer, std::size_t n) override;
  long Write(const char* data, std::size_t n) override;
  std::string LastErrorText() const override { return lastError_; }
  void SetRts(bool) override {}
  void SetDtr(bool on) override;
  int ModemStatus() override;
  void SetBreak(bool on) override;
  long OutputQueued() override;
  void FlushInput() override;
  UartFifo Fifo() override { return UartFifo::Unknown; }
  int Fd() const override { return fd_; }
  // In the background a connect under way is kept between Opens, and the negotiation waits
  // neither for keys nor with a box.
  void SetOpenInBackground(bool on) override;

  // The telnet state of an rfc2217: connection, for tests.
  const Rfc2217State& Telnet() const { return telnet_; }
  // What waits here for the socket, and the data kept from the negotiation, for tests.
  std::size_t HeldOut() const { return pendingOut_.size(); }
  std::size_t HeldIn() const { return pendingIn_.size(); }

 private:
  enum class WaitOutcome { kReady, kCancelled, kTimedOut };
  struct ConnectScreen;

  WaitOutcome WaitForSocket(short events, std::int64_t deadline, ConnectScreen& screen);
  bool Connect(const NetPortName& net, std::int64_t deadline, ConnectScreen& screen,
               std::string& error);
  bool Negotiate(std::int64_t deadline, ConnectScreen& screen, std::string& error);
  // Open in the background: starts the connect, or takes up the one under way.
  bool OpenInBackground(const NetPortName& net, ConnectScreen& screen, std::string& error);
  void DropConnecting();
  // Takes what the socket holds into `data` (telnet decoded); 0 when nothing, -1 when the
  // connection is gone (lastError_ says why).
  long Receive(std::string& data, std::size_t most);
  // Hands pendingOut_ to the socket as far as it takes it; false when the connection failed.
  bool Flush();
  void Send(const std::string& bytes);
  // Sends the answers telnet requests are owed, or ends the connection when too much waits.
  void Answer(const std::string& reply);
  // Ends the connection for `cause`, which every later call reports.
  void End(const std::string& cause);

  Platform& platform_;
  std::string hostsFile_;
  std::string name_;     // as written: "rfc2217:localhost:2000"
  std::string address_;  // the address connected to, for messages
  NetProtocol protocol_ = NetProtocol::kRawTcp;
  int fd_ = -1;
  std::string lastError_;
  std::string pendingOut_;  // taken from the caller (or telnet answers) but not yet in the socket
  std::string pendingIn_;   // data that arrived during the negotiation, at most 3072 bytes
  std::string ended_;       // why this device ended the connection itself; empty while it did not
  Rfc2217State telnet_;
  bool background_ = false;
  int connectingFd_ = -1;             // a background connect under way, -1 when none
  std::string connectingName_;        // the port name it is for
  std::int64_t connectingSince_ = 0;  // Clock::Micros() when it began
};

}  // namespace vh
