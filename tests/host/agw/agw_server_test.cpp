// The AGW server against clients on real loopback sockets, in one thread: the test packs and
// reads the 36-byte headers itself, from the protocol's layout, so the server's own codec is not
// the only judge of its bytes.
#include "host/agw/agw_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/config.h"
#include "host/agw/agw_window.h"
#include "host/core/host.h"
#include "host/link/process_frame.h"
#include "platform/sys/clock.h"
#include "tests/host/agw/agw_test_client.h"
#include "tests/support/free_port.h"
#include "tests/support/memory_screen.h"
#include "tests/support/scripted_input.h"

namespace vh {
namespace {

using test::AgwTestClient;
using test::Frame;
using test::FreePort;
using test::Got;
using test::Le32;
using test::MarkReadySockets;
using test::MemoryScreen;
using test::ScriptedInput;

struct AgwRig {
  LinuxClock clock;
  MemoryScreen screen;
  ScriptedInput input;
  Platform platform;
  Host host{.config = Config{}, .platform = platform};
  int port = FreePort();

  AgwRig() {
    platform.clock = &clock;
    platform.screen = &screen;
    AttachInput(platform, input);
    SetConfigDefaults(host.config);
    host.config.MessageDelay = 0;
    SetFieldText(host.config.StationId, "DE n0host");
    host.agw.spec = std::to_string(port);
  }
  ~AgwRig() {
    StopAgwServer(host);
    DetachInput(platform);
  }
  // What the main loop does for the server: a wait that marks the ready sockets, then a pass.
  void Pump(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
      MarkReadySockets(platform);
      ServeAgwClients(host);
    }
  }
};

// A client of the rig's server.
struct Client : AgwTestClient {
  explicit Client(AgwRig& rig) : AgwTestClient(rig.port, [&rig] { rig.Pump(1); }) {}
};

TEST(AgwListen, AddressesAndPorts) {
  const struct {
    const char* spec;
    bool ok;
    const char* address;
    int port;
  } cases[] = {
      {"8000", true, "127.0.0.1", 8000},
      {"0.0.0.0:8001", true, "0.0.0.0", 8001},
      {"[::1]:8002", true, "::1", 8002},
      {"", false, "", 0},
      {"80x", false, "", 0},
      {"70000", false, "", 0},
      {"shack:8000", false, "", 0},
      {"[::1]8000", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {"0", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    AgwListenAddress where;
    std::string error;
    EXPECT_EQ(ParseAgwListen(c.spec, where, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(where.address, c.address);
    EXPECT_EQ(where.port, c.port);
  }
}

TEST(AgwServer, APortInUseIsReportedOnceAndTheRunGoesOn) {
  AgwRig rig;
  AgwRig first;
  first.port = rig.port;
  first.host.agw.spec = rig.host.agw.spec;
  StartAgwServer(first.host);
  ASSERT_GE(first.host.agw.fd, 0);
  rig.host.config.MessageDelay = 1;  // the notice waits, so it is drawn
  StartAgwServer(rig.host);
  EXPECT_LT(rig.host.agw.fd, 0);
  EXPECT_TRUE(AgwStatusText(rig.host).empty());
  bool named = false;
  for (int row = 1; row <= rig.screen.lastForced.rows; ++row) {
    named = named || RowText(rig.screen.lastForced, row, 1, 80)
                             .find("Cannot listen on 127.0.0.1:" + std::to_string(rig.port)) !=
                         std::string::npos;
  }
  EXPECT_TRUE(named);
}

TEST(AgwServer, AnswersEachKindAsAPacketEngineDoes) {
  AgwRig rig;
  StartAgwServer(rig.host);
  ASSERT_GE(rig.host.agw.fd, 0);
  Client a(rig);

  a.Send(Frame('R'));
  std::optional<Got> g = a.Next();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->kind, 'R');
  EXPECT_EQ(g->data, Le32(2005) + Le32(127));

  // A two-port TNC with its HF port in packet: two ports; in an HF mode only the first.
  rig.host.config.TwoPorts = -1;
  rig.host.link.hfState = 0;
  a.Send(Frame('G'));
  g = a.Next();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->kind, 'G');
  EXPECT_EQ(g->data.substr(0, 2), "2;");
  EXPECT_EQ(g->data.back(), '\0');
  EXPECT_EQ(std::count(g->data.begin(), g->data.end(), ';'), 3);
  rig.host.link.hfState = 1;
  a.Send(Frame('G'));
  g = a.Next();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->data.substr(0, 2), "1;");
  EXPECT_EQ(std::count(g->data.begin(), g->data.end(), ';'), 2);

  a.Send(Frame('g'));
  g = a.Next();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->kind, 'g');
  EXPECT_EQ(g->data.size(), 12u);

  // Kinds that get no answer never cost the client its connection.
  a.Send(Frame('H') + Frame('P', "N0HOST", "", std::string(510, 'p')) + Frame('Z') + Frame('R'));
  g = a.Next();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->kind, 'R');
  EXPECT_FALSE(a.Next());
  EXPECT_EQ(rig.host.agw.clients.front().ignored, 3);
}

TEST(AgwServer, ACallIsRegisteredByOneClientAtATime) {
  AgwRig rig;
  StartAgwServer(rig.host);
  Client a(rig);
  Client b(rig);
  const auto registered = [](Client& c, const char* call) {
    c.Send(Frame('X', call));
    const std::optional<Got> g = c.Next();
    EXPECT_TRUE(g && g->kind == 'X' && g->from == call);
    return g && g->data == std::string(1, '\1');
  };
  EXPECT_TRUE(registered(a, "N0HOST"));
  EXPECT_TRUE(registered(a, "N0HOST"));  // again by its holder
  EXPECT_FALSE(registered(b, "N0HOST"));
  EXPECT_FALSE(registered(b, "n0host-0"));  // the same station
  EXPECT_TRUE(registered(b, "N0HOST-1"));
  a.Send(Frame('x', "N0HOST"));
  EXPECT_TRUE(registered(b, "N0HOST"));
}

TEST(AgwServer, HeadersSplitAnywhereOrSentTogetherAreAllRead) {
  AgwRig rig;
  StartAgwServer(rig.host);
  Client a(rig);
  const std::string two = Frame('R') + Frame('g');
  for (char byte : two) {
    a.Send(std::string(1, byte));
    rig.Pump(1);
  }
  a.Send(Frame('R') + Frame('R') + Frame('R'));
  std::string kinds;
  while (std::optional<Got> g = a.Next())
    kinds += g->kind;
  EXPECT_EQ(kinds, "RgRRR");
}

TEST(AgwServer, AClientThatSendsWithoutPauseIsReadAPieceAPass) {
  AgwRig rig;
  StartAgwServer(rig.host);
  Client a(rig);
  // 100 login frames of 1 KiB, sent at once: more than one pass reads of a client.
  std::string flood;
  for (int i = 0; i < 100; ++i)
    flood += Frame('P', "N0HOST", "", std::string(1024, 'p'));
  a.Send(flood);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // all of it in the kernel
  rig.Pump(1);
  const long afterOnePass = rig.host.agw.clients.front().ignored;
  EXPECT_GT(afterOnePass, 0);
  EXPECT_LT(afterOnePass, 100);
  rig.Pump(10);
  EXPECT_EQ(rig.host.agw.clients.front().ignored, 100);
}

TEST(AgwServer, ClientsPastTheBoundsAreClosed) {
  AgwRig rig;
  StartAgwServer(rig.host);
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < kAgwMostClients; ++i)
    clients.push_back(std::make_unique<Client>(rig));
  EXPECT_EQ(AgwStatusText(rig.host), "A16");
  Client extra(rig);
  EXPECT_TRUE(extra.Closed());
  EXPECT_EQ(rig.host.agw.refusedClients, 1);

  // A length the frame reader does not take.
  clients.front()->Send(Frame('D', "N0HOST", "K1ABC", "", 0, 70000));
  EXPECT_TRUE(clients.front()->Closed());
  EXPECT_EQ(AgwStatusText(rig.host), "A15");
  // One that never reads what it asked for: dropped past 1 MiB of it.
  Client& lazy = *clients.back();
  lazy.Send(Frame('m'));
  rig.Pump();
  ReceivedFrame monitored{'M', '1', '0', 1, 0, "KB1MON>CQ <UI>:\r" + std::string(200, 'x')};
  for (int i = 0; i < 20000 && rig.host.agw.clients.size() == 15; ++i)
    AgwFrameReceived(rig.host, monitored, 0);
  EXPECT_EQ(AgwStatusText(rig.host), "A14");
  bool logged = false;
  for (const std::string& event : rig.host.agw.log)
    logged = logged || event.find("more than 1 MiB") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(AgwServer, MonitoredPacketsGoToTheClientsThatAskedForThem) {
  AgwRig rig;
  StartAgwServer(rig.host);
  Client text(rig);
  Client raw(rig);
  Client neither(rig);
  text.Send(Frame('m'));
  raw.Send(Frame('k'));
  rig.Pump();
  AgwFrameReceived(rig.host, ReceivedFrame{'M', '1', '0', 1, 0, "KB1MON>CQ <UI>:\rhello"}, 0);

  std::optional<Got> g = text.Next();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->kind, 'U');
  EXPECT_EQ(g->port, 0);
  EXPECT_EQ(g->from, "KB1MON");
  EXPECT_EQ(g->to, "CQ");
  EXPECT_EQ(g->data.rfind(" 1:Fm KB1MON To CQ <UI pid=F0 Len=5 >[", 0), 0u) << g->data;
  EXPECT_NE(g->data.find("]\rhello"), std::string::npos) << g->data;

  g = raw.Next();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->kind, 'K');
  // The leading 0, then CQ and KB1MON shifted left one bit, control 0x03, PID 0xF0, the text.
  const std::string cq = {
      static_cast<char>('C' << 1), static_cast<char>('Q' << 1), 0x40, 0x40, 0x40, 0x40};
  ASSERT_GE(g->data.size(), 1u + 14 + 2);
  EXPECT_EQ(g->data[0], '\0');
  EXPECT_EQ(g->data.substr(1, 6), cq);
  EXPECT_EQ(g->data.substr(15, 2), std::string("\x03\xF0", 2));
  EXPECT_EQ(g->data.substr(17), "hello");
  EXPECT_FALSE(neither.Next());
  EXPECT_FALSE(text.Next());  // text only: no raw frame
}

TEST(AgwWindow, ListsTheAddressTheClientsAndTheEvents) {
  AgwRig rig;
  EXPECT_EQ(AgwWindowLines(rig.host).front().rfind("The AGW server is off", 0), 0u);
  StartAgwServer(rig.host);
  Client a(rig);
  { Client gone(rig); }
  rig.Pump();
  a.Send(Frame('X', "N0HOST") + Frame('m'));
  ASSERT_TRUE(a.Next());
  const std::vector<std::string> lines = AgwWindowLines(rig.host);
  const auto has = [&lines](const std::string& text) {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("Listening on 127.0.0.1:" + std::to_string(rig.port)));
  EXPECT_TRUE(has("Own call N0HOST, 1 of 16 clients"));
  EXPECT_TRUE(has("calls N0HOST  monitor"));
  EXPECT_TRUE(has("dropped: it closed the connection"));
  EXPECT_TRUE(has("registered N0HOST"));
}

}  // namespace
}  // namespace vh
