// The TNC's serial line unplugged and replugged: with its state kept, or power-cycled.
#include <gtest/gtest.h>

#include "tests/tools/tncsim/harness.h"
#include "tools/tncsim/control.h"
#include "tools/tncsim/stations.h"

namespace tncsim_test {
namespace {

using tncsim::StartState;
using tncsim::TncConfig;

int HostTnc(Harness& h, const char* call = "N0AAA") {
  TncConfig config;
  config.start = StartState::Host;
  config.myCall = call;
  return AddHost(h, config);
}

std::string Control(Harness& h, const std::string& command) {
  return tncsim::RunControlCommand(h.sim, command);
}

// The text of the next "C" answer on the port and stream, or "<none>".
std::string Ask(Harness& h, int tnc, const std::string& command, char port = '1',
                char stream = '0') {
  SendCommand(h, tnc, command, port, stream);
  std::optional<Received> r = WaitFrame(h, tnc, std::string{'C', port, stream});
  return r ? r->body.substr(3) : "<none>";
}

TEST(TncsimUnplug, KeepHoldsTheOutputAndLosesTheInputWhileUnplugged) {
  Harness h = MakeHarness();
  int tnc = HostTnc(h);
  std::string error;
  ASSERT_TRUE(tncsim::LoadScenario(h.sim,
                                   "0 incoming tnc1 K1ABC quiet\n"
                                   "2 unplug tnc1\n"
                                   "+0.5 say K1ABC one\\r\n"
                                   "+0.5 say K1ABC two\\r\n"
                                   "+0.5 frame tnc1 R 1 0 three\n"
                                   "+2 replug tnc1 keep\n",
                                   error))
      << error;
  ASSERT_TRUE(WaitFrame(h, tnc, "S1A*** CONNECTED to K1ABC"));
  EXPECT_EQ(Ask(h, tnc, "MONITOR ON"), "");
  RunFor(h, 2 * kSec - h.now + 1);
  ASSERT_TRUE(tncsim::LineUnplugged(h.sim, tnc));

  // The host's frame is lost with the adapter; nothing reaches the host.
  const size_t rawBefore = h.hosts[tnc].raw.size();
  SendCommand(h, tnc, "MONITOR OFF");
  EXPECT_EQ(tncsim::PendingFromHost(h.sim, tnc), 0u);
  RunFor(h, 2 * kSec);
  EXPECT_EQ(h.hosts[tnc].raw.size(), rawBefore);
  EXPECT_NE(Control(h, "state tnc1").find("mode host free 8192 hf 0 unplugged\n"),
            std::string::npos);

  RunFor(h, 6 * kSec - h.now);
  ASSERT_FALSE(tncsim::LineUnplugged(h.sim, tnc));
  EXPECT_EQ(h.sim.tncs[tnc].line.replugs, 1);
  std::optional<Received> one = WaitFrame(h, tnc, "D1A");
  std::optional<Received> two = WaitFrame(h, tnc, "D1A");
  std::optional<Received> three = WaitFrame(h, tnc, "R10");
  ASSERT_TRUE(one && two && three);
  EXPECT_EQ(one->body, "D1Aone\r");
  EXPECT_EQ(two->body, "D1Atwo\r");
  EXPECT_EQ(three->body, "R10three");
  EXPECT_GE(one->at, 5500 * kMs) << "held until the replug";
  EXPECT_LT(one->at, two->at);
  EXPECT_LT(two->at, three->at);

  EXPECT_EQ(Ask(h, tnc, "MONITOR"), "MONITOR ON") << "the lost frame did not reach the TNC";
  EXPECT_EQ(Ask(h, tnc, "Connect", '1', 'A'), "LINK STATE IS: CONNECTED to K1ABC");
  SendFrame(h, tnc, 'D', '1', 'A', "still here\r");
  RunFor(h, 1 * kSec);
  EXPECT_EQ(Control(h, "received-by K1ABC"), "still here\\r\nOK\n");
}

TEST(TncsimUnplug, ResetPowerCyclesTheTncAndDropsItsLinks) {
  Harness h = MakeHarness();
  int tnc = HostTnc(h, "N0AAA");
  int far = HostTnc(h, "N0BBB");
  EXPECT_EQ(Ask(h, far, "C N0AAA", '1', 'A'), "");
  ASSERT_TRUE(WaitFrame(h, far, "S1A*** CONNECTED to N0AAA"));
  ASSERT_EQ(Control(h, "incoming tnc1 K1ABC quiet"), "OK\n");
  ASSERT_TRUE(WaitFrame(h, tnc, "S1B*** CONNECTED to K1ABC"));
  EXPECT_EQ(Ask(h, tnc, "MAXUSERS 2/7"), "");
  EXPECT_EQ(Ask(h, tnc, "MONITOR ON"), "");
  EXPECT_EQ(Ask(h, tnc, "MYCALL N0ZZZ"), "");
  RunFor(h, 1 * kSec);
  h.hosts[tnc].raw.clear();

  ASSERT_EQ(Control(h, "unplug tnc1"), "OK\n");
  ASSERT_EQ(Control(h, "say K1ABC held\\r"), "OK\n");
  SendFrame(h, far, 'D', '1', 'A', "held too\r");
  RunFor(h, 2 * kSec);
  EXPECT_NE(Control(h, "state tnc1").find("port 1 stream B connected K1ABC"), std::string::npos)
      << "only unplugged: the links stay until the power cycle";
  ASSERT_EQ(Control(h, "replug tnc1 reset"), "OK\n");

  std::optional<Received> down = WaitFrame(h, far, "S1A");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->body, "S1A*** DISCONNECTED");
  RunFor(h, 2 * kSec);
  int station = tncsim::FindStation(h.sim, "K1ABC");
  ASSERT_GE(station, 0);
  EXPECT_EQ(h.sim.stations[station].link, -1);
  EXPECT_EQ(h.hosts[tnc].raw, "") << "held output discarded, and no sign-on";

  Send(h, tnc, "\r");
  ASSERT_TRUE(WaitText(h, tnc, "cmd:"));
  EXPECT_EQ(h.hosts[tnc].raw, "\r\ncmd:");
  struct Query {
    const char* typed;
    const char* answer;
  };
  const Query queries[] = {
      {"MONITOR", "MONITOR OFF"},
      {"MAXUSERS", "MAXUSERS 4/4"},
      {"MYCALL", "MYCALL N0AAA"},
      {"INT", "INTERFACE TERMINAL"},
  };
  for (const Query& q : queries) {
    h.hosts[tnc].raw.clear();
    Send(h, tnc, std::string(q.typed) + "\r");
    EXPECT_TRUE(WaitText(h, tnc, std::string(q.answer) + "\r\ncmd:")) << h.hosts[tnc].raw;
  }

  EnterHostMode(h, tnc);
  EXPECT_EQ(Ask(h, tnc, "Connect", '1', 'A'), "LINK STATE IS: DISCONNECTED");
  EXPECT_EQ(Ask(h, tnc, "CONNECT", '1', 'B'), "LINK STATE IS: DISCONNECTED");
}

TEST(TncsimUnplug, AnInProcessHostSeesTheLineGoAndComeBack) {
  Harness h = MakeHarness();
  int tnc = HostTnc(h);
  std::vector<bool> seen;
  h.sim.plugHook = [&seen](tncsim::Sim&, int, bool plugged, std::string& error) {
    seen.push_back(plugged);
    if (seen.size() == 2) error = "no pseudo-terminal";
    return seen.size() != 2;
  };
  tncsim::UnplugTnc(h.sim, tnc);
  tncsim::UnplugTnc(h.sim, tnc);
  EXPECT_TRUE(tncsim::LineUnplugged(h.sim, tnc));
  Send(h, tnc, tncsim::EncodeFrame('C', '1', '0', "STATUS"));
  EXPECT_EQ(tncsim::PendingFromHost(h.sim, tnc), 0u) << "dropped, not queued";
  RunFor(h, 1 * kSec);
  EXPECT_EQ(h.hosts[tnc].raw, "");

  std::string error;
  EXPECT_FALSE(tncsim::ReplugTnc(h.sim, tnc, false, error));
  EXPECT_EQ(error, "no pseudo-terminal");
  EXPECT_TRUE(tncsim::LineUnplugged(h.sim, tnc)) << "a refused replug changes nothing";
  EXPECT_TRUE(tncsim::ReplugTnc(h.sim, tnc, false, error));
  EXPECT_FALSE(tncsim::LineUnplugged(h.sim, tnc));
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(Ask(h, tnc, "STATUS"), "FREE BYTES 8192");
  EXPECT_EQ(FramesWith(h, tnc, "C10").size(), 1u) << "only the answer to the STATUS sent now";
}

TEST(TncsimUnplug, RefusedCommandsLeaveTheLineAsItWas) {
  struct Case {
    bool unpluggedFirst;
    const char* command;
    const char* answer;
  };
  const Case cases[] = {
      {false, "unplug", "ERR unknown command or missing TNC; try help\n"},
      {false, "unplug tnc9", "ERR no TNC tnc9\n"},
      {true, "replug tnc9 keep", "ERR no TNC tnc9\n"},
      {false, "replug tnc1", "ERR tnc1 is not unplugged\n"},
      {false, "replug tnc1 reset", "ERR tnc1 is not unplugged\n"},
      {true, "unplug N0AAA", "ERR tnc1 is already unplugged\n"},
      {true, "replug tnc1 sideways", "ERR usage: replug TNC [keep|reset]\n"},
      {true, "replug tnc1 keep now", "ERR usage: replug TNC [keep|reset]\n"},
  };
  for (const Case& c : cases) {
    Harness h = MakeHarness();
    int tnc = HostTnc(h);
    if (c.unpluggedFirst) {
      ASSERT_EQ(Control(h, "unplug 1"), "OK\n");
    }
    EXPECT_EQ(Control(h, c.command), c.answer) << c.command;
    EXPECT_EQ(tncsim::LineUnplugged(h.sim, tnc), c.unpluggedFirst) << c.command;
    EXPECT_EQ(h.sim.tncs[tnc].line.replugs, 0) << c.command;
  }
  Harness h = MakeHarness();
  HostTnc(h);
  std::string help = Control(h, "help");
  EXPECT_NE(help.find("unplug TNC\nreplug TNC [keep|reset]\n"), std::string::npos) << help;
}

}  // namespace
}  // namespace tncsim_test
