// A client's links through the whole station: the client on a loopback socket, host's main
// loop in virtual time, and the simulated TNC with its stations on the air.
#include "host/agw/agw_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/agw/agw_server.h"
#include "host/agw/ax25_monitor.h"
#include "host/core/main_loop.h"
#include "host/line/tnc_line.h"
#include "host/link/frames.h"
#include "host/link/tnc_hold.h"
#include "platform/input/keys.h"
#include "tests/host/agw/agw_test_client.h"
#include "tests/host/core/host_rig.h"
#include "tests/support/free_port.h"
#include "tools/tncsim/control.h"
#include "tools/tncsim/engine.h"

namespace vh::test {
namespace {

struct LinksRig {
  HostRig rig;
  int port = FreePort();
  std::unique_ptr<AgwTestClient> client;

  LinksRig() {
    tncsim::StationConfig echo;
    echo.call = "ECHO";
    tncsim::AddStation(rig.station.sim, echo);
    Host& host = rig.host();
    SetFieldText(host.config.StationId, "DE N0CALL");
    rig.OpenAndLayOut();
    host.tncLink = 1;
    host.agw.spec = std::to_string(port);
    StartAgwServer(host);
    // The main loop in virtual time; its wait's marking of the sockets is done here.
    client = std::make_unique<AgwTestClient>(port, [this] {
      MarkReadySockets(rig.station.platform);
      ServeAgwClients(rig.host());
    });
  }
  ~LinksRig() { StopAgwServer(rig.host()); }

  // Runs the station until the client has a whole frame of `kind`, skipping others.
  std::optional<Got> Await(char kind, std::int64_t ticks = 18 * 30) {
    std::optional<Got> got;
    RunUntil(
        rig.host(),
        [&] {
          MarkReadySockets(rig.station.platform);
          client->Read(1);
          while (std::optional<Got> g = client->Take()) {
            if (g->kind == kind) {
              got = g;
              return true;
            }
          }
          return false;
        },
        ticks);
    return got;
  }
  // Runs the station (its sockets served) until `done` or `ticks` have passed.
  bool Run(const std::function<bool()>& done, std::int64_t ticks) {
    return RunUntil(
        rig.host(),
        [&] {
          MarkReadySockets(rig.station.platform);
          return done();
        },
        ticks);
  }
  // The client's frames of `kind` answered at once (R, y, Y, X).
  Got Ask(const std::string& frame, char kind) {
    client->Send(frame);
    std::optional<Got> g = Await(kind, 18 * 5);
    EXPECT_TRUE(g) << kind;
    return g ? *g : Got{};
  }
  // The frames the TNC got from `from` on.
  std::vector<std::string> FramesSince(std::size_t from) {
    const std::vector<std::string> all = rig.Frames();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
  }
  // The command channel's lines, joined with "|".
  std::string CommandChannelText() {
    const Scrollback& sb = rig.host().channels.channels[0].scrollback;
    std::string out;
    for (int i = 1; i <= ScrollbackSize(sb); ++i)
      out += ScrollbackLine(sb, i) + "|";
    return out + sb.partialLine;
  }
  const Channel* ClientChannel() {
    for (const AgwLink& l : rig.host().agw.links) {
      const int c = rig.host().channels.channelMap[l.stream][l.port];
      if (c != 0) return &rig.host().channels.channels[c];
    }
    return nullptr;
  }
};

TEST(AgwLinks, AClientConnectsTalksAndDisconnectsWithoutABox) {
  LinksRig t;
  const int current = t.rig.host().link.currentChannel;
  t.client->Send(Frame('C', "N0CALL", "ECHO"));
  std::optional<Got> g = t.Await('C');
  ASSERT_TRUE(g);
  EXPECT_EQ(g->from, "ECHO");
  EXPECT_EQ(g->to, "N0CALL");
  EXPECT_EQ(g->data, std::string("*** CONNECTED With Station ECHO\r") + '\0');
  const Channel* ch = t.ClientChannel();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->statusText.rfind("AGW ", 0), 0u) << ch->statusText;
  EXPECT_EQ(t.rig.host().link.currentChannel, current);  // the operator's view stays
  EXPECT_EQ(t.rig.Shown("STATUS MESSAGE"), 0);

  // Bytes both ways exactly, a leading SOH and all: ECHO sends back what it gets, here what
  // would open a binary transfer of the terminal's own on one of its links.
  const std::string bytes =
      std::string("\x01VH2+BTEST.BIN    ") + std::string("\x0A\0\0\0\x80\0", 6);
  t.client->Send(Frame('D', "N0CALL", "ECHO", bytes));
  g = t.Await('D');
  ASSERT_TRUE(g);
  EXPECT_EQ(g->data, bytes);
  EXPECT_EQ(g->pid, 0xF0);
  EXPECT_EQ(t.rig.host().transfers.receivingChannel, -1);  // no transfer started
  EXPECT_EQ(t.rig.Shown("Binary File Upload Request"), 0);

  t.client->Send(Frame('d', "N0CALL", "ECHO"));
  g = t.Await('d');
  ASSERT_TRUE(g);
  EXPECT_EQ(g->data, std::string("*** DISCONNECTED From Station ECHO\r") + '\0');
  EXPECT_EQ(t.rig.Shown("STATUS MESSAGE"), 0);
}

TEST(AgwLinks, StationsConnectingInGoToTheClientThatRegisteredTheOwnCall) {
  for (const bool registered : {true, false}) {
    SCOPED_TRACE(registered);
    LinksRig t;
    if (registered) {
      t.client->Send(Frame('X', "N0CALL"));
      ASSERT_TRUE(t.Await('X'));
    }
    ASSERT_EQ(tncsim::RunControlCommand(t.rig.station.sim, "incoming 1 K1ABC quiet"), "OK\n");
    const std::optional<Got> g = t.Await('C', 18 * 5);
    EXPECT_EQ(g.has_value(), registered);
    if (g) {
      EXPECT_EQ(g->from, "K1ABC");
      EXPECT_EQ(g->data, std::string("*** CONNECTED To Station K1ABC\r") + '\0');
    }
    const Channel* ch = t.ClientChannel();
    EXPECT_EQ(ch != nullptr, registered);
    if (ch != nullptr) {
      EXPECT_EQ(ch->statusText.rfind("AGW ", 0), 0u) << ch->statusText;
    }
    // The terminal's own incoming connect comes with its box, as ever.
    EXPECT_EQ(t.rig.Shown("STATUS MESSAGE") > 0, !registered);
  }
}

TEST(AgwLinks, TheTerminalsOwnSendsOnAClientsChannelAreRefused) {
  LinksRig t;
  t.client->Send(Frame('C', "N0CALL", "ECHO"));
  ASSERT_TRUE(t.Await('C'));
  Host& host = t.rig.host();
  int channel = 0;
  for (int c = 1; c <= host.channels.connectionCount; ++c) {
    if (AgwOwnsChannel(host, c)) channel = c;
  }
  ASSERT_NE(channel, 0);
  // The operator goes to the client's Channel and types; then Shift+F10 and a buffer file.
  host.link.currentChannel = host.link.keyboardChannel = channel;
  const std::size_t before = t.rig.Frames().size();
  t.rig.keys().Text("typed here");
  t.rig.keys().Key(kKeyEnter);
  t.rig.keys().Key(ShiftFunctionKey(10));
  t.rig.keys().Key(CtrlFunctionKey(1));
  RunUntil(
      host, [&] { return t.rig.keys().Left() == 0; }, 18 * 30);
  RunUntil(
      host, [] { return false; }, 18 * 3);
  const std::vector<std::string> frames = t.rig.Frames();
  for (std::size_t i = before; i < frames.size(); ++i)
    EXPECT_EQ(frames[i].rfind("D1", 0), std::string::npos) << frames[i];
  EXPECT_GT(t.rig.Shown("This channel belongs to an AGW client"), 0);
  EXPECT_EQ(host.transmit.line, "typed here");  // kept, not lost
}

TEST(AgwLinks, RefusedAndFailedConnectsAreToldToTheClient) {
  const struct {
    const char* what;
    const char* from;
    const char* to;
    const char* said;  // the start of the 'd' text
  } cases[] = {
      {"another call than the TNC's", "W1AW", "ECHO",
       "*** DISCONNECTED RETRYOUT With ECHO (CallFrom must be the TNC's own call N0CALL)"},
      {"nobody answers", "N0CALL", "NOBODY", "*** DISCONNECTED RETRYOUT With NOBODY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinksRig t;
    t.client->Send(Frame('C', c.from, c.to));
    const std::optional<Got> g = t.Await('d', 18 * 120);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data.rfind(c.said, 0), 0u) << g->data;
    EXPECT_EQ(g->data.substr(g->data.size() - 2), std::string("\r") + '\0');
    EXPECT_EQ(t.ClientChannel(), nullptr);  // its Channel free again
  }
}

TEST(AgwLinks, AClientThatGoesAwayHasItsLinksDisconnected) {
  LinksRig t;
  t.client->Send(Frame('C', "N0CALL", "ECHO"));
  ASSERT_TRUE(t.Await('C'));
  t.client.reset();
  RunUntil(
      t.rig.host(),
      [&] {
        MarkReadySockets(t.rig.station.platform);
        return t.rig.host().agw.clients.empty();
      },
      18 * 5);
  bool disconnected = false;
  RunUntil(
      t.rig.host(),
      [&] {
        for (const std::string& f : t.rig.Frames())
          disconnected = disconnected || f.find("Disconnect") != std::string::npos;
        return disconnected && t.rig.host().agw.links.empty();
      },
      18 * 30);
  EXPECT_TRUE(disconnected);
  EXPECT_TRUE(t.rig.host().agw.links.empty());
}

std::uint32_t Count(const Got& g) {
  if (g.data.size() != 4) return ~0u;
  std::uint32_t n = 0;
  for (int i = 3; i >= 0; --i)
    n = n << 8 | static_cast<unsigned char>(g.data[static_cast<std::size_t>(i)]);
  return n;
}

std::string Digis(const std::vector<std::string>& calls) {
  std::string d(1, static_cast<char>(calls.size()));
  for (const std::string& c : calls)
    d += Call10(c);
  return d;
}

TEST(AgwLinks, UnprotoFramesGoToTheClientsDestinationAndTheTncsOwnComesBack) {
  MonitorHeader ui;
  ui.source = "N0CALL";
  ui.destination = "APRS";
  ui.digis = {{"WIDE1-1", false}, {"WIDE2-1", false}};
  ui.text = "!4237.14N/07120.83W-raw";
  const struct {
    const char* what;
    std::string frame;
    std::string set;   // the UNPROTO value the client's frame goes out with
    std::string text;  // what goes out on the port's stream 0
  } cases[] = {
      {"M", Frame('M', "N0CALL", "BEACON", "hello all"), "BEACON", "hello all"},
      {"V with two digipeaters",
       Frame('V', "N0CALL", "APRS", Digis({"WIDE1-1", "WIDE2-1"}) + "!4237.14N/07120.83W-"),
       "APRS VIA WIDE1-1,WIDE2-1", "!4237.14N/07120.83W-"},
      {"K holding a UI frame",
       Frame('K', "N0CALL", "APRS", std::string(1, '\0') + EncodeAx25Ui(ui)),
       "APRS VIA WIDE1-1,WIDE2-1", "!4237.14N/07120.83W-raw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinksRig t;
    const std::size_t before = t.rig.Frames().size();
    // The echo goes to the clients that monitor, as the reference engine sends it.
    t.client->Send(Frame('m') + c.frame);
    const std::optional<Got> echo = t.Await('T', 18 * 5);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->from, "N0CALL");
    RunUntil(
        t.rig.host(),
        [&] { return t.rig.host().agw.commands.queue.empty() && !t.rig.host().agw.commands.out; },
        18 * 5);
    const std::vector<std::string> expected = {"C10 UNPROTO", "C10 UNPROTO " + c.set,
                                               "D10 " + c.text, "C10 UNPROTO CQ"};
    EXPECT_EQ(t.FramesSince(before), expected);
    EXPECT_EQ(t.rig.station.sim.tncs[t.rig.station.tnc].params["UNPROTO"], "CQ");
    EXPECT_EQ(
        echo->data.rfind(" 1:Fm N0CALL To " + std::string(c.set.substr(0, c.set.find(' '))), 0), 0u)
        << echo->data;
    EXPECT_NE(echo->data.find(c.text), std::string::npos) << echo->data;
    // The answers were the server's: the operator's command channel shows none of them.
    EXPECT_EQ(t.CommandChannelText().find("UNPROTO"), std::string::npos) << t.CommandChannelText();
  }
}

TEST(AgwLinks, AnUnprotoFrameToADestinationTheTncRefusesIsNotSentElsewhere) {
  LinksRig t;
  const std::size_t before = t.rig.Frames().size();
  t.client->Send(Frame('M', "N0CALL", "BAD!CALL", "lost"));
  t.Run([&] { return t.rig.host().agw.clients.front().ignored > 0; }, 18 * 5);
  t.Run([&] { return !t.rig.host().agw.commands.out; }, 18 * 5);
  const std::vector<std::string> expected = {"C10 UNPROTO", "C10 UNPROTO BAD!CALL",
                                             "C10 UNPROTO CQ"};
  EXPECT_EQ(t.FramesSince(before), expected);
  EXPECT_EQ(t.rig.host().agw.commands.unprotoRefused, 1);
}

TEST(AgwLinks, ARawFrameThatIsNotUiIsRefusedAndCounted) {
  LinksRig t;
  MonitorHeader h;
  h.source = "N0CALL";
  h.destination = "ECHO";
  std::string sabm = std::string(1, '\0') + EncodeAx25Ui(h);
  sabm[sabm.size() - 2] = '\x3F';  // the control byte: SABM, not UI
  const std::size_t before = t.rig.Frames().size();
  t.client->Send(Frame('K', "N0CALL", "ECHO", sabm));
  t.Run([&] { return t.rig.host().agw.clients.front().ignored > 0; }, 18 * 3);
  EXPECT_EQ(t.rig.host().agw.clients.front().ignored, 1);
  t.Run([] { return false; }, 18);
  EXPECT_TRUE(t.FramesSince(before).empty());
}

// The TNC says nothing of which command an answer is for: the terminal's command and the
// server's take turns, and each answer reaches the one that asked.
TEST(AgwLinks, TheTerminalsCommandsAndTheServersTakeTurnsAndEachGetsItsAnswer) {
  LinksRig t;
  Host& host = t.rig.host();
  const std::size_t before = t.rig.Frames().size();
  // The terminal's command is out first; the client's unproto frame waits for its answer.
  SendTncCommand(host, 1, "MYCALL");
  t.client->Send(Frame('m') + Frame('M', "N0CALL", "BEACON", "first"));
  ASSERT_TRUE(t.Await('T', 18 * 5));
  // Now the server's steps are out, and the terminal's next command waits behind them.
  t.client->Send(Frame('M', "N0CALL", "BEACON", "second"));
  const auto sets = [&] {
    const std::vector<std::string> f = t.FramesSince(before);
    return std::count(f.begin(), f.end(), "C10 UNPROTO BEACON");
  };
  t.Run([&] { return sets() == 2; }, 18 * 5);
  ASSERT_TRUE(host.gate.closed);
  SendTncCommand(host, 1, "PACLEN");
  t.Run([&] { return t.CommandChannelText().find("PACLEN 128") != std::string::npos; }, 18 * 5);
  const std::vector<std::string> expected = {
      "C10 MYCALL",  "C10 UNPROTO",        "C10 UNPROTO BEACON", "D10 first",      "C10 UNPROTO CQ",
      "C10 UNPROTO", "C10 UNPROTO BEACON", "D10 second",         "C10 UNPROTO CQ", "C10 PACLEN"};
  EXPECT_EQ(t.FramesSince(before), expected);
  // The server's first ask went out only once the TNC had answered MYCALL.
  const auto& trace = t.rig.station.sim.trace.entries;
  std::size_t answered = trace.size(), asked = trace.size();
  for (std::size_t i = 0; i < trace.size(); ++i) {
    if (trace[i].tnc != t.rig.station.tnc) continue;
    if (answered == trace.size() && trace[i].dir == tncsim::TraceDir::ToHost &&
        trace[i].bytes.find("MYCALL N0CALL") != std::string::npos)
      answered = i;
    if (asked == trace.size() && trace[i].dir == tncsim::TraceDir::FromHost &&
        trace[i].bytes.find("UNPROTO") != std::string::npos)
      asked = i;
  }
  EXPECT_LT(answered, asked);
  const std::string shown = t.CommandChannelText();
  EXPECT_NE(shown.find("MYCALL N0CALL"), std::string::npos) << shown;
  EXPECT_NE(shown.find("PACLEN 128"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("UNPROTO"), std::string::npos) << shown;
}

// A box holds the main loop and the TNC with it: the server's command out meanwhile still gets
// its own answer afterwards, however long the box stayed.
TEST(AgwLinks, ABoxOpenWhileACommandIsOutDoesNotCostItsAnswer) {
  LinksRig t;
  Host& host = t.rig.host();
  t.client->Send(Frame('m') + Frame('M', "N0CALL", "BEACON", "after the box"));
  t.Run([&] { return host.agw.commands.out.has_value(); }, 18 * 5);
  ASSERT_TRUE(host.agw.commands.out);
  HeldNotice(host, " A box the operator reads ", 12);
  ASSERT_TRUE(t.Await('T', 18 * 5));
  t.Run([&] { return host.agw.commands.queue.empty() && !host.agw.commands.out; }, 18 * 5);
  EXPECT_EQ(t.rig.station.sim.tncs[t.rig.station.tnc].params["UNPROTO"], "CQ");
  EXPECT_EQ(t.CommandChannelText().find("UNPROTO"), std::string::npos) << t.CommandChannelText();
}

TEST(AgwLinks, ConnectsAskedTogetherWaitTheirTurnsAndAllGetTheirLinks) {
  LinksRig t;
  tncsim::StationConfig second;
  second.call = "ECHO2";
  tncsim::AddStation(t.rig.station.sim, second);
  // A command of the terminal's is out: both connects wait for its answer, then for each other.
  SendTncCommand(t.rig.host(), 1, "MYCALL");
  t.client->Send(Frame('C', "N0CALL", "ECHO") + Frame('C', "N0CALL", "ECHO2"));
  std::optional<Got> a = t.Await('C');
  std::optional<Got> b = t.Await('C');
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->from + " " + b->from, "ECHO ECHO2");
  EXPECT_EQ(t.rig.host().agw.links.size(), 2u);
}

// A TNC that lost its state while its line was away has no links left: the client is told.
TEST(AgwLinks, ALinkLostWithTheTncLineIsToldToItsClient) {
  LinksRig t;
  t.client->Send(Frame('C', "N0CALL", "ECHO"));
  ASSERT_TRUE(t.Await('C'));
  tncsim::UnplugTnc(t.rig.station.sim, t.rig.station.tnc);
  t.rig.station.dev.Vanish("Input/output error");
  t.rig.station.dev.failOpen = "not there";
  t.Run([&] { return t.rig.host().line.phase == LinePhase::kLost; }, 18 * 5);
  std::string error;
  ASSERT_TRUE(tncsim::ReplugTnc(t.rig.station.sim, t.rig.station.tnc, true, error)) << error;
  t.rig.station.dev.failOpen.clear();
  const std::optional<Got> g = t.Await('d', 18 * 60);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->data, std::string("*** DISCONNECTED From Station ECHO\r") + '\0');
  EXPECT_EQ(t.ClientChannel(), nullptr);
}

// A client's data and connect asked while the TNC's line is lost are not lost with it: once
// the line is back and checked they go.
TEST(AgwLinks, WhatAClientAsksWhileTheLineIsLostWaitsForIt) {
  LinksRig t;
  tncsim::StationConfig second;
  second.call = "ECHO2";
  tncsim::AddStation(t.rig.station.sim, second);
  t.client->Send(Frame('C', "N0CALL", "ECHO"));
  ASSERT_TRUE(t.Await('C'));
  tncsim::UnplugTnc(t.rig.station.sim, t.rig.station.tnc);
  t.rig.station.dev.Vanish("Input/output error");
  t.rig.station.dev.failOpen = "not there";
  t.Run([&] { return t.rig.host().line.phase == LinePhase::kLost; }, 18 * 5);
  t.client->Send(Frame('D', "N0CALL", "ECHO", "kept for later\r"));
  t.client->Send(Frame('C', "N0CALL", "ECHO2"));
  t.Run([] { return false; }, 18 * 10);
  std::string error;
  ASSERT_TRUE(tncsim::ReplugTnc(t.rig.station.sim, t.rig.station.tnc, false, error)) << error;
  t.rig.station.dev.failOpen.clear();
  bool echoed = false, connected = false;
  t.Run(
      [&] {
        t.client->Read(1);
        while (std::optional<Got> g = t.client->Take()) {
          echoed = echoed || (g->kind == 'D' && g->data == "kept for later\r");
          connected = connected || (g->kind == 'C' && g->from == "ECHO2");
        }
        return echoed && connected;
      },
      18 * 60);
  EXPECT_TRUE(echoed);
  EXPECT_TRUE(connected);
}

// 'Y' counts a link's frames out; a 'd' waits for them, so the last data is not cut off.
TEST(AgwLinks, FramesOutAreCountedAndADisconnectWaitsForThem) {
  LinksRig t;
  tncsim::StationConfig quiet;
  quiet.call = "QUIET";
  quiet.kind = tncsim::StationKind::Quiet;
  tncsim::AddStation(t.rig.station.sim, quiet);
  t.client->Send(Frame('C', "N0CALL", "QUIET"));
  ASSERT_TRUE(t.Await('C'));

  std::string first(1000, 'a');
  t.client->Send(Frame('D', "N0CALL", "QUIET", first));
  const std::uint32_t out = Count(t.Ask(Frame('Y', "N0CALL", "QUIET"), 'Y'));
  const int length = t.rig.host().config.PacketLen1;
  EXPECT_EQ(out, static_cast<std::uint32_t>((1000 + length - 1) / length));
  EXPECT_EQ(Count(t.Ask(Frame('y'), 'y')), out);
  EXPECT_EQ(Count(t.Ask(Frame('Y', "N0CALL", "NOBODY"), 'Y')), 0u);
  // Once the air has taken them the count comes back to 0.
  std::uint32_t left = out;
  for (int i = 0; i < 60 && left != 0; ++i) {
    t.Run([] { return false; }, 18);
    left = Count(t.Ask(Frame('Y', "N0CALL", "QUIET"), 'Y'));
  }
  EXPECT_EQ(left, 0u);

  // More than the TNC takes at once, and the disconnect at once behind it.
  std::string second;
  for (int i = 0; second.size() < 6000; ++i)
    second += "line " + std::to_string(i) + "\r";
  t.client->Send(Frame('D', "N0CALL", "QUIET", second) + Frame('d', "N0CALL", "QUIET"));
  const std::optional<Got> g = t.Await('d', 18 * 240);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->data, std::string("*** DISCONNECTED From Station QUIET\r") + '\0');
  const std::string heard = tncsim::RunControlCommand(t.rig.station.sim, "received-by QUIET");
  // Every byte of both, in order: nothing cut off by the disconnect.
  std::string escaped = first;
  for (char ch : second)
    escaped += ch == '\r' ? std::string("\\r") : std::string(1, ch);
  EXPECT_EQ(heard, escaped + "\nOK\n");
}

}  // namespace
}  // namespace vh::test
