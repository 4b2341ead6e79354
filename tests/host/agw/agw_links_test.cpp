// A client's links through the whole station: the client on a loopback socket, host's main
// loop in virtual time, and the simulated TNC with its stations on the air.
#include "host/agw/agw_links.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "host/agw/agw_server.h"
#include "host/core/main_loop.h"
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

}  // namespace
}  // namespace vh::test
