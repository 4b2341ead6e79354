#include "host/channels/channel_tables.h"

#include <gtest/gtest.h>

namespace vh {
namespace {

Config Configured(int maxUsers1, int maxUsers2, int twoPorts, int scrollback) {
  Config cfg;
  SetConfigDefaults(cfg);
  cfg.MaxUsers1 = static_cast<std::int16_t>(maxUsers1);
  cfg.MaxUsers2 = static_cast<std::int16_t>(maxUsers2);
  cfg.TwoPorts = static_cast<std::int16_t>(twoPorts);
  cfg.ScrollbackLines = static_cast<std::int16_t>(scrollback);
  return cfg;
}

TEST(SizeChannelTablesTest, SizedFromTheUsableConfiguration) {
  struct Case {
    int users1, users2, twoPorts, scrollback;
    int n;
    int lines;
  } cases[] = {
      {10, 5, 0, 100, 10, 100},  // port 2 counts only on a two-port TNC
      {10, 5, -1, 100, 15, 100},  {26, 26, 1, 4999, 52, 4999},
      {40, 40, 1, 10, 52, 25},  // out-of-range fields are held to the limits
      {-3, 0, 0, 30000, 0, 4999},
  };
  for (const Case& c : cases) {
    ChannelTables t;
    SizeChannelTables(t, Configured(c.users1, c.users2, c.twoPorts, c.scrollback));
    EXPECT_EQ(t.connectionCount, c.n);
    EXPECT_EQ(MonitorChannel(t), c.n + 1);
    EXPECT_EQ(HfChannel(t), c.n + 2);
    for (int ch = 0; ch < kChannelSlots; ++ch) {
      const int want = ch <= c.n + 2 ? c.lines : 0;
      ASSERT_EQ(ScrollbackSize(t.channels[ch].scrollback), want) << "channel " << ch;
    }
  }
}

TEST(SizeChannelTablesTest, StartStateOfEveryChannelAndTheMap) {
  ChannelTables t;
  t.channels[3].status = kChannelConnected;  // left from before: a new run starts clean
  t.channels[3].portByte = "1";
  t.channelMap[5][1] = 3;
  SizeChannelTables(t, Configured(4, 0, 0, 50));
  EXPECT_EQ(t.channels[0].portByte, "1");
  for (int ch = 1; ch <= 5; ++ch) {
    EXPECT_EQ(t.channels[ch].status, kChannelFree) << ch;
    EXPECT_EQ(t.channels[ch].portByte, "") << ch;
    EXPECT_EQ(t.channels[ch].streamByte, "0") << ch;
    EXPECT_EQ(t.channels[ch].scrollback.lineCounter, 1) << ch;
  }
  EXPECT_EQ(t.channels[6].portByte, "2");
  EXPECT_EQ(t.channels[6].streamByte, "0");
  EXPECT_EQ(LookupChannel(t, 0, 2), 6);  // the HF channel's frames find it
  EXPECT_EQ(LookupChannel(t, 5, 1), 0);
  EXPECT_EQ(LookupChannel(t, 0, 1), 0);
}

TEST(LookupChannelTest, AnythingOutsideTheMapIsChannel0) {
  ChannelTables t;
  t.channelMap[26][2] = 9;
  t.channelMap[1][0] = 4;
  EXPECT_EQ(LookupChannel(t, 26, 2), 9);
  EXPECT_EQ(LookupChannel(t, 1, 0), 4);
  for (auto [stream, port] : {std::pair{1, -1}, {27, 1}, {-1, 1}, {1, 3}}) {
    EXPECT_EQ(LookupChannel(t, stream, port), 0) << stream << "," << port;
  }
}

TEST(ResetLinkStateTest, NothingPendingAndTheConfiguredCwSpeed) {
  Config cfg = Configured(4, 0, 0, 50);
  SetFieldText(cfg.CwSpeed, "25");
  LinkState link;
  link.hfState = 12;
  link.rtsHold = true;
  link.pendingConnect = {2, 1, 3};
  ResetLinkState(link, cfg);
  EXPECT_EQ(link.hfState, 0);
  EXPECT_FALSE(link.rtsHold);
  EXPECT_EQ(link.pendingConnect.channel, -1);
  EXPECT_EQ(link.pendingConnect.port, -1);
  EXPECT_EQ(link.pendingConnect.stream, -1);
  EXPECT_EQ(link.cwSpeedText, "25");
  EXPECT_EQ(link.currentChannel, 0);
}

}  // namespace
}  // namespace vh
