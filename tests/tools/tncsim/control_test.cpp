// Scenario files and control commands.
#include "tools/tncsim/control.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/tools/tncsim/harness.h"
#include "tools/tncsim/text.h"

namespace tncsim_test {
namespace {

using tncsim::StartState;
using tncsim::TncConfig;

int HostTnc(Harness& h) {
  TncConfig config;
  config.start = StartState::Host;
  config.myCall = "N0AAA";
  return AddHost(h, config);
}

TEST(TncsimScenario, TimedCommandsRunAtTheirTimes) {
  Harness h = MakeHarness();
  int tnc = HostTnc(h);
  std::string error;
  ASSERT_TRUE(tncsim::LoadScenario(h.sim,
                                   "# an incoming caller says hello, then leaves\n"
                                   "0 station K1ABC chatter 1 100\n"
                                   "1.5 incoming tnc1 K1ABC\n"
                                   "+1 say K1ABC hello\\r\n"
                                   "\n"
                                   "+1 hangup K1ABC\n",
                                   error))
      << error;
  std::optional<Received> up = WaitFrame(h, tnc, "S1A", 10 * kSec);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->body, "S1A*** CONNECTED to K1ABC");
  EXPECT_GE(up->at, 1'500'000);
  EXPECT_LT(up->at, 2'000'000);
  std::optional<Received> said = WaitFrame(h, tnc, "D1Ahello");
  ASSERT_TRUE(said);
  EXPECT_EQ(said->body, "D1Ahello\r");
  EXPECT_GE(said->at, 2'500'000);
  std::optional<Received> down = WaitFrame(h, tnc, "S1A", 10 * kSec);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->body, "S1A*** DISCONNECTED");
}

TEST(TncsimScenario, BadLinesAreRejectedWithTheirNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 reset tnc1\nsoon reset tnc1\n", "line 2"},
      {"1\n", "line 1"},
      {"-1 reset tnc1\n", "line 1"},
  };
  for (const auto& [text, where] : cases) {
    Harness h = MakeHarness();
    HostTnc(h);
    std::string error;
    EXPECT_FALSE(tncsim::LoadScenario(h.sim, text, error)) << text;
    EXPECT_NE(error.find(where), std::string::npos) << error;
    EXPECT_TRUE(h.sim.timers.empty()) << "nothing scheduled from a bad scenario";
  }
}

TEST(TncsimControlCommands, InjectQueryAndRefuse) {
  Harness h = MakeHarness();
  int tnc = HostTnc(h);
  EXPECT_EQ(tncsim::RunControlCommand(h.sim, "frame tnc1 R 1 0 K1ABC wants you"), "OK\n");
  std::optional<Received> r = WaitFrame(h, tnc, "R");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "R10K1ABC wants you");

  EXPECT_EQ(tncsim::RunControlCommand(h.sim, "reset N0AAA"), "OK\n") << "found by call";
  ASSERT_TRUE(WaitFrame(h, tnc, "S10"));

  SendCommand(h, tnc, "MONITOR ON");
  RunFor(h, 100 * kMs);
  std::string received = tncsim::RunControlCommand(h.sim, "received 1");
  EXPECT_NE(received.find("<- C10 \"MONITOR ON\""), std::string::npos) << received;
  EXPECT_EQ(received.substr(received.size() - 3), "OK\n");

  const char* refused[] = {"",
                           "bogus",
                           "reset tnc9",
                           "monitor tnc1 0 5",
                           "incoming tnc1 B@D",
                           "say NOBODY hi",
                           "hf-end tnc1",
                           "station X1 juggler",
                           "received-by NOBODY",
                           "heard tnc1",
                           "heard tnc1 NOARROW text",
                           "heard tnc1 >CQ text",
                           "heard tnc1 K1ABC>CQ,,WIDE1 text",
                           "heard tnc1 K1ABC>CQ,B@D* text",
                           "heard tnc1 K1ABC>CQ,D1,D2,D3,D4,D5,D6,D7,D8,D9 text"};
  for (const char* command : refused) {
    EXPECT_EQ(tncsim::RunControlCommand(h.sim, command).rfind("ERR ", 0), 0u) << command;
  }
}

TEST(TncsimControlCommands, HeardGivesOneMonitoredPacketWithItsPath) {
  struct Case {
    const char* command;
    const char* frame;
  };
  const Case cases[] = {
      {"heard tnc1 KB1MON>CQ,WIDE1-1* hello", "M10KB1MON>CQ,WIDE1-1* <UI>:\rhello"},
      {"heard tnc1 K1ABC-7>APRS,N0DIG*,WIDE2-1 !4200.00N\\r",
       "M10K1ABC-7>APRS,N0DIG*,WIDE2-1 <UI>:\r!4200.00N\r"},
      {"heard tnc1 w1aw>ID", "M10w1aw>ID <UI>:"},
      {"heard tnc1 A>B,D1,D2,D3,D4,D5,D6,D7,D8* x", "M10A>B,D1,D2,D3,D4,D5,D6,D7,D8* <UI>:\rx"},
      {"monitor tnc1 1 1 as before", "M10KB1MON>CQ <UI>:\ras before"},
  };
  for (const Case& c : cases) {
    Harness h = MakeHarness();
    int tnc = HostTnc(h);
    SendCommand(h, tnc, "MONITOR ON");
    RunFor(h, 100 * kMs);
    ASSERT_EQ(tncsim::RunControlCommand(h.sim, c.command), "OK\n") << c.command;
    std::optional<Received> m = WaitFrame(h, tnc, "M");
    ASSERT_TRUE(m) << c.command;
    EXPECT_EQ(m->body, c.frame);
    RunFor(h, 3 * kSec);
    EXPECT_EQ(FramesWith(h, tnc, "M").size(), 1u) << c.command;
  }
}

TEST(TncsimControlCommands, ReceivedByWritesAnyBytesOnOneLine) {
  Harness h = MakeHarness();
  int tnc = HostTnc(h);
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "incoming tnc1 K1ABC quiet"), "OK\n");
  ASSERT_TRUE(WaitFrame(h, tnc, "S1A"));
  const std::string sent = "a\\b\t\x01\xFF\r\n";
  SendFrame(h, tnc, 'D', '1', 'A', sent);
  RunFor(h, 2 * kSec);
  std::string answer = tncsim::RunControlCommand(h.sim, "received-by k1abc");
  EXPECT_EQ(answer, "a\\\\b\\t\\x01\\xFF\\r\\n\nOK\n");
  EXPECT_EQ(tncsim::Unescape(answer.substr(0, answer.find('\n'))), sent);
}

TEST(TncsimTraceFile, OneLinePerEntryWithTimestamps) {
  Harness h = MakeHarness();
  std::ostringstream file;
  h.sim.trace.file = &file;
  int tnc = HostTnc(h);
  RunFor(h, 250 * kMs);
  SendCommand(h, tnc, "STATUS");
  Send(h, tnc, "junk\xC0\xC0");
  RunFor(h, 100 * kMs);
  std::string text = file.str();
  // 11 bytes at 9600 bit/s after 0.25 s: the closing FEND is taken at 0.261462 s.
  EXPECT_NE(text.find("0.261462 tnc1 <- C10 \"STATUS\""), std::string::npos) << text;
  EXPECT_NE(text.find("tnc1 -> C10 \"FREE BYTES 8192<0D>\""), std::string::npos) << text;
  EXPECT_NE(text.find("tnc1 !! outside frame \"junk\""), std::string::npos) << text;
}

}  // namespace
}  // namespace tncsim_test
