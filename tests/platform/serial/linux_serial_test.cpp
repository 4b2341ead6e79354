/*
 * Runs the Linux serial device against a pseudo-terminal pair, so no hardware is needed: the
 * device opens one end and the test plays the remote side through the other. Each terminal test
 * makes its own pair and device, then checks the bytes that cross, the flags the kernel reports
 * back, or what a line without modem control answers. Reads do not block, so helpers poll with a
 * time limit and tell the device when the poll found it readable. The last test needs no terminal
 * and checks the wording of failed opens.
 */
#include "platform/serial/linux_serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>

#include <cerrno>

#include "tests/support/pty_pair.h"
#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

// Reads from the device until `n` bytes came or a second passed.
std::string ReadDevice(LinuxSerialDevice& dev, std::size_t n) {
  std::string got;
  // At most 100 rounds of 10 ms, so lost bytes end in a short string and a failed comparison, not
  // in a hang.
  for (int i = 0; i < 100 && got.size() < n; ++i) {
    pollfd p{dev.Fd(), POLLIN, 0};
    // The hint must come before the read: an earlier empty read may still be making the device
    // answer 0 without asking the kernel.
    if (poll(&p, 1, 10) > 0) dev.PollFoundReadable();
    char buf[512];
    long k = dev.Read(buf, sizeof buf);
    // A negative count is an error or a hang-up; 0 only means nothing yet, and the loop polls
    // again.
    if (k < 0) break;
    got.append(buf, static_cast<std::size_t>(k));
  }
  return got;
}

TEST(LinuxSerialTest, OpensNonBlockingRawAndKeepsEveryByte) {
  test::PtyPair pty;
  LinuxSerialDevice dev;
  std::string error;
  ASSERT_TRUE(dev.OpenPath(pty.devicePath(), error)) << error;
  EXPECT_TRUE(fcntl(dev.Fd(), F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(fcntl(dev.Fd(), F_GETFD) & FD_CLOEXEC);
  termios t;
  ASSERT_EQ(tcgetattr(dev.Fd(), &t), 0);
  EXPECT_TRUE(t.c_cflag & CLOCAL);
  EXPECT_TRUE(t.c_cflag & CREAD);
  EXPECT_FALSE(t.c_cflag & HUPCL);
  // Each of these would change the traffic: ICANON holds bytes back until a line ends, ECHO
  // returns them to the sender, ISIG turns Control-C into a signal.
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_FALSE(t.c_iflag & (ICRNL | IXON | ISTRIP));

  // All 256 values are sent because a half-raw terminal damages only some: ICRNL turns 13 into 10,
  // IXON swallows 17 and 19, ISTRIP clears the top bit from 128 up.
  std::string every;
  for (int b = 0; b < 256; ++b)
    every += static_cast<char>(b);
  pty.WriteAll(every);
  EXPECT_EQ(ReadDevice(dev, 256), every);
  EXPECT_EQ(dev.Write(every.data(), every.size()), 256);
  EXPECT_EQ(pty.ReadAvailable(), every);

  char buf[8];
  EXPECT_EQ(dev.Read(buf, sizeof buf), 0);  // nothing there is not a hang-up
}

// A read that found nothing makes the next reads skip the kernel for a character time; a poll
// that finds the descriptor readable must end that at once, or a wait would wake and read
// nothing until the time ran out.
TEST(LinuxSerialTest, APollThatFindsBytesEndsTheQuietTimeAfterAnEmptyRead) {
  test::PtyPair pty;
  LinuxSerialDevice dev;
  std::string error;
  ASSERT_TRUE(dev.OpenPath(pty.devicePath(), error)) << error;
  ASSERT_TRUE(dev.SetLine(SerialLine{.baud = 50}));  // a character time longer than the cap
  char buf[64];
  for (int round = 0; round < 20; ++round) {
    // This empty read starts the quiet time that the hint below has to end.
    ASSERT_EQ(dev.Read(buf, sizeof buf), 0);
    pty.WriteAll("ab");
    pollfd p{dev.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    dev.PollFoundReadable();
    ASSERT_EQ(dev.Read(buf, sizeof buf), 2) << "round " << round;
  }
}

TEST(LinuxSerialTest, TakesEverySupportedSpeedWithTheHandshake) {
  test::PtyPair pty;
  LinuxSerialDevice dev;
  std::string error;
  ASSERT_TRUE(dev.OpenPath(pty.devicePath(), error)) << error;
  // B0 serves as a marker for a rate without a constant of its own, here 2000 and 14400.
  const std::pair<long, speed_t> speeds[] = {
      {50, B50},       {75, B75},       {110, B110},      {134, B134},   {150, B150},
      {300, B300},     {600, B600},     {1200, B1200},    {1800, B1800}, {2000, B0},
      {2400, B2400},   {4800, B4800},   {9600, B9600},    {14400, B0},   {19200, B19200},
      {38400, B38400}, {57600, B57600}, {115200, B115200}};
  for (auto [baud, constant] : speeds) {
    SerialLine line;
    ASSERT_TRUE(dev.SetLine(line));  // from 9600 each time, so a change shows
    line.baud = baud;
    line.ctsHandshake = true;
    ASSERT_TRUE(dev.SetLine(line)) << baud;
    termios t;
    ASSERT_EQ(tcgetattr(dev.Fd(), &t), 0);
    EXPECT_TRUE(t.c_cflag & CRTSCTS) << baud;
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB));
    // The two rates termios has no name for are set through termios2.
    if (constant != B0) {
      EXPECT_EQ(cfgetospeed(&t), constant) << baud;
    } else {
      // With no constant to compare, the check is that the speed moved away from the 9600 set at
      // the top of the round.
      EXPECT_NE(cfgetospeed(&t), static_cast<speed_t>(B9600)) << baud;
    }
  }
}

TEST(LinuxSerialTest, APseudoTerminalHasNoModemLines) {
  test::PtyPair pty;
  LinuxSerialDevice dev;
  std::string error;
  ASSERT_TRUE(dev.OpenPath(pty.devicePath(), error)) << error;
  EXPECT_FALSE(dev.HasModemLines());
  dev.SetRts(false);
  dev.SetDtr(false);
  // With no lines to read, the status is a steady CTS even after RTS and DTR were dropped, so a
  // sender that waits for CTS can go on.
  EXPECT_EQ(dev.ModemStatus(), kModemCts);
  EXPECT_EQ(dev.OutputQueued(), -1);
  dev.SetBreak(true);
  dev.SetBreak(false);
  EXPECT_EQ(pty.ReadAvailable(), "");
  EXPECT_EQ(dev.Fifo(), UartFifo::Unknown);
}

TEST(LinuxSerialTest, AClosedOtherSideIsReportedAfterThePendingBytes) {
  test::PtyPair pty;
  LinuxSerialDevice dev;
  std::string error;
  ASSERT_TRUE(dev.OpenPath(pty.devicePath(), error)) << error;
  pty.WriteAll("last words");
  // Asking for 4 still yields all 10 bytes: the count is checked between reads, and one read takes
  // up to 512.
  ASSERT_EQ(ReadDevice(dev, 4), "last words");
  pty.CloseMaster();
  char buf[16];
  long k = 0;
  // Zeros are retried 10 ms apart for about a second, since the hang-up may take a moment to show;
  // the first other result ends the loop.
  for (int i = 0; i < 100 && (k = dev.Read(buf, sizeof buf)) == 0; ++i)
    poll(nullptr, 0, 10);
  EXPECT_EQ(k, -1);
  EXPECT_FALSE(dev.LastErrorText().empty());
}

TEST(LinuxSerialTest, AFailedOpenNamesTheDeviceAndTheCause) {
  test::ScratchDir dir("serial");
  dir.Write("plain", "not a tty");
  // The first path fails because nothing is there; the second exists but is no terminal, so its
  // message needs other words than the system's.
  struct Case {
    std::string path;
    std::string says;
  } cases[] = {
      {dir / "missing", "No such file or directory"},
      {dir / "plain", "as a serial device"},
  };
  for (const Case& c : cases) {
    LinuxSerialDevice dev;
    std::string error;
    EXPECT_FALSE(dev.OpenPath(c.path, error));
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_FALSE(dev.IsOpen());
  }
  // Root passes file permission checks, so the refusal is fed in as an errno and not staged with a
  // real file.
  const std::string denied = SerialOpenErrorText("/dev/ttyUSB0", EACCES);
  EXPECT_NE(denied.find("/dev/ttyUSB0"), std::string::npos);
  EXPECT_NE(denied.find("Permission denied"), std::string::npos);
  EXPECT_NE(denied.find("'dialout' group"), std::string::npos);
}

}  // namespace
}  // namespace vh
