// Two or more TNCs on one HF channel: ARQ links between them with change-overs and
// disconnects, TOR standby answering any mode, and keyboard-mode text heard by the listeners.
#include <gtest/gtest.h>

#include "tests/tools/tncsim/harness.h"
#include "tools/tncsim/control.h"

namespace tncsim_test {
namespace {

using tncsim::HfMode;
using tncsim::StartState;
using tncsim::TncConfig;

// TNCs in host mode with the echo of keyed text on, as the host sets them up.
struct Channel {
  Harness h = MakeHarness();

  int Add(const std::string& call) {
    TncConfig config;
    config.start = StartState::Host;
    config.myCall = call;
    config.baud = 115200;
    int tnc = AddHost(h, config);
    SendCommand(h, tnc, "XMITECHO ON");
    WaitFrame(h, tnc, "C10");
    return tnc;
  }
  std::string Ask(int tnc, const std::string& text) {
    SendCommand(h, tnc, text, '2', '0');
    std::optional<Received> r = WaitFrame(h, tnc, "C20", 2 * kSec);
    return r ? r->body.substr(3) : "<no answer>";
  }
  void Bare(int tnc, const std::string& letter) { Send(h, tnc, "\xC0" + letter + "\xC0"); }
  void Type(int tnc, const std::string& text) { SendFrame(h, tnc, 'D', '2', '0', text); }
  std::string Next(int tnc, const std::string& prefix, int64_t maxUs = 5 * kSec) {
    std::optional<Received> r = WaitFrame(h, tnc, prefix, maxUs);
    return r ? r->body : "<none>";
  }
  // Forgets what the host has seen so far, so a scenario's frames can be compared whole.
  void Forget(int tnc) {
    h.hosts[tnc].frames.clear();
    h.hosts[tnc].checked = 0;
  }
  // Every frame the host has seen, echoes left out.
  std::vector<std::string> Seen(int tnc) const {
    std::vector<std::string> out;
    for (const Received& r : h.hosts[tnc].frames) {
      if (r.body[0] != 'E') out.push_back(r.body);
    }
    return out;
  }
  std::string Echoed(int tnc) const {
    std::string text;
    for (const Received& r : FramesWith(h, tnc, "E20"))
      text += r.body.substr(3);
    return text;
  }
  HfMode Mode(int tnc) const { return h.sim.tncs[tnc].hf.mode; }
};

TEST(TncsimHfChannel, PactorLinkBetweenTwoTncsWithChangeOversBothWays) {
  Channel c;
  const int a = c.Add("N0AAA");
  const int b = c.Add("N0BBB");
  ASSERT_EQ(c.Ask(a, "PACTOR"), "");
  ASSERT_EQ(c.Ask(b, "PACTOR"), "");
  c.Forget(a);
  c.Forget(b);

  // The host leaves the standby before it calls.
  c.Bare(a, "X");
  ASSERT_EQ(c.Ask(a, "PACTOR N0BBB"), "");
  ASSERT_EQ(c.Next(b, "S20", 10 * kSec), "S20<LINKED TO N0AAA>");
  ASSERT_EQ(c.Next(a, "I2"), "I21");

  // A sends, then passes the over with E once its buffer is keyed.
  c.Type(a, "hello\r");
  c.Bare(a, "E");
  ASSERT_EQ(c.Next(a, "I2"), "I20");
  ASSERT_EQ(c.Next(b, "I2"), "I20") << "the link report's direction";
  ASSERT_EQ(c.Next(b, "I2"), "I21");
  std::vector<Received> echoes = FramesWith(c.h, a, "E20");
  ASSERT_EQ(echoes.size(), 6u);
  for (size_t i = 1; i < echoes.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(echoes[i].at - echoes[i - 1].at), 100'000, 2'000)
        << "one character per character time";
  }

  // B sends; A breaks in after three characters: B keeps the rest for its next over.
  c.Type(b, "one two three\r");
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(c.Next(b, "E20"), "<none>");
  c.Bare(a, "T");
  ASSERT_EQ(c.Next(a, "I2"), "I21");
  ASSERT_EQ(c.Next(b, "I2"), "I20");

  // A answers and hands the over back; B finishes its line and passes the over with E.
  c.Type(a, "go ahead\r");
  c.Bare(a, "E");
  ASSERT_EQ(c.Next(b, "I2"), "I21");
  c.Bare(b, "E");
  ASSERT_EQ(c.Next(a, "I2"), "I20");
  ASSERT_EQ(c.Next(a, "I2"), "I21");

  // A disconnects; both go back to PACTOR standby.
  c.Bare(a, "D");
  ASSERT_EQ(c.Next(a, "S20"), "S20<TOR STANDBY>");
  ASSERT_EQ(c.Next(b, "S20"), "S20<TOR STANDBY>");

  const std::vector<std::string> seenByA = {
      "C20", "S20<LINKED TO N0BBB>", "I21", "I20", "D20one", "I21", "I20", "D20 two three\r",
      "I21", "S20<TOR STANDBY>"};
  const std::vector<std::string> seenByB = {
      "S20<LINKED TO N0AAA>", "I20", "D20hello\r", "I21", "I20", "D20go ahead\r", "I21", "I20",
      "S20<TOR STANDBY>"};
  EXPECT_EQ(c.Seen(a), seenByA);
  EXPECT_EQ(c.Seen(b), seenByB);
  EXPECT_EQ(c.Echoed(a), "hello\rgo ahead\r");
  EXPECT_EQ(c.Echoed(b), "one two three\r");
  EXPECT_EQ(c.Mode(a), HfMode::PactorStandby);
  EXPECT_EQ(c.Mode(b), HfMode::PactorStandby);
  EXPECT_EQ(c.Ask(b, "PACTOR"), "") << "no longer linked";
}

TEST(TncsimHfChannel, TorStandbyAnswersEveryModeAndTellsWhichOne) {
  struct Case {
    const char* call;      // the command the calling TNC sends
    const char* report;    // the called TNC's link report
    const char* answer;    // its answer to "?"
    HfMode callerStandby;  // where the caller returns after the link
  };
  const Case cases[] = {
      {"AMTOR NBBB", "S20<LINKED TO NAAA>", "?0D", HfMode::AmtorStandby},
      {"PACTOR N0BBB", "S20<LINKED TO N0AAA>", "?0H", HfMode::PactorStandby},
      {"ZMOD N0BBB", "S20<LINKED TO N0AAA>", "?0J", HfMode::ZmodStandby},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.call);
    Channel c;
    const int a = c.Add("N0AAA");
    const int b = c.Add("N0BBB");
    ASSERT_EQ(c.Ask(b, "TOR"), "");
    ASSERT_EQ(c.Ask(a, k.call), "");
    ASSERT_EQ(c.Next(b, "S20", 10 * kSec), k.report);
    EXPECT_EQ(c.Next(b, "I2"), "I20") << "the called end receives";
    c.Bare(b, "?");
    EXPECT_EQ(c.Next(b, "?"), k.answer);
    c.Type(a, "ok\r");
    EXPECT_EQ(c.Next(b, "D20"), "D20ok\r");
    c.Bare(b, "D");
    EXPECT_EQ(c.Next(b, "S20<T"), "S20<TOR STANDBY>");
    EXPECT_EQ(c.Next(a, "S20<T"), "S20<TOR STANDBY>");
    EXPECT_EQ(c.Mode(b), HfMode::TorStandby);
    EXPECT_EQ(c.Mode(a), k.callerStandby);
  }
}

TEST(TncsimHfChannel, CallToATncNotInAMatchingStandbyFails) {
  // What the called TNC is doing: nothing of these answers a PACTOR call.
  const char* const modes[] = {"", "AMTOR", "ZMOD", "RTTY", "PTLISTEN"};
  for (const char* mode : modes) {
    SCOPED_TRACE(*mode ? mode : "packet");
    Channel c;
    const int a = c.Add("N0AAA");
    const int b = c.Add("N0BBB");
    if (*mode) {
      ASSERT_EQ(c.Ask(b, mode), "");
    }
    ASSERT_EQ(c.Ask(a, "PACTOR N0BBB"), "");
    EXPECT_EQ(c.Next(a, "S20", 60 * kSec), "S20<LINK FAILED N0BBB>");
    EXPECT_TRUE(FramesWith(c.h, b, "S20").empty()) << "the other TNC heard no call";
  }
  // The call goes to the TNC with that call, not to another one in standby.
  Channel c;
  const int a = c.Add("N0AAA");
  const int b = c.Add("N0BBB");
  const int other = c.Add("N0CCC");
  ASSERT_EQ(c.Ask(b, "PACTOR"), "");
  ASSERT_EQ(c.Ask(other, "PACTOR"), "");
  ASSERT_EQ(c.Ask(a, "PACTOR N0BBB"), "");
  EXPECT_EQ(c.Next(b, "S20", 10 * kSec), "S20<LINKED TO N0AAA>");
  RunFor(c.h, 1 * kSec);
  EXPECT_TRUE(FramesWith(c.h, other, "S20").empty());
}

TEST(TncsimHfChannel, AmtorOverSignalPassesTheTurnToTheOtherTnc) {
  Channel c;
  const int a = c.Add("N0AAA");
  const int b = c.Add("N0BBB");
  ASSERT_EQ(c.Ask(b, "AMTOR"), "");
  ASSERT_EQ(c.Ask(a, "AMTOR NBBB"), "");
  ASSERT_EQ(c.Next(a, "S20", 10 * kSec), "S20<LINKED TO NBBB>");
  c.Type(a, "k? +?");
  EXPECT_EQ(c.Next(b, "I2"), "I20");
  EXPECT_EQ(c.Next(b, "D20"), "D20k? ") << "the over signal itself is not shown";
  EXPECT_EQ(c.Next(b, "I2"), "I21");
  EXPECT_EQ(c.Next(a, "I2"), "I21");
  EXPECT_EQ(c.Next(a, "I2"), "I20");
}

TEST(TncsimHfChannel, AnEndThatLeavesTheModeLosesTheLinkForTheOther) {
  Channel c;
  const int a = c.Add("N0AAA");
  const int b = c.Add("N0BBB");
  ASSERT_EQ(c.Ask(b, "PACTOR"), "");
  ASSERT_EQ(c.Ask(a, "PACTOR N0BBB"), "");
  ASSERT_EQ(c.Next(b, "S20", 10 * kSec), "S20<LINKED TO N0AAA>");
  c.Bare(a, "X");
  EXPECT_EQ(c.Next(b, "S20"), "S20<LINK FAILED N0AAA>");
  EXPECT_EQ(c.Mode(b), HfMode::PactorStandby);
  EXPECT_EQ(c.Mode(a), HfMode::Packet);
  EXPECT_EQ(FramesWith(c.h, a, "S20<").size(), 1u) << "only the link report";
}

TEST(TncsimHfChannel, ControlCommandsEndALinkOnBothEnds) {
  struct Case {
    const char* command;
    const char* reportA;
    const char* reportB;
  };
  const Case cases[] = {
      {"hf-end tnc2", "S20<TOR STANDBY>", "S20<TOR STANDBY>"},
      {"hf-fail tnc2", "S20<LINK FAILED N0BBB>", "S20<LINK FAILED N0AAA>"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    Channel c;
    const int a = c.Add("N0AAA");
    const int b = c.Add("N0BBB");
    ASSERT_EQ(c.Ask(b, "PACTOR"), "");
    ASSERT_EQ(c.Ask(a, "PACTOR N0BBB"), "");
    ASSERT_EQ(c.Next(b, "S20", 10 * kSec), "S20<LINKED TO N0AAA>");
    ASSERT_EQ(c.Next(a, "S20"), "S20<LINKED TO N0BBB>");
    ASSERT_EQ(tncsim::RunControlCommand(c.h.sim, k.command), "OK\n");
    EXPECT_EQ(c.Next(a, "S20"), k.reportA);
    EXPECT_EQ(c.Next(b, "S20"), k.reportB);
    EXPECT_EQ(c.Mode(a), HfMode::PactorStandby);
    EXPECT_EQ(c.Mode(b), HfMode::PactorStandby);
  }
}

TEST(TncsimHfChannel, KeyboardModeTextIsHeardByTheListenersOfThatMode) {
  struct Case {
    const char* sender;    // mode command of the keying TNC (N0AAA)
    const char* listener;  // mode command of the other TNC (N0BBB)
    bool heard;
  };
  const Case cases[] = {
      {"RTTY 45", "RTTY", true},     {"RTTY", "ASCII", false},  {"ASCII", "ASCII", true},
      {"CW 20", "CW", true},         {"CW 20", "RTTY", false},  {"FEC", "FEC", true},
      {"FEC", "NAVTEX", true},       {"FEC NBBB", "FEC", true}, {"FEC NCCC", "FEC", false},
      {"FEC NBBB", "NAVTEX", false}, {"FEC", "LAMTOR", false},  {"RTTY", "PACTOR", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.sender) + " to " + k.listener);
    Channel c;
    const int a = c.Add("N0AAA");
    const int b = c.Add("N0BBB");
    ASSERT_EQ(c.Ask(b, k.listener), "");
    ASSERT_EQ(c.Ask(a, k.sender), "");
    c.Bare(a, "T");
    c.Type(a, "CQ CQ\r");
    RunFor(c.h, 2 * kSec);
    EXPECT_EQ(c.Echoed(a), "CQ CQ\r");
    std::vector<Received> heard = FramesWith(c.h, b, "D20");
    if (k.heard) {
      ASSERT_EQ(heard.size(), 1u);
      EXPECT_EQ(heard[0].body, "D20CQ CQ\r");
    } else {
      EXPECT_TRUE(heard.empty());
    }
  }
}

TEST(TncsimHfChannel, HeardTextComesAtALineEndOrAPauseAndNotWhileTransmitting) {
  Channel c;
  const int a = c.Add("N0AAA");
  const int b = c.Add("N0BBB");
  const int c3 = c.Add("N0CCC");
  for (int t : {a, b, c3})
    ASSERT_EQ(c.Ask(t, "RTTY"), "");
  c.Bare(c3, "T");  // a transmitter hears nobody
  c.Bare(a, "T");
  c.Type(a, "ab\rcd");
  RunFor(c.h, 1 * kSec);
  c.Type(a, "e");
  RunFor(c.h, 1 * kSec);
  std::vector<std::string> heard;
  for (const Received& r : FramesWith(c.h, b, "D20"))
    heard.push_back(r.body.substr(3));
  EXPECT_EQ(heard, (std::vector<std::string>{"ab\r", "cd", "e"}));
  EXPECT_TRUE(FramesWith(c.h, c3, "D20").empty());
  EXPECT_TRUE(FramesWith(c.h, a, "D20").empty()) << "a TNC does not hear itself";
}

}  // namespace
}  // namespace tncsim_test
