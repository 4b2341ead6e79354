// The serial device under the port layer: one open line to the TNC at a time. The Linux tty
// implementation is in linux_serial.h, the test fake in tests/support. Everything above it (the
// rings, the status codes, flow control) is host/link's; a device only moves bytes and works
// the modem lines, and never blocks.
#pragma once

#include <cstddef>
#include <string>

namespace vh {

// 16550 modem status bits, the form the port layer reports them in.
inline constexpr int kModemCts = 0x10;
inline constexpr int kModemDsr = 0x20;
inline constexpr int kModemRing = 0x40;
inline constexpr int kModemCarrier = 0x80;

struct SerialLine {
  long baud = 9600;
  int parity = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
  int stopBits = 1;
  int dataBits = 8;
  bool ctsHandshake = false;  // transmit only while CTS is asserted (RTS/CTS both ways)
};

// What a device knows about a FIFO in its UART.
enum class UartFifo { Unknown, None, Fifo16550 };

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // The device path port N (1 to 16) stands for.
  virtual std::string PortPath(int port) = 0;
  // Whether port N has a device behind it, found without opening it (opening raises DTR and
  // RTS, which may key a transmitter).
  virtual bool PortPresent(int port) = 0;

  // Opens port N raw at 9600 8N1 with DTR and RTS raised. On failure returns false and sets
  // `error` to a sentence naming the device and the cause.
  virtual bool Open(int port, std::string& error) = 0;
  // Closing a closed device is harmless.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // The path of the open device, for messages.
  virtual std::string DeviceName() const = 0;

  virtual bool SetLine(const SerialLine& line) = 0;

  // Moves up to n received bytes into buffer. Returns the count, 0 when nothing is waiting,
  // -1 when the device has gone away (LastErrorText() says why).
  virtual long Read(char* buffer, std::size_t n) = 0;
  // Hands up to n bytes to the line. Returns how many were taken (0 when the device's own
  // buffer is full), -1 when the device has gone away.
  virtual long Write(const char* data, std::size_t n) = 0;
  virtual std::string LastErrorText() const = 0;

  virtual void SetRts(bool on) = 0;
  virtual void SetDtr(bool on) = 0;
  // The modem lines as 16550 modem status bits; CTS reads as set where there are no lines.
  virtual int ModemStatus() = 0;
  virtual void SetBreak(bool on) = 0;
  // Bytes taken by Write that the line has not carried yet; -1 when the device cannot tell
  // (a pseudo-terminal), so the caller has to model it from the speed.
  virtual long OutputQueued() = 0;
  // Discards what has been received but not read yet.
  virtual void FlushInput() = 0;
  virtual UartFifo Fifo() = 0;
  // The descriptor to poll, -1 when there is none (closed, or a fake).
  virtual int Fd() const = 0;
  // A wait's poll found the descriptor readable: the next Read asks the device even when it
  // found nothing a moment ago.
  virtual void PollFoundReadable() {}
  // While on, Open never waits for the operator nor shows anything: a device that cannot be
  // opened at once (a network connect under way) is taken up again by the next Open of the same
  // port. For reopening a line that went away, from the main loop, about once a second.
  virtual void SetOpenInBackground(bool) {}
};

}  // namespace vh
