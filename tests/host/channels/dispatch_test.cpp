// Received frames in one process: a station on an in-process simulated TNC, in virtual time,
// with the screen laid out as the program lays it out.
#include "host/channels/dispatch.h"

#include <gtest/gtest.h>

#include "host/channels/connections_list.h"
#include "host/channels/switch_channel.h"
#include "host/link/frames.h"
#include "host/screen/screen_layout.h"
#include "platform/input/keys.h"
#include "platform/screen/screen.h"
#include "tests/support/station_rig.h"
#include "tools/tncsim/control.h"

namespace vh {
namespace {

using test::StationRig;

Config DispatchConfig() {
  Config cfg = test::StationTestConfig();
  cfg.MaxUsers1 = 3;
  cfg.MaxUsers2 = 3;
  cfg.TwoPorts = -1;  // N = 6: Channels 1-6, monitor 7, HF 8
  cfg.NewDataBar = 1;
  cfg.MonitorWindowLines = 6;
  return cfg;
}

struct DispatchRig : StationRig {
  DispatchRig() : StationRig(DispatchConfig()) {
    tncsim::StationConfig echo;
    echo.call = "ECHO";
    tncsim::AddStation(sim, echo);
    Open();
    SetUpScreen(host);
  }
  // The TNC sends a frame of its own.
  void TncSends(const std::string& command) {
    std::string answer = tncsim::RunControlCommand(sim, "frame 1 " + command);
    ASSERT_NE(answer.find("OK"), std::string::npos) << answer;
  }
  void Bind(int channel, char port, char stream) {
    Channel& c = host.channels.channels[channel];
    c.status = kChannelConnected;
    c.portByte = std::string(1, port);
    c.streamByte = std::string(1, stream);
    c.statusText = "*** CONNECTED TO K" + std::to_string(channel) + "XX";
    host.channels.channelMap[stream - 'A' + 1][port - '0'] = channel;
  }
  bool FrameToTnc(const std::string& frame) {
    for (const std::string& f : FramesToTnc()) {
      if (f == frame) return true;
    }
    return false;
  }
};

TEST(DispatchConnect, AnIncomingConnectTakesTheFirstFreeChannel) {
  DispatchRig rig;
  rig.Bind(1, '1', 'A');
  rig.Bind(2, '2', 'A');
  rig.TncSends("S 1 B *** CONNECTED to w1aw-5 [via relay]");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.host.channels.channels[3].status == 2; }, 40));
  const Channel& c = rig.host.channels.channels[3];
  EXPECT_EQ(c.portByte, "1");
  EXPECT_EQ(c.streamByte, "B");
  EXPECT_EQ(c.statusText, "*** CONNECTED TO W1AW-5 ");  // upper-cased, cut before the "["
  EXPECT_EQ(LookupChannel(rig.host.channels, 2, 1), 3);
  rig.Run(10);
  EXPECT_TRUE(rig.FrameToTnc("D1B"));  // the empty data frame that answers the connect
  EXPECT_GT(rig.screen.Showing("Port:1  Stream:B on Channel: 3"), 0);
}

TEST(DispatchConnect, WithEveryChannelBusyTheOperatorIsTold) {
  DispatchRig rig;
  for (int c = 1; c <= 6; ++c)
    rig.Bind(c, c <= 3 ? '1' : '2', static_cast<char>('A' + c));
  rig.input.KeyAt(rig.clock.Ticks() + 20, 13);  // the box waits until Enter closes it
  rig.TncSends("S 1 Z *** CONNECTED to K9ZZZ");
  rig.Run(40);
  EXPECT_GT(rig.screen.Showing("Out of Channels, see manual."), 0);
  EXPECT_EQ(LookupChannel(rig.host.channels, 26, 1), 0);
  EXPECT_EQ(rig.input.Left(), 0u);
}

TEST(DispatchConnect, AConnectAnsweredWithAnErrorFreesItsChannel) {
  DispatchRig rig;
  Channel& c = rig.host.channels.channels[2];
  c.status = kChannelConnecting;
  c.portByte = "1";
  c.streamByte = "B";
  c.statusText = "CONNECTING TO NOWHERE";
  rig.host.channels.channelMap[2][1] = 2;
  rig.host.link.pendingConnect = {2, 1, 2};
  rig.TncSends("C 1 B INVALID CALLSIGN");
  ASSERT_TRUE(rig.RunUntil([&] { return c.status == kChannelFree; }, 40));
  EXPECT_EQ(c.statusText, "");
  EXPECT_EQ(c.portByte, "");
  EXPECT_EQ(c.streamByte, "0");
  EXPECT_EQ(LookupChannel(rig.host.channels, 2, 1), 0);
  EXPECT_EQ(rig.host.link.pendingConnect.channel, -1);
}

TEST(DispatchConnect, ARealConnectToTheEchoStation) {
  DispatchRig rig;
  // What the connect command does: reserve Channel 1 and ask the TNC on stream A.
  Channel& c = rig.host.channels.channels[1];
  c.status = kChannelConnecting;
  c.portByte = "1";
  c.streamByte = "A";
  rig.host.channels.channelMap[1][1] = 1;
  rig.host.link.pendingConnect = {1, 1, 1};
  SwitchChannel(rig.host, 1);
  SendFrame(rig.host, std::string{kFend, 'C', '1', 'A'} + "C ECHO" + kFend);
  ASSERT_TRUE(rig.RunUntil([&] { return c.status == kChannelConnected; }, 200));
  EXPECT_EQ(c.statusText, "*** CONNECTED TO ECHO");
  EXPECT_EQ(rig.host.link.pendingConnect.channel, -1);  // the empty answer cleared it

  SendChannelData(rig.host, 1, "hello there\r");
  auto echoed = [&] {
    for (int i = 1; i <= c.scrollback.lineCounter; ++i) {
      if (ScrollbackLine(c.scrollback, i) == "hello there") return true;
    }
    return false;
  };
  ASSERT_TRUE(rig.RunUntil(echoed, 200));
  // Channel 1 is shown: the echo is in the receive window too.
  bool shown = false;
  for (int row = rig.host.screen.layout.receiveTop; row <= rig.host.screen.layout.receiveBottom;
       ++row) {
    shown |= rig.Row(row).find("hello there") != std::string::npos;
  }
  EXPECT_TRUE(shown);

  rig.TncSends("S 1 A *** DISCONNECTED");
  ASSERT_TRUE(rig.RunUntil([&] { return c.status == kChannelFree; }, 40));
  EXPECT_EQ(LookupChannel(rig.host.channels, 1, 1), 0);
}

TEST(DispatchData, DataForAChannelNotShownMarksTheActivityLine) {
  DispatchRig rig;
  rig.Bind(1, '1', 'A');
  rig.Bind(4, '2', 'D');
  SwitchChannel(rig.host, 1);
  const ScreenLayout& l = rig.host.screen.layout;
  std::vector<std::string> before;
  for (int row = l.receiveTop; row <= l.receiveBottom; ++row)
    before.push_back(rig.Row(row));
  rig.TncSends("D 2 D text for four\\r");
  ASSERT_TRUE(
      rig.RunUntil([&] { return rig.host.channels.channels[4].scrollback.lineCounter == 2; }, 40));
  EXPECT_EQ(ScrollbackLine(rig.host.channels.channels[4].scrollback, 1), "text for four");
  std::vector<std::string> after;
  for (int row = l.receiveTop; row <= l.receiveBottom; ++row)
    after.push_back(rig.Row(row));
  EXPECT_EQ(after, before);
  EXPECT_EQ(rig.Row(l.activityRow, 5, 5), "4");
  EXPECT_EQ(rig.Row(l.statusLine1, 66, 73), "Data: 4 ");
  EXPECT_EQ(ReadCell(rig.screen.grid, l.statusLine1, 66).attr, 79);
  // Showing the Channel blanks its cell again.
  SwitchChannel(rig.host, 4);
  EXPECT_EQ(rig.Row(l.activityRow, 5, 5), " ");
}

TEST(DispatchMonitor, MonitoredFramesTakeTheirPortsColours) {
  DispatchRig rig;
  rig.TncSends("M 1 0 K1ABC>CQ: hello");
  rig.TncSends("M 2 0 K2DEF>CQ: there");
  ASSERT_TRUE(
      rig.RunUntil([&] { return rig.host.channels.channels[7].scrollback.lineCounter == 3; }, 40));
  const ScreenLayout& l = rig.host.screen.layout;
  int row1 = 0, row2 = 0;
  for (int row = l.monitorTop; row <= l.monitorBottom; ++row) {
    if (rig.Row(row).starts_with("(P1) K1ABC>CQ: hello")) row1 = row;
    if (rig.Row(row).starts_with("(P2) K2DEF>CQ: there")) row2 = row;
  }
  ASSERT_NE(row1, 0);
  ASSERT_NE(row2, 0);
  EXPECT_EQ(ReadCell(rig.screen.grid, row1, 1).attr, 62);  // low byte of 16190
  EXPECT_EQ(ReadCell(rig.screen.grid, row2, 1).attr, 63);  // high byte
  EXPECT_EQ(ScrollbackLine(rig.host.channels.channels[7].scrollback, 1), "(P1) K1ABC>CQ: hello");
}

TEST(DispatchReset, AnEmptyStatusFrameFreesEveryChannel) {
  DispatchRig rig;
  rig.Bind(1, '1', 'A');
  rig.Bind(5, '2', 'B');
  SwitchChannel(rig.host, 5);
  rig.TncSends("S 1 0");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.host.channels.channels[1].status == 0; }, 40));
  rig.Run(30);
  for (int c = 1; c <= 6; ++c)
    EXPECT_EQ(rig.host.channels.channels[c].status, 0) << c;
  EXPECT_EQ(LookupChannel(rig.host.channels, 1, 1), 0);
  EXPECT_EQ(LookupChannel(rig.host.channels, 0, 2), 8);  // the HF channel stays bound
  EXPECT_EQ(rig.host.link.currentChannel, 0);
  EXPECT_GT(rig.screen.Showing("RESET - All Channels Disconnected"), 0);
  EXPECT_TRUE(rig.FrameToTnc("C10"));
}

TEST(SwitchChannelTest, NextAndPreviousWrapOverTheConnectionChannels) {
  DispatchRig rig;
  rig.Bind(2, '1', 'B');
  struct Step {
    int n;
    int want;
  };
  // From 0: previous is N (6), next of N is 0; the monitor (7) and HF (8) only by number.
  // From the HF channel the step back lands on (N + 8) mod (N + 1), the command channel; a
  // number that names no Channel changes nothing.
  for (Step s : {Step{-1, 6}, Step{100, 0}, Step{100, 1}, Step{8, 8}, Step{-1, 0}, Step{99, 0}}) {
    SwitchChannel(rig.host, s.n);
    EXPECT_EQ(rig.host.link.currentChannel, s.want) << "after " << s.n;
  }
  rig.Run(5);
  SwitchChannel(rig.host, 2);
  rig.Run(5);
  const std::vector<std::string> frames = rig.FramesToTnc();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.back(), "C1B");     // the select frame of a bound Channel
  EXPECT_TRUE(rig.FrameToTnc("C20"));  // Channel 0 selects both ports
}

TEST(SwitchChannelTest, TheTransmitLineStaysWithItsChannel) {
  DispatchRig rig;
  rig.host.transmit.line = "typed on zero";
  SwitchChannel(rig.host, 1);
  EXPECT_EQ(rig.host.transmit.line, "");
  rig.host.transmit.line = "typed on one";
  SwitchChannel(rig.host, 0);
  EXPECT_EQ(rig.host.transmit.line, "typed on zero");
  EXPECT_EQ(rig.host.transmit.pendingKey, kKeyRedraw);
}

TEST(SwitchChannelTest, TheReceiveWindowIsRedrawnFromTheScrollback) {
  DispatchRig rig;
  rig.Bind(1, '1', 'A');
  for (int i = 1; i <= 40; ++i) {
    StoreScrollback(rig.host, 1, "line " + std::to_string(i) + "\r\n");
  }
  SwitchChannel(rig.host, 1);
  const ScreenLayout& l = rig.host.screen.layout;
  // The newest lines end at the bottom, above the line being filled.
  EXPECT_EQ(rig.Row(l.receiveBottom - 1).substr(0, 7), "line 40");
  EXPECT_EQ(rig.Row(l.receiveTop).substr(0, 4), "line");
}

TEST(ConnectionsList, EntriesNameThePartnerOrNotConnected) {
  DispatchRig rig;
  rig.Bind(2, '1', 'B');
  const std::vector<std::string> e = ConnectionsListEntries(rig.host);
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0], " 1  Not Con." + std::string(33, ' '));
  EXPECT_EQ(e[1].substr(0, 8), " 2  K2XX");
  EXPECT_EQ(e[1].size(), 45u);
  rig.input.Key(-80);  // Down to Channel 2
  rig.input.Key(13);
  ShowConnectionsList(rig.host);
  EXPECT_EQ(rig.host.link.currentChannel, 2);
}

TEST(ConnectionsList, StartsOnTheCurrentChannelAndEscapeLeavesIt) {
  // 6 Channels fit the choice box; 26 do not fit 25 rows and scroll in the list box.
  for (int perPort : {3, 13}) {
    struct Case {
      const char* what;
      std::vector<int> keys;
      int after;
    };
    const std::vector<Case> cases = {
        {"Esc", {kKeyEscape}, 3},
        {"Enter", {kKeyEnter}, 3},
        {"Down, Enter", {kKeyDown, kKeyEnter}, 4},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(perPort) + " per port, " + c.what);
      Config cfg = DispatchConfig();
      cfg.MaxUsers1 = static_cast<std::int16_t>(perPort);
      cfg.MaxUsers2 = static_cast<std::int16_t>(perPort);
      cfg.ScreenLines = 25;
      StationRig rig(cfg);
      rig.Open();
      SetUpScreen(rig.host);
      SwitchChannel(rig.host, 3);
      for (int key : c.keys)
        rig.input.Key(key);
      ShowConnectionsList(rig.host);
      EXPECT_EQ(rig.host.link.currentChannel, c.after);
      EXPECT_EQ(rig.input.Left(), 0);
    }
  }
}

TEST(DispatchHf, DirectionFramesMoveTheHfState) {
  struct Case {
    int before;
    const char* frame;
    int after;
  };
  const Case cases[] = {
      {6, "I 2 1", 7},   {7, "I 2 0", 8},   {14, "I 2 1", 13}, {13, "I 2 0", 12},
      {15, "I 2 1", 15}, {19, "I 2 0", 17}, {17, "I 2 1", 18}, {6, "I 1 1", 6},  // port 1: ignored
  };
  for (const Case& c : cases) {
    DispatchRig rig;
    rig.host.link.hfState = c.before;
    rig.TncSends(c.frame);
    rig.Run(10);
    EXPECT_EQ(rig.host.link.hfState, c.after) << c.before << " " << c.frame;
  }
}

TEST(DispatchHf, LinkReportsOnTheHfPort) {
  DispatchRig rig;
  const int hf = HfChannel(rig.host.channels);
  rig.host.link.hfState = 14;  // PACTOR standby
  rig.TncSends("S 2 0 <LINKED TO W1AW>");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.host.link.hfLink; }, 40));
  EXPECT_EQ(rig.host.link.hfLinkText, "<LINKED TO W1AW>");
  EXPECT_EQ(rig.host.channels.channels[hf].status, kChannelConnected);
  EXPECT_EQ(rig.host.callExchange, "W1AW DE N0CALL");
  rig.Run(40);

  const std::size_t snapshots = rig.screen.snapshots.size();
  rig.TncSends("S 2 0 <TOR STANDBY>");
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.host.link.hfLink; }, 40));
  rig.Run(40);
  EXPECT_EQ(rig.host.link.hfState, 14);
  EXPECT_EQ(rig.host.link.hfLinkText, "");
  EXPECT_EQ(rig.host.channels.channels[hf].status, kChannelFree);
  for (std::size_t i = snapshots; i < rig.screen.snapshots.size(); ++i) {
    EXPECT_EQ(rig.screen.snapshots[i].find("STATUS MESSAGE"), std::string::npos);  // no notice
  }

  rig.host.hf.torStandby = true;
  rig.TncSends("S 2 0 <LINKED TO [K2XYZ] via AMTOR>");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.host.link.hfLink; }, 40));
  EXPECT_EQ(rig.host.callExchange, "K2XYZ DE N0CALL");
  rig.TncSends("S 2 0 <LINK FAILED K2XYZ>");
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.host.link.hfLink; }, 40));
  rig.Run(40);
  EXPECT_EQ(rig.host.link.hfState, 20);  // back to TOR standby
  EXPECT_TRUE(rig.FrameToTnc("?"));      // which mode linked was asked
  EXPECT_GT(rig.screen.Showing("<LINK FAILED K2XYZ>"), 0);
}

TEST(DispatchCommandAnswers, FiguresSpeedsRefusalsAndTrace) {
  DispatchRig rig;
  SwitchChannel(rig.host, 1);
  rig.TncSends("C 1 0 FREE BYTES 4000");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.host.link.freeBytes == 4000; }, 40));
  EXPECT_EQ(ScrollbackLine(rig.host.channels.channels[0].scrollback, 1), "");  // not stored

  rig.TncSends("C 2 0 CWS 20");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.host.link.cwSpeedText == "20"; }, 40));

  rig.host.link.hfState = 1;
  rig.TncSends("C 2 0 Not while connected");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.host.link.hfState == 0; }, 40));
  rig.Run(10);
  EXPECT_TRUE(rig.FrameToTnc("X"));  // back to packet with the TNC

  rig.TncSends("T 1 0 W1AW>K2XYZ");
  rig.Run(60);
  EXPECT_TRUE(rig.FrameToTnc("C10 TRACE OFF"));
  EXPECT_GT(
      rig.screen.Showing("Receiving TRACE packets. TRACE mode not supported, turning it off!"), 0);

  rig.TncSends("E 2 0 CQ CQ");
  rig.Run(10);
  EXPECT_EQ(rig.host.link.echoLine, std::string(75, ' ') + "CQ CQ");
}

}  // namespace
}  // namespace vh
