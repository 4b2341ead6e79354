// The trace file: one line per frame both ways in the debug trace's notation, with unprintable
// bytes in hex, flushed as written; a file that cannot be opened or written turns the trace off
// and is reported once, and the frames go on.
#include "host/link/trace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/channels/channel_tables.h"
#include "host/link/frames.h"
#include "host/link/process_frame.h"
#include "host/link/serial_port.h"
#include "tests/host/link/link_rig.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

using test::LinkRig;
using test::ScratchDir;

const std::string F(1, kFend);

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

bool UpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Reads a line's bytes back from the notation, as a person or a script reading the file would:
// "<XX>" with two upper-case hex digits is one byte, anything else is itself.
std::string FromNotation(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && i + 3 < text.size() && UpperHex(text[i + 1]) && UpperHex(text[i + 2]) &&
        text[i + 3] == '>') {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct TraceRig {
  ScratchDir dir{"trace_file"};
  LinkRig rig;
  std::string path = dir / "trace.txt";

  TraceRig() {
    SizeChannelTables(rig.host.channels, rig.host.config);
    rig.Open();
  }
  std::vector<std::string> FileLines() const { return Lines(dir.Read("trace.txt")); }
};

TEST(TraceNotationTest, PrintableBytesStayAndEveryOtherByteIsHex) {
  struct Case {
    std::string bytes;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"C10MYCALL W1AW", "C10MYCALL W1AW"},
      {F + "Q" + F, "<C0>Q<C0>"},
      {"a\r\nb", "a<0D><0A>b"},
      {std::string("\x00\x01\x1B\x7F\x80\xDB\xFF", 7), "<00><01><1B><7F><80><DB><FF>"},
      {"<LINKED TO K1HF>", "<LINKED TO K1HF>"},
      {"<C0>", "<3C>C0>"},  // typed text that would read as a FEND
      {"<c0> <0G> <", "<c0> <0G> <"},
      {"~ ", "~ "},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(TraceNotation(c.bytes), c.written);
    EXPECT_EQ(FromNotation(TraceNotation(c.bytes)), c.bytes);
  }
}

TEST(TraceNotationTest, EveryByteReadsBackExactly) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    // Between "<4" and ">", a hex digit makes typed text that looks like a byte.
    all += "<4";
    all += static_cast<char>(b);
    all += ">";
  }
  EXPECT_EQ(FromNotation(TraceNotation(all)), all);
}

TEST(TraceFileTest, EachFrameKindIsOneLineWithTimeDirectionAndBytes) {
  TraceRig t;
  ASSERT_TRUE(OpenTraceFile(t.rig.host, t.path));
  Host& host = t.rig.host;
  struct Case {
    std::function<void()> act;
    std::string line;  // after the stamp
  };
  const std::vector<Case> cases = {
      {[&] { SendFrame(host, "INT HOST\r"); }, "VH Sent ===> INT HOST<0D>"},
      {[&] { SendFrame(host, F + F); }, "VH Sent ===> <C0><C0>"},
      {[&] { SendTncCommand(host, 1, "MONITOR ON"); }, "VH Sent ===> <C0>C10MONITOR ON<C0>"},
      {[&] { SendTncCommand(host, 2, "PACTOR"); }, "VH Sent ===> <C0>C20PACTOR<C0>"},
      {[&] {
         SendChannelData(host, 0,
                         EscapeFrameData(std::string("a\xC0"
                                                     "b\xDB\r")));
       },
       "VH Sent ===> <C0>D10a<DB><DC>b<DB><DD><0D><C0>"},
      {[&] { SendFrame(host, F + "X" + F); }, "VH Sent ===> <C0>X<C0>"},
      {[&] { SendQuitHostMode(host); }, "VH Sent ===> <C0>Q<C0>"},
      {[&] { ProcessFrame(host, "C10FREE BYTES 1234"); }, "TNC Sent ==> C10FREE BYTES 1234"},
      {[&] { ProcessFrame(host, "D1Ahello\r\n"); }, "TNC Sent ==> D1Ahello<0D><0A>"},
      {[&] { ProcessFrame(host, "D1Ax\xDB\xDCy\xDB\xDD"); }, "TNC Sent ==> D1Ax<DB><DC>y<DB><DD>"},
      {[&] { ProcessFrame(host, "?0H"); }, "TNC Sent ==> ?0H"},
      {[&] { ProcessFrame(host, "S"); }, "TNC Sent ==> S"},
      {[&] { ProcessFrame(host, std::string("D1A\x00\x07\xFF", 6)); },
       "TNC Sent ==> D1A<00><07><FF>"},
  };
  std::vector<std::string> expected = {"2026-01-01 12:00:00Z 0.000000 ** host 3.30: trace started"};
  ASSERT_EQ(t.FileLines(), expected);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    // A second and a quarter between frames: both the wall clock and the seconds move on.
    t.rig.ui.clock.AdvanceBy(1250000);
    cases[i].act();
    const long long us = 1250000LL * static_cast<long long>(i + 1);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "2026-01-01 12:00:%02lldZ %lld.%06lld ", us / 1000000,
                  us / 1000000, us % 1000000);
    expected.push_back(stamp + cases[i].line);
    // The line is in the file while the file is still open: flushed as it was written.
    EXPECT_EQ(t.FileLines(), expected);
  }
  // The sent bytes are the ones the TNC got.
  EXPECT_EQ(t.rig.dev.PeerTake(), "INT HOST\r" + F + F + F + "C10MONITOR ON" + F + F + "C20PACTOR" +
                                      F + F +
                                      "D10a\xDB\xDC"
                                      "b\xDB\xDD\r" +
                                      F + F + "X" + F + F + "Q" + F);
}

TEST(TraceFileTest, ARunAppendsToWhatEarlierRunsLeft) {
  TraceRig t;
  t.dir.Write("trace.txt", "earlier run\n");
  ASSERT_TRUE(OpenTraceFile(t.rig.host, t.path));
  SendTncCommand(t.rig.host, 1, "PASS");
  const std::vector<std::string> lines = t.FileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "earlier run");
  EXPECT_EQ(lines[2], "2026-01-01 12:00:00Z 0.000000 VH Sent ===> <C0>C10PASS<C0>");
}

TEST(TraceFileTest, AFrameThePortDidNotTakeIsMarked) {
  TraceRig t;
  ASSERT_TRUE(OpenTraceFile(t.rig.host, t.path));
  SerialClose(t.rig.host, 1);
  EXPECT_EQ(SendChannelData(t.rig.host, 0, "lost"), kSerialNotOpen);
  EXPECT_THROW(SendTncCommand(t.rig.host, 1, "RESET"), ProgramExit);
  const std::vector<std::string> lines = t.FileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            "2026-01-01 12:00:00Z 0.000000 VH Sent ===> <C0>D10lost<C0>  "
            "[not sent: status -7]");
  EXPECT_EQ(lines[2],
            "2026-01-01 12:00:00Z 0.000000 VH Sent ===> <C0>C10RESET<C0>  "
            "[not sent: status -7]");
}

TEST(TraceFileTest, NoPathLeavesTheTraceOffWithoutAWord) {
  TraceRig t;
  EXPECT_FALSE(OpenTraceFile(t.rig.host, ""));
  EXPECT_FALSE(t.rig.host.traceFile.out);
  EXPECT_TRUE(t.rig.host.traceFile.failure.empty());
  ReportTraceFileFailure(t.rig.host);
  EXPECT_TRUE(t.rig.screen.snapshots.empty());
}

TEST(TraceFileTest, AFileThatCannotBeOpenedIsReportedOnceAndTheFramesGoOn) {
  TraceRig t;
  // Longer than a notice is wide: the whole path and the cause after it must still show.
  const std::string path = t.dir / (std::string(70, 'd') + "/no/such/dir/trace.txt");
  EXPECT_FALSE(OpenTraceFile(t.rig.host, path));
  EXPECT_FALSE(t.rig.host.traceFile.out);
  EXPECT_EQ(t.rig.host.traceFile.failure,
            "The trace file " + path + " cannot be opened (No such file or directory).");
  SendTncCommand(t.rig.host, 1, "DAYTIME");
  EXPECT_EQ(t.rig.dev.PeerTake(), F + "C10DAYTIME" + F);

  ReportTraceFileFailure(t.rig.host);
  for (std::size_t at = 0; at < path.size(); at += 76) {
    EXPECT_EQ(t.rig.screen.Showing(path.substr(at, 76)), 1);
  }
  EXPECT_EQ(t.rig.screen.Showing("cannot be opened (No such file or directory)."), 1);
  EXPECT_EQ(t.rig.screen.Showing("The program goes on without its trace file."), 1);
  t.rig.screen.snapshots.clear();
  ReportTraceFileFailure(t.rig.host);
  EXPECT_TRUE(t.rig.screen.snapshots.empty());
}

TEST(TraceFileTest, AFileThatCannotBeWrittenIsReportedOnceAndTheTraceStops) {
  TraceRig t;
  ASSERT_TRUE(OpenTraceFile(t.rig.host, t.path));
  // The file fills up while the program runs.
  t.rig.host.traceFile.out.reset(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(t.rig.host.traceFile.out);
  SendTncCommand(t.rig.host, 1, "STATUS");
  EXPECT_FALSE(t.rig.host.traceFile.out);
  EXPECT_EQ(t.rig.host.traceFile.failure,
            "The trace file " + t.path + " cannot be written (No space left on device).");
  EXPECT_EQ(t.rig.screen.Showing("cannot be written (No space left on device)."), 1);
  t.rig.screen.snapshots.clear();
  SendTncCommand(t.rig.host, 1, "VERSION");
  ProcessFrame(t.rig.host, "C10FREE BYTES 99");
  EXPECT_TRUE(t.rig.screen.snapshots.empty());
  EXPECT_EQ(t.rig.dev.PeerTake(), F + "C10STATUS" + F + F + "C10VERSION" + F);
  EXPECT_EQ(t.FileLines().size(), 1u);  // only what went out before
}

TEST(TraceFileTest, WhatIsNeitherAFileAFifoNorATerminalIsRefusedAtOnce) {
  TraceRig t;
  const std::string fifo = t.dir / "nobody.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string failure;
  } cases[] = {
      // Opening a FIFO nobody reads would wait for a reader, for good.
      {fifo, "is a FIFO that nobody reads: it cannot be opened."},
      {"/dev/full", "is a device, neither a file nor a terminal."},
      {"/dev/null", "is a device, neither a file nor a terminal."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(OpenTraceFile(t.rig.host, c.path));
    EXPECT_FALSE(t.rig.host.traceFile.out);
    EXPECT_EQ(t.rig.host.traceFile.failure, "The trace file " + c.path + " " + c.failure);
    ReportTraceFileFailure(t.rig.host);
    EXPECT_EQ(t.rig.screen.Showing(c.failure), 1);
    t.rig.screen.snapshots.clear();
  }
}

TEST(TraceFileTest, AFifoThatIsReadSlowlyLosesWholeLinesAndSaysSoOnce) {
  TraceRig t;
  const std::string fifo = t.dir / "slow.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(OpenTraceFile(t.rig.host, fifo));
  // Far more than the pipe and the backlog hold, while nobody reads: the program goes on.
  const std::string payload(1000, 'x');
  constexpr int kFrames = 2000;
  for (int i = 0; i < kFrames; ++i)
    TraceFileSent(t.rig.host, payload + std::to_string(i));
  EXPECT_TRUE(t.rig.host.traceFile.out);
  EXPECT_GT(t.rig.host.traceFile.dropped, 0);
  EXPECT_EQ(t.rig.screen.Showing("is read too slowly"), 1);
  t.rig.screen.snapshots.clear();
  TraceFileSent(t.rig.host, payload);
  EXPECT_TRUE(t.rig.screen.snapshots.empty());  // once only

  // What the reader gets is whole lines, each a frame's, in order.
  std::string got;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
    if (!t.rig.host.traceFile.backlog.empty()) TraceFileReceived(t.rig.host, "MORE");
  }
  ::close(reader);
  const std::vector<std::string> lines = Lines(got);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_NE(lines[0].find("trace started"), std::string::npos);
  int last = -1;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t at = lines[i].find(payload);
    if (at == std::string::npos) {
      EXPECT_NE(lines[i].find("TNC Sent ==> MORE"), std::string::npos) << lines[i];
      continue;
    }
    const std::string rest = lines[i].substr(at + payload.size());
    if (rest.empty()) continue;  // the one sent after the notice
    const int n = std::stoi(rest);
    EXPECT_GT(n, last);
    last = n;
  }
  EXPECT_LT(static_cast<long long>(lines.size()), kFrames + 2);
}

TEST(TraceFileTest, ATerminalCanFollowTheTrace) {
  TraceRig t;
  test::PtyPair pty;
  ASSERT_GE(pty.master(), 0);
  ASSERT_TRUE(OpenTraceFile(t.rig.host, pty.devicePath()));
  SendTncCommand(t.rig.host, 1, "STATUS");
  const std::string seen = pty.ReadAvailable(200);
  EXPECT_NE(seen.find("trace started"), std::string::npos);
  EXPECT_NE(seen.find("VH Sent ===> <C0>C10STATUS<C0>"), std::string::npos);
}

}  // namespace
}  // namespace vh
