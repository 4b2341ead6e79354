// The terminal session on a real pseudo-terminal: given back (normal screen, keypad and mouse
// reporting off, the line discipline's modes) while the terminal is there, and left alone
// once it has hung up.
#include "platform/screen/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace vh {
namespace {

class TerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    out_ = fdopen(dup(slave_), "w");
    in_ = fdopen(dup(slave_), "r");
    ASSERT_TRUE(OpenTerminal(session_, out_, in_, "xterm-256color"));
    Drain();
  }
  void TearDown() override {
    RestoreTerminal(session_);
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  // What the program wrote to the terminal since the last call.
  std::string Drain() {
    std::string got;
    char buf[4096];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) != 1 || (p.revents & POLLIN) == 0) break;
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }

  int master_ = -1, slave_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  TerminalSession session_;
};

TEST_F(TerminalTest, StillThereIsGivenBackWhole) {
  termios raw{};
  ASSERT_EQ(tcgetattr(slave_, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "in curses mode";
  EXPECT_FALSE(TerminalGone(session_));
  RestoreTerminal(session_);
  const std::string out = Drain();
  // xterm's normal screen, keypad transmit off, mouse reporting off.
  EXPECT_NE(out.find("\033[?1049l"), std::string::npos);
  EXPECT_NE(out.find("\033[?1l"), std::string::npos) << testing::PrintToString(out);
  EXPECT_NE(out.find("1000l"), std::string::npos) << testing::PrintToString(out);  // "?1006;1000l"
  termios cooked{};
  ASSERT_EQ(tcgetattr(slave_, &cooked), 0);
  EXPECT_EQ(cooked.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

TEST_F(TerminalTest, HungUpIsGoneAndLeftAlone) {
  close(master_);
  master_ = -1;
  EXPECT_TRUE(TerminalGone(session_));
  RestoreTerminal(session_);  // writes nothing, and does not fail on the dead device
  EXPECT_FALSE(session_.active);
  EXPECT_EQ(session_.term, nullptr);
}

TEST(TerminalGone, AFileOrPipeIsNoHangUp) {
  TerminalSession session;
  session.out = std::tmpfile();
  session.in = std::fopen("/dev/null", "r");
  EXPECT_FALSE(TerminalGone(session));
  std::fclose(session.out);
  std::fclose(session.in);
}

}  // namespace
}  // namespace vh
