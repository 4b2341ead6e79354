// Connecting and disconnecting from the keyboard, on a station wired to the simulated TNC.
#include "host/commands/connect.h"

#include <gtest/gtest.h>

#include "host/channels/switch_channel.h"
#include "host/screen/screen_layout.h"
#include "tests/support/station_rig.h"

namespace vh {
namespace {

using test::StationRig;

Config ConnectConfig() {
  Config cfg = test::StationTestConfig();
  cfg.MaxUsers1 = 3;
  cfg.MaxUsers2 = 2;
  cfg.TwoPorts = -1;  // Channels 1-5, monitor 6, HF 7
  return cfg;
}

struct ConnectRig : StationRig {
  ConnectRig() : StationRig(ConnectConfig()) {
    tncsim::StationConfig echo;
    echo.call = "ECHO";
    tncsim::AddStation(sim, echo);
    Open();
    SetUpScreen(host);
  }
  void Busy(int channel, int port, int stream) {
    Channel& c = host.channels.channels[channel];
    c.status = kChannelConnected;
    c.portByte = std::to_string(port);
    c.streamByte = std::string(1, static_cast<char>('A' + stream - 1));
    c.statusText = "*** CONNECTED TO K1ABC [via relay]";
    host.channels.channelMap[stream][port] = channel;
  }
  std::vector<std::string> FramesAfter(std::size_t n) {
    Run(5);
    std::vector<std::string> all = FramesToTnc();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(n, all.size())),
                                    all.end());
  }
};

TEST(ConnectOnPortTest, ChannelAndStreamChoice) {
  struct Case {
    const char* what;
    int current;
    std::vector<std::array<int, 3>> busy;  // channel, port, stream
    int wantChannel;
    std::string wantFrame;  // "" when nothing is sent
    const char* notice;
  };
  const Case cases[] = {
      {"the shown Channel when it is free", 2, {}, 2, "C1CConnect W1AW", nullptr},
      {"else the highest free one", 2, {{2, 1, 3}}, 5, "C1BConnect W1AW", nullptr},
      {"from the command channel, the highest free one", 0, {}, 5, "C1CConnect W1AW", nullptr},
      {"streams are taken from the top", 1, {{2, 1, 3}, {3, 1, 2}}, 1, "C1AConnect W1AW", nullptr},
      {"no free stream",
       1,
       {{2, 1, 3}, {3, 1, 2}, {4, 1, 1}},
       1,
       "",
       "Can't connect: No more free STREAMS for this port"},
      {"no free Channel",
       1,
       {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 2, 1}, {5, 2, 2}},
       1,
       "",
       "Can't connect, all channels are in use."},
  };
  for (const Case& c : cases) {
    ConnectRig rig;
    for (const auto& b : c.busy)
      rig.Busy(b[0], b[1], b[2]);
    rig.host.link.currentChannel = c.current;
    if (!c.wantFrame.empty()) {
      rig.input.Text("c w1aw");  // typed with the TNC's own abbreviation, in lower case
      rig.input.Key(13);
    }
    const std::size_t before = rig.FramesToTnc().size();
    ConnectOnPort(rig.host, 1, "");
    // Until the TNC answers the command, the connect is pending on the chosen Channel.
    EXPECT_EQ(rig.host.link.pendingConnect.channel, c.wantFrame.empty() ? -1 : c.wantChannel)
        << c.what;
    std::vector<std::string> sent;
    for (const std::string& f : rig.FramesAfter(before)) {
      if (f.find("Connect") != std::string::npos) sent.push_back(f);
    }
    EXPECT_EQ(rig.host.link.currentChannel, c.wantChannel) << c.what;
    if (c.wantFrame.empty()) {
      EXPECT_TRUE(sent.empty()) << c.what;
      EXPECT_GT(rig.screen.Showing(c.notice), 0) << c.what;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].substr(0, 3) + sent[0].substr(4), c.wantFrame) << c.what;
    const Channel& ch = rig.host.channels.channels[c.wantChannel];
    EXPECT_EQ(ch.status, kChannelConnecting) << c.what;
    EXPECT_EQ(ch.statusText, "CONNECTING TO W1AW") << c.what;
  }
}

TEST(ConnectOnPortTest, AQuickConnectEntryGoesOutAsStored) {
  ConnectRig rig;
  rig.host.quickConnect.entries = {"", "w1aw", "k2xyz-3 v relay"};
  rig.host.link.currentChannel = 1;
  rig.input.Key(-80);  // Down to the second entry
  rig.input.Key(13);
  QuickConnect(rig.host, 1);
  const std::vector<std::string> frames = rig.FramesAfter(0);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), "C1C Connect k2xyz-3 v relay");
}

TEST(ConnectOnPortTest, WithoutAQuickConnectFileNothingIsSent) {
  ConnectRig rig;
  QuickConnect(rig.host, 2);
  EXPECT_GT(rig.screen.Showing("No Quick-Connect file loaded"), 0);
  EXPECT_TRUE(rig.FramesAfter(0).empty());
}

TEST(ConnectOnPortTest, AConnectToTheEchoStationCompletes) {
  ConnectRig rig;
  rig.host.link.currentChannel = 1;
  ConnectOnPort(rig.host, 1, "ECHO");
  const Channel& c = rig.host.channels.channels[1];
  ASSERT_TRUE(rig.RunUntil([&] { return c.status == kChannelConnected; }, 200));
  EXPECT_EQ(c.statusText, "*** CONNECTED TO ECHO");
  EXPECT_EQ(c.streamByte, "C");
}

TEST(ConnectOnPortTest, ARefusedConnectFreesItsChannelAndShowsTheAnswerOnIt) {
  // From the command channel the connect switches to a new Channel first, whose select frame
  // is answered on the command channel; only the answer on the connect's stream settles it.
  for (int current : {0, 2}) {
    SCOPED_TRACE(current);
    ConnectRig rig;
    rig.host.link.currentChannel = current;
    ConnectOnPort(rig.host, 1, "!!BAD");
    const int channel = rig.host.link.currentChannel;
    ASSERT_GE(channel, 1);
    const Channel& c = rig.host.channels.channels[channel];
    ASSERT_TRUE(rig.RunUntil([&] { return c.status == kChannelFree; }, 200));
    EXPECT_EQ(c.statusText, "");
    EXPECT_EQ(rig.host.link.pendingConnect.channel, -1);
    EXPECT_EQ(ScrollbackLine(c.scrollback, 1), "INVALID CALLSIGN");
    std::string shown;
    for (int row = 1; row <= rig.screen.grid.rows; ++row)
      shown += RowText(rig.screen.grid, row) + "\n";
    EXPECT_NE(shown.find("INVALID CALLSIGN"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("CONNECTING TO"), std::string::npos) << shown;
  }
}

TEST(CallHfLinkTest, PactorStandbyCallsThePactorLink) {
  ConnectRig rig;
  rig.host.link.hfState = 14;
  rig.host.callExchange = "W1AW DE N0CALL";
  rig.input.Key(13);  // the preset call
  ConnectOnPort(rig.host, 2, "");
  const std::vector<std::string> frames = rig.FramesAfter(0);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[frames.size() - 2], "X");
  EXPECT_EQ(frames.back(), "C20 PACTOR W1AW");
  EXPECT_EQ(rig.host.link.hfState, 13);
  EXPECT_TRUE(rig.host.link.hfLink);
  EXPECT_TRUE(rig.host.transmit.hfKeyboard);
  EXPECT_EQ(rig.host.link.keyboardChannel, 7);
  EXPECT_EQ(rig.host.channels.channels[7].status, kChannelConnecting);
}

TEST(CallHfLinkTest, InKeyboardModesWithoutLinksF2IsAPacketConnect) {
  for (int state : {1, 2, 3, 9}) {
    ConnectRig rig;
    rig.host.link.hfState = state;
    rig.host.link.currentChannel = 1;
    ConnectOnPort(rig.host, 2, "K1ABC");
    const std::vector<std::string> frames = rig.FramesAfter(0);
    ASSERT_FALSE(frames.empty()) << state;
    EXPECT_EQ(frames.back(), "C2B Connect K1ABC") << state;
  }
}

TEST(DisconnectCurrentTest, AsksFirstAndSendsTheDisconnect) {
  ConnectRig rig;
  DisconnectCurrent(rig.host);  // the command channel is never connected
  EXPECT_GT(rig.screen.Showing(" This channel is not connected"), 0);

  rig.Busy(2, 1, 2);
  rig.host.link.currentChannel = 2;
  rig.input.Key(9);  // Tab to "Don't"
  rig.input.Key(13);
  DisconnectCurrent(rig.host);
  EXPECT_TRUE(rig.FramesAfter(0).empty());

  rig.input.KeyAt(rig.clock.Ticks() + 5, 13);  // "OK"
  DisconnectCurrent(rig.host);
  EXPECT_GT(rig.screen.Showing("Port:1"), 0);
  EXPECT_GT(rig.screen.Showing("*** CONNECTED TO K1ABC"), 0);
  EXPECT_EQ(rig.screen.Showing("[via relay]"), 0);  // the path is cut from the question
  const std::vector<std::string> frames = rig.FramesAfter(0);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), "C1B Disconnect");
  EXPECT_EQ(rig.host.channels.channels[2].status, kChannelConnected);  // until the TNC says so
}

}  // namespace
}  // namespace vh
