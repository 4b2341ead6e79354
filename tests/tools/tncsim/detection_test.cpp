// The plain-text start of every session, driven the way the host's detection drives it, from
// each start state, in virtual time.
#include <gtest/gtest.h>

#include "tests/tools/tncsim/harness.h"
#include "tools/tncsim/text.h"

namespace tncsim_test {
namespace {

using tncsim::StartState;
using tncsim::TncConfig;

constexpr int64_t kTick = 54'945;  // one PC clock tick

// What the host-like detection saw on its way into host mode.
struct Detection {
  bool spokeFirst = false;  // the TNC sent something on its own before being asked
  bool sawBaud = false;
  bool askedCall = false;
  std::string path;     // "plain" or "framed": which INT HOST got the " WAS "
  std::string daytime;  // the framed DAYTIME answer
};

std::string Drain(Harness& h, int tnc) {
  std::string text = tncsim::Upper(h.hosts[tnc].raw);
  h.hosts[tnc].raw.clear();
  h.hosts[tnc].frames.clear();
  h.hosts[tnc].checked = 0;
  h.hosts[tnc].decoder = tncsim::FrameDecoder{};
  return text;
}

Detection DetectLikeHost(Harness& h, int tnc, bool autobaud) {
  Detection d;
  RunFor(h, 36 * kTick);
  std::string heard = Drain(h, tnc);
  d.spokeFirst = !heard.empty();
  if (d.spokeFirst) {
    if (autobaud) {
      EXPECT_TRUE(WaitText(h, tnc, "BAUD", 40 * tncsim_test::kSec));
      d.sawBaud = true;
      Send(h, tnc, "*");
    } else {
      Send(h, tnc, "M OFF\r");
    }
    RunFor(h, 18 * kTick);
    std::string answer = Drain(h, tnc);
    while (answer.find("ENTER") != std::string::npos) {
      d.askedCall = answer.find("YOUR CALL") != std::string::npos;
      Send(h, tnc, "K1TEST\r");
      RunFor(h, 18 * kTick);
      answer = Drain(h, tnc);
    }
  }
  Drain(h, tnc);
  Send(h, tnc, "\x03\r");
  RunFor(h, 6 * kTick);
  Send(h, tnc, "INT HOST\r");
  RunFor(h, 16 * kTick);
  if (Drain(h, tnc).find(" WAS ") != std::string::npos) {
    d.path = "plain";
  } else {
    Send(h, tnc, "\xC0\xC0");
    SendCommand(h, tnc, "INT HOST");
    RunFor(h, 18 * kTick);
    if (Drain(h, tnc).find(" WAS ") != std::string::npos) d.path = "framed";
  }
  if (d.path.empty()) return d;
  Send(h, tnc, "RESET\r");
  RunFor(h, 36 * kTick);
  Drain(h, tnc);
  Send(h, tnc, "\xC0\xC0");
  RunFor(h, 3 * kTick);
  Drain(h, tnc);
  SendCommand(h, tnc, "DAYTIME");
  RunFor(h, 18 * kTick);
  if (!h.hosts[tnc].frames.empty()) d.daytime = h.hosts[tnc].frames[0].body;
  return d;
}

struct StartCase {
  StartState start;
  bool askCall;
  bool spokeFirst;
  bool askedCall;
  const char* path;
};

TEST(TncsimDetection, EveryStartStateEndsInHostMode) {
  const StartCase cases[] = {
      {StartState::Command, false, false, false, "plain"},
      {StartState::Autobaud, false, true, false, "plain"},
      {StartState::Autobaud, true, true, true, "plain"},
      {StartState::Monitoring, false, true, false, "plain"},
      {StartState::Host, false, false, false, "framed"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.start));
    Harness h = MakeHarness();
    TncConfig config;
    config.start = c.start;
    config.askCall = c.askCall;
    int tnc = AddHost(h, config);
    Detection d = DetectLikeHost(h, tnc, c.start == StartState::Autobaud);
    EXPECT_EQ(d.spokeFirst, c.spokeFirst);
    EXPECT_EQ(d.askedCall, c.askedCall);
    EXPECT_EQ(d.path, c.path);
    EXPECT_EQ(d.daytime, "C10DAYTIME  00/00/00 00:00:00");
    if (c.askCall) {
      EXPECT_EQ(h.sim.tncs[tnc].cfg.myCall, "K1TEST");
    }
  }
}

TEST(TncsimDetection, AutobaudRepeatsItsMessageUntilStar) {
  Harness h = MakeHarness();
  TncConfig config;
  config.start = StartState::Autobaud;
  int tnc = AddHost(h, config);
  RunFor(h, 5 * kSec);
  std::string text = h.hosts[tnc].raw;
  size_t count = 0;
  for (size_t at = 0; (at = text.find("PRESS (*) TO SET BAUD RATE", at)) != std::string::npos;
       ++at) {
    ++count;
  }
  EXPECT_GE(count, 4u);
  Send(h, tnc, "*");
  EXPECT_TRUE(WaitText(h, tnc, "cmd:"));
  h.hosts[tnc].raw.clear();
  RunFor(h, 3 * kSec);
  EXPECT_EQ(h.hosts[tnc].raw, "") << "the message goes on after *";
}

TEST(TncsimDetection, MonitoringStopsAfterMOff) {
  Harness h = MakeHarness();
  TncConfig config;
  config.start = StartState::Monitoring;
  int tnc = AddHost(h, config);
  RunFor(h, 3 * kSec);
  EXPECT_NE(h.hosts[tnc].raw.find("<UI>"), std::string::npos);
  Send(h, tnc, "M OFF\r");
  EXPECT_TRUE(WaitText(h, tnc, "cmd:"));
  RunFor(h, 100 * kMs);
  h.hosts[tnc].raw.clear();
  RunFor(h, 5 * kSec);
  EXPECT_EQ(h.hosts[tnc].raw, "");
}

TEST(TncsimCommandMode, PromptEchoAndUnknownCommands) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, TncConfig{});
  Send(h, tnc, "\x03");
  ASSERT_TRUE(WaitText(h, tnc, "\r\ncmd:"));
  Send(h, tnc, "FROB\r");
  ASSERT_TRUE(WaitText(h, tnc, "FROB\r\nEH?\r\ncmd:"));
  Send(h, tnc, "M ON\r");
  ASSERT_TRUE(WaitText(h, tnc, "M ON\r\ncmd:"));
  Send(h, tnc, "MONITOR\r");
  EXPECT_TRUE(WaitText(h, tnc, "MONITOR ON\r\ncmd:"));
}

TEST(TncsimCommandMode, QuitFrameGivesThePromptAndTheHostCanComeBack) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, TncConfig{});
  EnterHostMode(h, tnc);
  // The host's exit: MONITOR OFF, the quit frame, then RESET framed as every command.
  SendCommand(h, tnc, "MONITOR OFF");
  Send(h, tnc, "\xC0Q\xC0");
  SendCommand(h, tnc, "RESET");
  ASSERT_TRUE(WaitText(h, tnc, "cmd:"));
  EXPECT_EQ(h.sim.tncs[tnc].mode, tncsim::TncMode::Command);
  RunFor(h, 500 * kMs);
  h.hosts[tnc].raw.clear();
  // The next start finds it in command mode; the leftover frame bytes do not disturb it.
  Detection d = DetectLikeHost(h, tnc, false);
  EXPECT_EQ(d.path, "plain");
  EXPECT_EQ(d.daytime, "C10DAYTIME  00/00/00 00:00:00");
}

}  // namespace
}  // namespace tncsim_test
