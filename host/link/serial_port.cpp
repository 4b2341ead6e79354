#include "host/link/serial_port.h"

#include <poll.h>

#include <algorithm>

#include "host/core/host.h"
#include "host/line/tnc_line.h"
#include "host/link/tnc_hold.h"
#include "platform/serial/serial_device.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

constexpr int kStandardAddresses[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
// Some machines put ports 3 to 8 here, all on interrupt 3.
constexpr int kAlternateAddresses[6] = {0x3220, 0x3228, 0x4220, 0x4228, 0x5220, 0x5228};
constexpr std::size_t kMinBuffer = 128;
constexpr std::size_t kReadChunk = 4096;
constexpr std::int64_t kBreakTicks = 3;

bool PortInRange(int port) {
  return port >= 1 && port <= 16;
}

// -1 or -7 when the call cannot go ahead on this port, else 0.
int CheckOpen(const Host& host, int port) {
  if (!PortInRange(port)) return kSerialBadPort;
  if (host.serial.openPort != port || host.platform.serial == nullptr) return kSerialNotOpen;
  return kSerialOk;
}

std::int64_t NowMicros(Host& host) {
  return host.platform.clock != nullptr ? host.platform.clock->Micros() : 0;
}

void UpdateWaitSources(Host& host) {
  SerialPortState& s = host.serial;
  const bool live = s.openPort != 0 && !s.deviceGone && host.platform.serial != nullptr;
  const int fd = live ? host.platform.serial->Fd() : -1;
  // Polling the fd while we would not read it would end every wait at once.
  s.readable.fd = live && s.rtsRaised && s.receive.Free() > 0 ? fd : -1;
  s.writable.fd = live && !s.transmit.Empty() ? fd : -1;
}

void MarkGone(Host& host, const std::string& cause) {
  SerialPortState& s = host.serial;
  if (s.deviceGone) return;
  s.deviceGone = true;
  s.transmit.Clear();
  s.goneText = LineLostText(host.platform.serial->DeviceName(), cause);
}

void PumpReceive(Host& host) {
  SerialPortState& s = host.serial;
  if (s.openPort == 0 || s.deviceGone || !s.rtsRaised) return;
  SerialDevice& d = *host.platform.serial;
  while (s.receive.Free() > 0) {
    const std::size_t want = std::min(s.receive.Free(), kReadChunk);
    char* into = s.receive.Extend(want);
    const long got = d.Read(into, want);
    s.receive.Commit(want, got > 0 ? static_cast<std::size_t>(got) : 0);
    if (got < 0) MarkGone(host, d.LastErrorText());
    if (got <= 0) break;
  }
}

// Records that n bytes went to a device whose line we model: they leave it at line speed, one
// after the other.
void ModelLine(Host& host, long n) {
  SerialPortState& s = host.serial;
  if (s.line.baud <= 0) return;
  const std::int64_t now = NowMicros(host);
  const std::int64_t start = std::max(s.lineBusyUntil, now);
  s.lineBusyUntil = start + static_cast<std::int64_t>(n) * s.bitsPerByte * 1000000 / s.line.baud;
}

void PumpTransmit(Host& host) {
  SerialPortState& s = host.serial;
  if (s.openPort == 0 || s.deviceGone) return;
  SerialDevice& d = *host.platform.serial;
  while (!s.transmit.Empty()) {
    const std::string_view front = s.transmit.Front();
    const long put = d.Write(front.data(), front.size());
    if (put < 0) MarkGone(host, d.LastErrorText());
    if (put <= 0) break;
    s.transmit.Drop(static_cast<std::size_t>(put));
    s.sentSinceStatus += put;
    ModelLine(host, put);
  }
}

void Pump(Host& host) {
  PumpTransmit(host);
  PumpReceive(host);
  UpdateWaitSources(host);
}

// Bytes the device took that the line has not carried yet.
long LineBacklog(Host& host) {
  SerialPortState& s = host.serial;
  if (s.deviceGone) return 0;
  const long queued = host.platform.serial->OutputQueued();
  if (queued >= 0) return queued;
  const std::int64_t left = s.lineBusyUntil - NowMicros(host);
  if (left <= 0 || s.line.baud <= 0) return 0;
  const std::int64_t perByte = static_cast<std::int64_t>(s.bitsPerByte) * 1000000;
  return static_cast<long>((left * s.line.baud + perByte - 1) / perByte);
}

// Stores the status of a call, and tells the operator, once, that the device went away. The
// report waits for the end of a call so that no dialog opens inside a wait.
int Finish(Host& host, int status) {
  SerialPortState& s = host.serial;
  s.status = status;
  if (s.deviceGone && !s.goneReported) {
    s.goneReported = true;
    PassingNotice(host, s.goneText, host.config.MessageDelay);
  }
  return status;
}

void RegisterSources(Host& host) {
  SerialPortState& s = host.serial;
  s.readable.kind = kWakeSerialReadable;
  s.readable.events = POLLIN;
  s.readable.serviceInEveryWait = true;
  s.readable.polledReady = [&host] {
    if (host.platform.serial != nullptr) host.platform.serial->PollFoundReadable();
  };
  s.readable.ready = [&host] {
    PumpReceive(host);
    UpdateWaitSources(host);
    return !host.serial.receive.Empty();
  };
  s.writable.kind = kWakeSerialWritable;
  s.writable.events = POLLOUT;
  s.writable.serviceInEveryWait = true;
  s.writable.ready = [&host] {
    PumpTransmit(host);
    UpdateWaitSources(host);
    return host.serial.transmit.Empty();
  };
  if (!s.sourcesRegistered) {
    RegisterWaitSource(host.platform, &s.readable);
    RegisterWaitSource(host.platform, &s.writable);
    s.sourcesRegistered = true;
  }
}

}  // namespace

long SerialSpeedBaud(int speed) {
  switch (speed) {
    case 50:
    case 75:
    case 110:
    case 134:
    case 150:
    case 300:
    case 600:
    case 1200:
    case 1800:
    case 2000:
    case 2400:
    case 4800:
    case 9600:
    case 14400:
    case 19200:
      return speed;
    case -384:
    case -576:
    case -1152:
      return -static_cast<long>(speed) * 100;
    default:
      return 0;
  }
}

std::string SerialFailureText(const Host& host, int status, int port) {
  std::string text = "Error Code: " + std::to_string(status) + "\nPort: " + std::to_string(port);
  if (host.serial.openPort != port && !host.serial.openError.empty()) {
    text += "\n" + host.serial.openError;
  }
  return text;
}

std::array<int, 4> SerialDetectPorts(Host& host) {
  std::array<int, 4> found{};
  SerialDevice* d = host.platform.serial;
  for (int port = 1; port <= 4; ++port) {
    if (d == nullptr || !d->PortPresent(port)) continue;
    const bool alternate = host.serial.alternateAddresses && port >= 3;
    found[port - 1] = alternate ? kAlternateAddresses[port - 3] : kStandardAddresses[port - 1];
  }
  host.serial.status = kSerialOk;
  return found;
}

void SerialUseAlternateAddresses(Host& host) {
  host.serial.alternateAddresses = true;
  host.serial.status = kSerialOk;
}

int SerialSetPortAddress(Host& host, int port, int address, int irq) {
  if (!PortInRange(port)) return Finish(host, kSerialBadPort);
  // The kernel owns the device's interrupt: the number only travels with the record, and one
  // above 15 (which a PC could not have) must not keep the program from running.
  host.serial.portAddress[port] = address;
  host.serial.portIrq[port] = irq;
  return Finish(host, kSerialOk);
}

int SerialSetBufferSizes(Host& host, int port, int receiveSize) {
  if (!PortInRange(port)) return Finish(host, kSerialBadPort);
  const int space = static_cast<int>(kSerialBufferSpace);
  const int least = static_cast<int>(kMinBuffer);
  if (receiveSize < least || space - receiveSize < least) {
    return Finish(host, kSerialBadBufferSize);
  }
  host.serial.receiveSize = static_cast<std::size_t>(receiveSize);
  return Finish(host, kSerialOk);
}

int SerialOpen(Host& host, int port, int speed, int parity, int stopBits, int dataBits) {
  SerialPortState& s = host.serial;
  s.openError.clear();
  if (!PortInRange(port)) {
    s.openError = "Port " + std::to_string(port) + " has no device: the ports are 1 to 16.";
    return Finish(host, kSerialBadPort);
  }
  const long baud = SerialSpeedBaud(speed);
  if (baud == 0) {
    s.openError =
        "The configured speed (" + std::to_string(speed) + ") is not one the serial port can use.";
    return Finish(host, kSerialBadSpeed);
  }
  if (parity < 0 || parity > 4) return Finish(host, kSerialBadParity);
  if (stopBits != 1 && stopBits != 2) return Finish(host, kSerialBadStopBits);
  if (dataBits < 5 || dataBits > 8) return Finish(host, kSerialBadDataBits);
  // This platform serves one line at a time.
  if (s.openPort != 0 && s.openPort != port) return Finish(host, kSerialNoSlot);
  if (s.openPort == port) SerialClose(host, port);

  SerialDevice* d = host.platform.serial;
  if (d == nullptr) {
    s.openError = "This program was started without a serial device.";
    return Finish(host, kSerialNoDevice);
  }
  if (!d->Open(port, s.openError)) return Finish(host, kSerialNoDevice);
  const SerialLine line{baud, parity, stopBits, dataBits, false};
  if (!d->SetLine(line)) {
    s.openError = "The serial device " + d->DeviceName() + " does not take " +
                  std::to_string(baud) + " bit/s.";
    d->Close();
    return Finish(host, kSerialNoDevice);
  }
  s.openPort = port;
  s.line = line;
  s.bitsPerByte = 1 + dataBits + (parity != 0 ? 1 : 0) + stopBits;
  s.receive.Reset(s.receiveSize);
  s.transmit.Reset(kSerialBufferSpace - s.receiveSize);
  s.rtsRaised = true;
  s.sentSinceStatus = 0;
  s.lineBusyUntil = NowMicros(host);
  s.deviceGone = false;
  s.goneReported = false;
  d->SetDtr(true);
  d->SetRts(true);
  RegisterSources(host);
  UpdateWaitSources(host);
  return Finish(host, kSerialOk);
}

int SerialEnableCtsHandshake(Host& host, int port) {
  if (int c = CheckOpen(host, port)) return Finish(host, c);
  host.serial.line.ctsHandshake = true;
  if (!host.serial.deviceGone && !host.platform.serial->SetLine(host.serial.line)) {
    return Finish(host, kSerialNoDevice);
  }
  return Finish(host, kSerialOk);
}

int SerialReceiveCount(Host& host, int port) {
  if (int c = CheckOpen(host, port)) {
    Finish(host, c);
    return 0;
  }
  Pump(host);
  Finish(host, kSerialOk);
  return static_cast<int>(host.serial.receive.Size());
}

std::string SerialRead(Host& host, int port, int maximum) {
  if (int c = CheckOpen(host, port)) {
    Finish(host, c);
    return {};
  }
  Pump(host);
  const std::size_t n = std::min<std::size_t>(std::max(maximum, 0), kSerialReadLimit);
  std::string out = host.serial.receive.Take(n);
  UpdateWaitSources(host);
  Finish(host, kSerialOk);
  return out;
}

int SerialReadBlock(Host& host, int port, std::array<char, 1024>& block) {
  const std::string got = SerialRead(host, port, static_cast<int>(block.size()));
  std::copy(got.begin(), got.end(), block.begin());
  return static_cast<int>(got.size());
}

int SerialWrite(Host& host, int port, std::string_view bytes) {
  if (int c = CheckOpen(host, port)) return Finish(host, c);
  SerialPortState& s = host.serial;
  if (s.deviceGone) return Finish(host, kSerialOk);
  Pump(host);
  // A write bigger than the whole ring could never fit; it goes in alone once the ring is
  // empty, so a sender that repeats it is not stuck for ever.
  const bool oversizeAlone = s.transmit.Empty() && bytes.size() > s.transmit.Capacity();
  if (bytes.size() > s.transmit.Free() && !oversizeAlone) return Finish(host, kSerialTransmitFull);
  s.transmit.Append(bytes);
  Pump(host);
  return Finish(host, kSerialOk);
}

TransmitStatus SerialTransmitStatus(Host& host, int port) {
  if (int c = CheckOpen(host, port)) {
    Finish(host, c);
    return {};
  }
  Pump(host);
  SerialPortState& s = host.serial;
  TransmitStatus t;
  t.sent = s.sentSinceStatus;
  s.sentSinceStatus = 0;
  t.waiting = static_cast<long>(s.transmit.Size()) + LineBacklog(host);
  Finish(host, kSerialOk);
  return t;
}

LineStatus SerialLineStatus(Host& host, int port) {
  if (int c = CheckOpen(host, port)) {
    Finish(host, c);
    return {};
  }
  Pump(host);
  SerialPortState& s = host.serial;
  LineStatus ls;
  if (!s.receive.Empty()) ls.line |= 0x01;
  if (s.transmit.Empty()) ls.line |= 0x20;
  if (s.transmit.Empty() && LineBacklog(host) == 0) ls.line |= 0x40;
  ls.modem = s.deviceGone ? 0 : host.platform.serial->ModemStatus();
  Finish(host, kSerialOk);
  return ls;
}

int SerialFlushReceive(Host& host, int port) {
  if (int c = CheckOpen(host, port)) return Finish(host, c);
  host.serial.receive.Clear();
  // The kernel's queue too: stale text must not reach an answer that is parsed by position.
  if (!host.serial.deviceGone) host.platform.serial->FlushInput();
  UpdateWaitSources(host);
  return Finish(host, kSerialOk);
}

int SerialSendBreak(Host& host, int port) {
  if (int c = CheckOpen(host, port)) return Finish(host, c);
  if (!host.serial.deviceGone) {
    host.platform.serial->SetBreak(true);
    if (host.platform.clock != nullptr) WaitTicks(host.platform, kBreakTicks);
    host.platform.serial->SetBreak(false);
  }
  return Finish(host, kSerialOk);
}

int SerialSetRts(Host& host, int port, bool on) {
  if (int c = CheckOpen(host, port)) return Finish(host, c);
  host.serial.rtsRaised = on;
  if (!host.serial.deviceGone) host.platform.serial->SetRts(on);
  Pump(host);
  return Finish(host, kSerialOk);
}

int SerialClose(Host& host, int port) {
  SerialPortState& s = host.serial;
  if (s.openPort == 0 || s.openPort != port) return Finish(host, kSerialOk);
  SerialRemoveHooks(host);
  if (host.platform.serial != nullptr) host.platform.serial->Close();
  s.openPort = 0;
  s.receive.Clear();
  s.transmit.Clear();
  s.rtsRaised = false;
  s.deviceGone = false;
  s.goneReported = false;
  s.readable.fd = -1;
  s.writable.fd = -1;
  s.status = kSerialOk;
  return kSerialOk;
}

void SerialRemoveHooks(Host& host) {
  SerialPortState& s = host.serial;
  if (!s.sourcesRegistered) return;
  UnregisterWaitSource(host.platform, &s.readable);
  UnregisterWaitSource(host.platform, &s.writable);
  s.sourcesRegistered = false;
}

void SerialPoll(Host& host) {
  if (host.serial.openPort == 0) return;
  Pump(host);
  Finish(host, host.serial.status);
}

void SerialKeepGone(Host& host, int port) {
  SerialPortState& s = host.serial;
  if (s.openPort != 0) return;
  s.openPort = port;
  s.deviceGone = true;
  s.goneReported = true;
  s.rtsRaised = false;
  s.readable.fd = -1;
  s.writable.fd = -1;
}

bool SerialDeviceGone(const Host& host) {
  return host.serial.openPort != 0 && host.serial.deviceGone;
}

}  // namespace vh
