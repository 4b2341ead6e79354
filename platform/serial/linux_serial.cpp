#include "platform/serial/linux_serial.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "platform/serial/serial_ports.h"
#include "platform/serial/tty_speed.h"
#include "platform/sys/clock.h"

namespace vh {

namespace {

// The speeds termios names; the others go through termios2.
speed_t SpeedConstant(long baud) {
  switch (baud) {
    case 50:
      return B50;
    case 75:
      return B75;
    case 110:
      return B110;
    case 134:
      return B134;
    case 150:
      return B150;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return B0;
  }
}

tcflag_t DataBitsFlag(int bits) {
  switch (bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

// No modem-control lines on this tty: a pseudo-terminal answers ENOTTY, some drivers EINVAL.
bool NoModemLines(int err) {
  return err == ENOTTY || err == EINVAL;
}

}  // namespace

std::string SerialOpenErrorText(const std::string& path, int err) {
  std::string text = "Cannot open serial device " + path + ": " + strerror(err) + ".";
  switch (err) {
    case EACCES:
    case EPERM:
      text += " The user needs to be in the 'dialout' group (then log in again).";
      break;
    case ENOENT:
      text += " Set VARNHOLD_COM<n> to the device of port n.";
      break;
    case EBUSY:
      text += " Another program is using it.";
      break;
    default:
      break;
  }
  return text;
}

LinuxSerialDevice::LinuxSerialDevice(std::string sysRoot) : sysRoot_(std::move(sysRoot)) {}

LinuxSerialDevice::~LinuxSerialDevice() {
  Close();
}

std::string LinuxSerialDevice::PortPath(int port) {
  return SerialPortPath(port);
}

bool LinuxSerialDevice::PortPresent(int port) {
  return SerialPathPresent(SerialPortPath(port), sysRoot_);
}

bool LinuxSerialDevice::Open(int port, std::string& error) {
  const std::string path = SerialPortPath(port);
  if (path.empty()) {
    error = "There is no serial port " + std::to_string(port) + ".";
    return false;
  }
  return OpenPath(path, error);
}

bool LinuxSerialDevice::OpenPath(const std::string& path, std::string& error) {
  Close();
  // O_NOCTTY: the TNC's line must never become our controlling terminal. O_NONBLOCK: neither a
  // missing carrier on open nor a full buffer later may block. O_CLOEXEC: a shell started from
  // the program must not inherit the line.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = SerialOpenErrorText(path, errno);
    return false;
  }
  termios t;
  if (tcgetattr(fd, &t) != 0) {
    error = "Cannot use " + path + " as a serial device: " + strerror(errno) + ".";
    close(fd);
    return false;
  }
  // Raw before anything flows: a cooked tty rewrites CR, LF and the control characters.
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;  // carrier neither gates the line nor hangs it up
  t.c_cflag &= ~(HUPCL | CRTSCTS);
  t.c_cc[VMIN] = 1;  // with O_NONBLOCK: an empty read is EAGAIN, so 0 means hang-up
  t.c_cc[VTIME] = 0;
  cfsetspeed(&t, B9600);
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    error = "Cannot set up serial device " + path + ": " + strerror(errno) + ".";
    close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  lastError_.clear();
  quietUntilMicros_ = 0;
  int bits = 0;
  hasModemLines_ = !(ioctl(fd_, TIOCMGET, &bits) != 0 && NoModemLines(errno));
  SetDtr(true);
  SetRts(true);
  return true;
}

void LinuxSerialDevice::Close() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
}

bool LinuxSerialDevice::SetLine(const SerialLine& line) {
  if (fd_ < 0) return false;
  termios t;
  if (tcgetattr(fd_, &t) != 0) return false;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= DataBitsFlag(line.dataBits);
  switch (line.parity) {
    case 1:
      t.c_cflag |= PARENB | PARODD;
      break;
    case 2:
      t.c_cflag |= PARENB;
      break;
    case 3:
      t.c_cflag |= PARENB | PARODD | CMSPAR;
      break;
    case 4:
      t.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  if (line.stopBits == 2) t.c_cflag |= CSTOPB;
  const int bits = 2 + line.dataBits + (line.parity != 0 ? 1 : 0) + (line.stopBits == 2 ? 1 : 0);
  byteMicros_ =
      line.baud > 0 ? std::clamp<std::int64_t>(bits * 1000000L / line.baud, 1, 1000) : 1000;
  if (line.ctsHandshake) t.c_cflag |= CRTSCTS;
  const speed_t speed = SpeedConstant(line.baud);
  if (speed != B0) cfsetspeed(&t, speed);
  if (tcsetattr(fd_, TCSANOW, &t) != 0) return false;
  if (speed == B0) return SetArbitraryTtySpeed(fd_, line.baud);
  return true;
}

long LinuxSerialDevice::Read(char* buffer, std::size_t n) {
  if (fd_ < 0) return -1;
  // The program asks for bytes on every call and every pass of its loop, thousands of times a
  // second while data streams in; once a read has emptied the kernel's queue, asking again
  // within a character time would only cost a system call.
  const std::int64_t now = MonotonicMicros();
  if (now < quietUntilMicros_) return 0;
  for (;;) {
    ssize_t got = read(fd_, buffer, n);
    if (got > 0) {
      if (static_cast<std::size_t>(got) < n) quietUntilMicros_ = now + byteMicros_;
      return static_cast<long>(got);
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      quietUntilMicros_ = now + byteMicros_;
      return 0;
    }
    lastError_ = got == 0 ? std::string("the line was hung up") : std::string(strerror(errno));
    return -1;
  }
}

long LinuxSerialDevice::Write(const char* data, std::size_t n) {
  if (fd_ < 0) return -1;
  for (;;) {
    ssize_t put = write(fd_, data, n);
    if (put >= 0) return static_cast<long>(put);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    lastError_ = strerror(errno);
    return -1;
  }
}

void LinuxSerialDevice::SetModemBit(int bit, bool on) {
  if (fd_ < 0 || !hasModemLines_) return;
  // With CRTSCTS the driver owns RTS and may ignore this; holding the TNC then works by not
  // reading, which lets the kernel drop RTS itself.
  ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
}

void LinuxSerialDevice::SetRts(bool on) {
  SetModemBit(TIOCM_RTS, on);
}

void LinuxSerialDevice::SetDtr(bool on) {
  SetModemBit(TIOCM_DTR, on);
}

int LinuxSerialDevice::ModemStatus() {
  if (fd_ < 0) return 0;
  if (!hasModemLines_) return kModemCts;
  int bits = 0;
  if (ioctl(fd_, TIOCMGET, &bits) != 0) return NoModemLines(errno) ? kModemCts : 0;
  int status = 0;
  if (bits & TIOCM_CTS) status |= kModemCts;
  if (bits & TIOCM_DSR) status |= kModemDsr;
  if (bits & TIOCM_RNG) status |= kModemRing;
  if (bits & TIOCM_CAR) status |= kModemCarrier;
  return status;
}

void LinuxSerialDevice::SetBreak(bool on) {
  if (fd_ >= 0) ioctl(fd_, on ? TIOCSBRK : TIOCCBRK);
}

long LinuxSerialDevice::OutputQueued() {
  if (fd_ < 0) return 0;
  // A pseudo-terminal reports 0 here however much is unread on the other side.
  if (!hasModemLines_) return -1;
  int queued = 0;
  if (ioctl(fd_, TIOCOUTQ, &queued) != 0) return -1;
  return queued;
}

void LinuxSerialDevice::FlushInput() {
  if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
  quietUntilMicros_ = 0;
}

UartFifo LinuxSerialDevice::Fifo() {
  if (fd_ < 0) return UartFifo::Unknown;
  serial_struct info{};
  if (ioctl(fd_, TIOCGSERIAL, &info) != 0 || info.type == PORT_UNKNOWN) return UartFifo::Unknown;
  if (info.type >= PORT_16550A && info.xmit_fifo_size > 1) return UartFifo::Fifo16550;
  return UartFifo::None;
}

}  // namespace vh
