// The serial port layer: the operations the program uses on its port to the TNC, with their
// status words, over the SerialDevice of the platform.
//
// Two rings in user space sit between the program and the device: 3072 bytes of receive and
// 1024 of transmit once the program has moved the split (the default is 2048 and 2048 out of
// 4096). Bytes move between the rings and the device on every call here, on every main-loop
// pass (SerialPoll) and in every wait that includes serial readiness. A full receive ring, or a
// dropped RTS, stops the reading: the kernel keeps the rest and its RTS/CTS flow control holds
// the TNC, so nothing is discarded.
//
// Status codes (0 is success; every call stores its status in SerialPortState::status):
//   -1  port number outside 1 to 16        -8  no room for the whole write; nothing queued
//   -2  speed not supported                -9  the device could not be opened
//   -3  parity code above 4               -14  interrupt number above 15 (never on Linux)
//   -4  stop bits not 1 or 2              -19  a buffer of less than 128 bytes
//   -5  data bits not 5 to 8              -26  another port is already open
//   -7  port not open
//
// Speeds: 50, 75, 110, 134, 150, 300, 600, 1200, 1800, 2000, 2400, 4800, 9600, 14400, 19200
// bit/s as themselves; 38400, 57600 and 115200 only as -384, -576 and -1152 (hundreds, negated),
// the form the configuration stores them in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/link/byte_queue.h"
#include "platform/serial/serial_device.h"
#include "platform/sys/clock.h"

namespace vh {

struct Host;

inline constexpr int kSerialOk = 0;
inline constexpr int kSerialBadPort = -1;
inline constexpr int kSerialBadSpeed = -2;
inline constexpr int kSerialBadParity = -3;
inline constexpr int kSerialBadStopBits = -4;
inline constexpr int kSerialBadDataBits = -5;
inline constexpr int kSerialNotOpen = -7;
inline constexpr int kSerialTransmitFull = -8;
inline constexpr int kSerialNoDevice = -9;
inline constexpr int kSerialBadIrq = -14;
inline constexpr int kSerialBadBufferSize = -19;
inline constexpr int kSerialNoSlot = -26;

inline constexpr std::size_t kSerialBufferSpace = 4096;
inline constexpr std::size_t kHostReceiveBuffer = 3072;
inline constexpr std::size_t kSerialReadLimit = 1024;  // most bytes one SerialRead returns

struct SerialPortState {
  int status = 0;                  // status word of the last call
  int openPort = 0;                // 0 when no port is open
  SerialLine line;                 // as programmed by SerialOpen
  int bitsPerByte = 10;            // start, data, parity and stop bits
  std::size_t receiveSize = 2048;  // split used by the next open
  std::array<int, 17> portIrq{};   // recorded by SerialSetPortAddress, by port
  std::array<int, 17> portAddress{};
  bool alternateAddresses = false;
  ByteQueue receive;
  ByteQueue transmit;
  bool rtsRaised = false;
  long sentSinceStatus = 0;  // bytes handed to the device since the last transmit status
  // When the line will have carried everything handed to a device that cannot report its
  // output queue (a pseudo-terminal), in Clock::Micros().
  std::int64_t lineBusyUntil = 0;
  // The device has gone away: further writes are discarded, its fd is out of the waits.
  bool deviceGone = false;
  bool goneReported = false;
  std::string goneText;
  std::string openError;  // why the last SerialOpen could not open the device
  WaitSource readable;
  WaitSource writable;
  bool sourcesRegistered = false;
};

struct TransmitStatus {
  long sent = 0;     // bytes handed to the line since the previous call
  long waiting = 0;  // bytes not yet carried: the ring plus what the line still holds
};

struct LineStatus {
  int line = 0;   // 16550 line status: 0x01 data waiting, 0x20 ring empty, 0x40 all sent
  int modem = 0;  // 16550 modem status: 0x10 CTS, 0x20 DSR, 0x40 RI, 0x80 DCD
};

// Baud rate of a speed value; 0 for a value SerialOpen refuses.
long SerialSpeedBaud(int speed);

// What the program prints when a write to the TNC fails: the status word and the port, and,
// when the port never opened, a line that says why (the speed, or the port and its device).
std::string SerialFailureText(const Host& host, int status, int port);

// Per port 1 to 4: an address when the port has a device, 0 when not. Opens nothing.
std::array<int, 4> SerialDetectPorts(Host& host);
void SerialUseAlternateAddresses(Host& host);
int SerialSetPortAddress(Host& host, int port, int address, int irq);
int SerialSetBufferSizes(Host& host, int port, int receiveSize);
int SerialOpen(Host& host, int port, int speed, int parity, int stopBits, int dataBits);
int SerialEnableCtsHandshake(Host& host, int port);
int SerialReceiveCount(Host& host, int port);
// Up to `maximum` (never more than 1024) waiting bytes, removed from the ring.
std::string SerialRead(Host& host, int port, int maximum);
// Fills the block with up to 1024 waiting bytes; returns how many.
int SerialReadBlock(Host& host, int port, std::array<char, 1024>& block);
// Queues all the bytes or none (-8). Never waits. After the device has gone away the bytes are
// discarded and the status is 0.
int SerialWrite(Host& host, int port, std::string_view bytes);
TransmitStatus SerialTransmitStatus(Host& host, int port);
LineStatus SerialLineStatus(Host& host, int port);
int SerialFlushReceive(Host& host, int port);
// Holds the line in break for 3 ticks; the only call here that waits.
int SerialSendBreak(Host& host, int port);
int SerialSetRts(Host& host, int port, bool on);
int SerialClose(Host& host, int port);
void SerialRemoveHooks(Host& host);

// Moves bytes between the device and both rings: once per main-loop pass.
void SerialPoll(Host& host);
// After a reopen that failed: the port counts as open with its device gone, so that what is
// sent meanwhile is discarded as before (nothing told again) and the next reopen can follow.
void SerialKeepGone(Host& host, int port);
// Whether the open port's device has gone away (the exit sequence then skips its drain).
bool SerialDeviceGone(const Host& host);

}  // namespace vh
