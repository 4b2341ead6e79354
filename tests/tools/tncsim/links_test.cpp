// Packet links: connects to stations, failures, incoming connects, two TNCs on one air channel.
#include <gtest/gtest.h>

#include "tests/tools/tncsim/harness.h"
#include "tools/tncsim/control.h"

namespace tncsim_test {
namespace {

using tncsim::StartState;
using tncsim::StationConfig;
using tncsim::StationKind;
using tncsim::TncConfig;

TncConfig HostConfig(const std::string& call = "N0AAA") {
  TncConfig config;
  config.start = StartState::Host;
  config.myCall = call;
  config.baud = 115200;  // keeps serial time small against air time
  return config;
}

// Sends a command on a stream and returns its "C" answer.
std::string Ask(Harness& h, int tnc, const std::string& text, char port, char stream) {
  SendCommand(h, tnc, text, port, stream);
  std::optional<Received> r = WaitFrame(h, tnc, std::string{'C', port, stream}, 2 * kSec);
  return r ? r->body.substr(3) : "<no answer>";
}

std::string LinkMessage(Harness& h, int tnc, const std::string& header, int64_t maxUs = 60 * kSec) {
  std::optional<Received> r = WaitFrame(h, tnc, header, maxUs);
  return r ? r->body.substr(3) : "<none>";
}

TEST(TncsimConnect, EchoStationEchoesAndDisconnects) {
  Harness h = MakeHarness();
  tncsim::AddStation(h.sim, StationConfig{"w1Aw", StationKind::Echo, 1, 0, ""});
  int tnc = AddHost(h, HostConfig());
  EXPECT_EQ(Ask(h, tnc, "Connect W1AW", '1', 'A'), "");
  EXPECT_EQ(LinkMessage(h, tnc, "S1A"), "*** CONNECTED to w1Aw") << "the station's own spelling";
  SendFrame(h, tnc, 'D', '1', 'A', "hello\r");
  std::optional<Received> echo = WaitFrame(h, tnc, "D1A");
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->body, "D1Ahello\r");
  EXPECT_EQ(Ask(h, tnc, "Disconnect", '1', 'A'), "");
  EXPECT_EQ(LinkMessage(h, tnc, "S1A"), "*** DISCONNECTED");
  EXPECT_EQ(h.sim.tncs[tnc].streams[1][1].state, tncsim::StreamState::Free);
}

TEST(TncsimConnect, UnknownCallFailsAfterTheRetries) {
  tncsim::SimConfig config;
  config.retries = 2;
  config.frackUs = 4 * kSec;
  Harness h = MakeHarness(config);
  int tnc = AddHost(h, HostConfig());
  int64_t start = h.now;
  EXPECT_EQ(Ask(h, tnc, "Connect NOBODY", '1', 'B'), "");
  std::optional<Received> r = WaitFrame(h, tnc, "S1B", 60 * kSec);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "S1B*** RETRY COUNT EXCEEDED\r*** DISCONNECTED");
  // Three requests, each on the air for 20 bytes at 1200 bit/s, each followed by FRACK.
  const double expected = 3 * (4e6 + 20 * 8 * 1e6 / 1200);
  EXPECT_NEAR(static_cast<double>(r->at - start), expected, 20'000);
}

TEST(TncsimConnect, MalformedRequestsAreAnsweredWithErrorText) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, HostConfig());
  struct Case {
    const char* command;
    const char* answer;
  };
  const Case cases[] = {
      {"Connect", "LINK STATE IS: DISCONNECTED"},
      {"Connect TOOLONGCALL", "INVALID CALLSIGN"},
      {"Connect W1AW-16", "INVALID CALLSIGN"},
      {"Connect W1AW THERE", "EH?"},
      {"Connect W1AW VIA", "EH?"},
      {"Connect W1AW VIA B@D", "INVALID CALLSIGN"},
      {"Disconnect", "NOT CONNECTED"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Ask(h, tnc, c.command, '1', 'A'), c.answer) << c.command;
  EXPECT_EQ(Ask(h, tnc, "Connect W1AW", '1', 'E'), "STREAM NOT AVAILABLE") << "MAXUSERS is 4";
}

TEST(TncsimConnect, ViaPathConnectsAsADirectCallAndIsTracedAndMonitored) {
  const char* forms[] = {"C ECHO VIA D1,D2", "C ECHO V D1 D2", "connect echo via d1, d2",
                         "C ECHO V D1,D2"};
  for (const char* form : forms) {
    Harness h = MakeHarness();
    tncsim::AddStation(h.sim, StationConfig{"ECHO", StationKind::Echo, 1, 0, ""});
    int a = AddHost(h, HostConfig("N0AAA"));
    int b = AddHost(h, HostConfig("N0BBB"));
    SendCommand(h, a, "TRACE ON");
    SendCommand(h, b, "MONITOR ON");
    EXPECT_EQ(Ask(h, a, form, '1', 'A'), "") << form;
    EXPECT_EQ(LinkMessage(h, a, "S1A"), "*** CONNECTED to ECHO VIA D1,D2") << form;
    SendFrame(h, a, 'D', '1', 'A', "hi\r");
    std::optional<Received> echo = WaitFrame(h, a, "D1A");
    ASSERT_TRUE(echo) << form;
    EXPECT_EQ(echo->body, "D1Ahi\r") << form;
    RunFor(h, 1 * kSec);
    std::vector<Received> traced = FramesWith(h, a, "T10");
    ASSERT_EQ(traced.size(), 4u) << form;
    EXPECT_EQ(traced[0].body, "T10TX N0AAA>ECHO,D1,D2 <SABM> 0 bytes") << form;
    EXPECT_EQ(traced[1].body, "T10RX ECHO>N0AAA,D2,D1 <UA> 0 bytes") << form;
    EXPECT_EQ(traced[3].body, "T10RX ECHO>N0AAA,D2,D1 <I> 3 bytes") << form;
    std::vector<Received> heard = FramesWith(h, b, "M10");
    ASSERT_EQ(heard.size(), 4u) << form;
    EXPECT_EQ(heard[0].body, "M10N0AAA>ECHO,D1,D2 <SABM>:") << form;
    EXPECT_EQ(heard[2].body, "M10N0AAA>ECHO,D1,D2 <I>:\rhi\r") << form;
    EXPECT_EQ(heard[3].body, "M10ECHO>N0AAA,D2,D1 <I>:\rhi\r") << form;
  }
}

TEST(TncsimConnect, RepeatedRequestThroughAPathReachesAStationThatCameLate) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, HostConfig());
  EXPECT_EQ(Ask(h, tnc, "C LATE VIA D1", '1', 'A'), "");
  RunFor(h, 1 * kSec);
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "station Late echo"), "OK\n");
  EXPECT_EQ(LinkMessage(h, tnc, "S1A"), "*** CONNECTED to Late VIA D1");
}

TEST(TncsimStations, BbsPromptsListsAndSaysBye) {
  Harness h = MakeHarness();
  tncsim::AddStation(h.sim, StationConfig{"BBS", StationKind::Bbs, 1, 0, ""});
  int tnc = AddHost(h, HostConfig());
  Ask(h, tnc, "C BBS", '1', 'A');
  ASSERT_EQ(LinkMessage(h, tnc, "S1A"), "*** CONNECTED to BBS");
  std::optional<Received> banner = WaitFrame(h, tnc, "D1A");
  ASSERT_TRUE(banner);
  EXPECT_NE(banner->body.find("BBS>"), std::string::npos);
  SendFrame(h, tnc, 'D', '1', 'A', "L\r");
  std::optional<Received> list = WaitFrame(h, tnc, "D1A");
  ASSERT_TRUE(list);
  EXPECT_NE(list->body.find("Net schedule"), std::string::npos);
  SendFrame(h, tnc, 'D', '1', 'A', "B\r");
  EXPECT_EQ(LinkMessage(h, tnc, "S1A"), "*** DISCONNECTED");
}

TEST(TncsimStations, ChatterTalksEveryPeriodAndBeaconsWhileIdle) {
  Harness h = MakeHarness();
  tncsim::AddStation(h.sim, StationConfig{"CHAT", StationKind::Chatter, 1, 10 * kSec, "hi all"});
  int tnc = AddHost(h, HostConfig());
  SendCommand(h, tnc, "MONITOR ON");
  RunFor(h, 25 * kSec);
  std::vector<Received> beacons = FramesWith(h, tnc, "M10CHAT>BEACON <UI>:\rhi all");
  EXPECT_EQ(beacons.size(), 2u);
  Ask(h, tnc, "C CHAT", '1', 'A');
  ASSERT_EQ(LinkMessage(h, tnc, "S1A"), "*** CONNECTED to CHAT");
  RunFor(h, 30 * kSec);
  EXPECT_EQ(FramesWith(h, tnc, "D1Ahi all\r").size(), 3u);
}

TEST(TncsimIncoming, StationConnectsOnTheLowestFreeStream) {
  Harness h = MakeHarness();
  tncsim::AddStation(h.sim, StationConfig{"ECHO", StationKind::Echo, 1, 0, ""});
  int tnc = AddHost(h, HostConfig());
  Ask(h, tnc, "C ECHO", '1', 'A');
  ASSERT_EQ(LinkMessage(h, tnc, "S1A"), "*** CONNECTED to ECHO");
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "incoming tnc1 K9XYZ bbs"), "OK\n");
  EXPECT_EQ(LinkMessage(h, tnc, "S1B"), "*** CONNECTED to K9XYZ");
  std::optional<Received> greeting = WaitFrame(h, tnc, "D1B");
  ASSERT_TRUE(greeting);
  EXPECT_NE(greeting->body.find("Welcome N0AAA"), std::string::npos);
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "hangup K9XYZ"), "OK\n");
  EXPECT_EQ(LinkMessage(h, tnc, "S1B"), "*** DISCONNECTED");
}

TEST(TncsimIncoming, CallerSaysALineRightAfterItConnects) {
  for (const char* kind : {"echo", "quiet"}) {
    Harness h = MakeHarness();
    int tnc = AddHost(h, HostConfig());
    ASSERT_EQ(tncsim::RunControlCommand(h.sim, std::string("incoming tnc1 K1ABC ") + kind), "OK\n");
    ASSERT_EQ(tncsim::RunControlCommand(h.sim, "say K1ABC hello node\\r"), "OK\n") << kind;
    EXPECT_EQ(LinkMessage(h, tnc, "S1A"), "*** CONNECTED to K1ABC") << kind;
    std::optional<Received> said = WaitFrame(h, tnc, "D1A");
    ASSERT_TRUE(said) << kind << ": the line follows the connect report";
    EXPECT_EQ(said->body, "D1Ahello node\r") << kind;
    RunFor(h, 10 * kSec);
    EXPECT_EQ(FramesWith(h, tnc, "D1A").size(), 1u) << kind;
  }
}

// The TNC's host plays the node: it welcomes the caller and answers its "who".
TEST(TncsimIncoming, QuietCallerKeepsTheWelcomeAndTheAnswerToItsLine) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, HostConfig());
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "incoming tnc1 K1ABC quiet"), "OK\n");
  ASSERT_EQ(LinkMessage(h, tnc, "S1A"), "*** CONNECTED to K1ABC");
  SendFrame(h, tnc, 'D', '1', 'A', "Welcome to N0AAA\r");
  RunFor(h, 2 * kSec);
  EXPECT_EQ(tncsim::RunControlCommand(h.sim, "received-by K1ABC"), "Welcome to N0AAA\\r\nOK\n");
  EXPECT_TRUE(FramesWith(h, tnc, "D1A").empty()) << "a quiet caller answers nothing itself";
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "say K1ABC who\\r"), "OK\n");
  std::optional<Received> who = WaitFrame(h, tnc, "D1A");
  ASSERT_TRUE(who);
  EXPECT_EQ(who->body, "D1Awho\r");
  SendFrame(h, tnc, 'D', '1', 'A', "K1ABC N0AAA\r");
  RunFor(h, 2 * kSec);
  EXPECT_EQ(tncsim::RunControlCommand(h.sim, "received-by K1ABC"),
            "Welcome to N0AAA\\rK1ABC N0AAA\\r\nOK\n");
  // What a caller keeps starts again with its next link.
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "hangup K1ABC"), "OK\n");
  ASSERT_EQ(LinkMessage(h, tnc, "S1A"), "*** DISCONNECTED");
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "incoming tnc1 K1ABC"), "OK\n");
  ASSERT_EQ(LinkMessage(h, tnc, "S1A"), "*** CONNECTED to K1ABC");
  RunFor(h, 1 * kSec);
  EXPECT_EQ(tncsim::RunControlCommand(h.sim, "received-by K1ABC"), "\nOK\n");
}

TEST(TncsimTwoTncs, ConnectAndDataBothWaysAtTheAirRate) {
  tncsim::SimConfig config;
  config.airBps[1] = 1200;
  Harness h = MakeHarness(config);
  int a = AddHost(h, HostConfig("N0AAA"));
  int b = AddHost(h, HostConfig("N0BBB"));
  EXPECT_EQ(Ask(h, a, "Connect N0BBB", '1', 'C'), "");
  EXPECT_EQ(LinkMessage(h, b, "S1A"), "*** CONNECTED to N0AAA");
  EXPECT_EQ(LinkMessage(h, a, "S1C"), "*** CONNECTED to N0BBB");

  // Five frames of 200 bytes: each packet is 220 bytes on the air, 1.4667 s at 1200 bit/s.
  const int64_t start = h.now;
  for (int i = 0; i < 5; ++i)
    SendFrame(h, a, 'D', '1', 'C', std::string(200, 'a' + i));
  std::optional<Received> last;
  for (int i = 0; i < 5; ++i) {
    last = WaitFrame(h, b, "D1A", 20 * kSec);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->body.substr(3), std::string(200, 'a' + i));
  }
  const double airUs = 5 * 220 * 8 * 1e6 / 1200;
  EXPECT_NEAR(static_cast<double>(last->at - start), airUs, 0.02 * airUs);

  SendFrame(h, b, 'D', '1', 'A', "reply\r");
  std::optional<Received> back = WaitFrame(h, a, "D1C");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body, "D1Creply\r");

  EXPECT_EQ(Ask(h, b, "D", '1', 'A'), "");
  EXPECT_EQ(LinkMessage(h, a, "S1C"), "*** DISCONNECTED");
  EXPECT_EQ(LinkMessage(h, b, "S1A"), "*** DISCONNECTED");
}

TEST(TncsimTwoTncs, FreeBytesFollowsTheBufferDrainingAtTheAirRate) {
  Harness h = MakeHarness();
  int a = AddHost(h, HostConfig("N0AAA"));
  AddHost(h, HostConfig("N0BBB"));
  Ask(h, a, "C N0BBB", '1', 'A');
  ASSERT_EQ(LinkMessage(h, a, "S1A"), "*** CONNECTED to N0BBB");
  for (int i = 0; i < 4; ++i)
    SendFrame(h, a, 'D', '1', 'A', std::string(250, 'x'));
  EXPECT_EQ(Ask(h, a, "STATUS", '1', 'A'), "FREE BYTES 7192");
  // One packet of 250 + 20 bytes is on the air for 1.8 s at 1200 bit/s.
  RunFor(h, 1800 * kMs);
  EXPECT_EQ(Ask(h, a, "STATUS", '1', 'A'), "FREE BYTES 7442");
  RunFor(h, 6 * kSec);
  EXPECT_EQ(Ask(h, a, "STATUS", '1', 'A'), "FREE BYTES 8192");
}

TEST(TncsimTwoTncs, UnprotoIsMonitoredAndResetDropsTheLinkAtTheFarEnd) {
  Harness h = MakeHarness();
  int a = AddHost(h, HostConfig("N0AAA"));
  int b = AddHost(h, HostConfig("N0BBB"));
  SendCommand(h, b, "MONITOR ON");
  SendFrame(h, a, 'D', '1', '0', "CQ CQ");
  std::optional<Received> m = WaitFrame(h, b, "M1");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->body, "M10N0AAA>CQ <UI>:\rCQ CQ");

  Ask(h, a, "C N0BBB", '1', 'A');
  ASSERT_EQ(LinkMessage(h, b, "S1A"), "*** CONNECTED to N0AAA");
  SendCommand(h, a, "RESET");
  std::optional<Received> reset = WaitFrame(h, a, "S10");
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->body, "S10");
  EXPECT_EQ(LinkMessage(h, b, "S1A"), "*** DISCONNECTED");
}

TEST(TncsimTraceFrames, TraceOnReportsPackets) {
  Harness h = MakeHarness();
  tncsim::AddStation(h.sim, StationConfig{"ECHO", StationKind::Echo, 1, 0, ""});
  int tnc = AddHost(h, HostConfig());
  SendCommand(h, tnc, "TRACE ON");
  Ask(h, tnc, "C ECHO", '1', 'A');
  RunFor(h, 1 * kSec);
  std::vector<Received> t = FramesWith(h, tnc, "T10");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].body, "T10TX N0AAA>ECHO <SABM> 0 bytes");
  EXPECT_EQ(t[1].body, "T10RX ECHO>N0AAA <UA> 0 bytes");
}

TEST(TncsimHfGuard, ModeCommandRefusedWhilePort2HasAPacketLink) {
  Harness h = MakeHarness();
  tncsim::AddStation(h.sim, StationConfig{"HFBBS", StationKind::Bbs, 2, 0, ""});
  int tnc = AddHost(h, HostConfig());
  Ask(h, tnc, "C HFBBS", '2', 'A');
  ASSERT_EQ(LinkMessage(h, tnc, "S2A"), "*** CONNECTED to HFBBS");
  EXPECT_EQ(Ask(h, tnc, "PACTOR", '2', '0'), "NOT WHILE CONNECTED");
  EXPECT_EQ(Ask(h, tnc, "RTTY 45", '2', '0'), "NOT WHILE CONNECTED");
}

}  // namespace
}  // namespace tncsim_test
