// The configuration, terminal and windows menus as the operator meets them: each item chosen
// through RunMenu, its dialogs answered with scripted keys, and the record, the check marks,
// the exit request and the run's tables read back afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "host/commands/connect.h"
#include "host/commands/menu_commands.h"
#include "host/commands/window_menu.h"
#include "host/core/shutdown.h"
#include "platform/input/keys.h"
#include "platform/ui/menu_bar.h"
#include "tests/host/core/host_rig.h"

namespace vh::test {
namespace {

constexpr const char* kRestartText = "The program must be restarted";
constexpr int kChecked = 2, kUnchecked = 1;

// Two ports, 3 and 2 users, as a station set up for both.
Config TwoPortConfig() {
  Config cfg = StationTestConfig();
  cfg.MaxUsers1 = 3;
  cfg.MaxUsers2 = 2;
  cfg.TwoPorts = -1;
  cfg.ScrollbackLines = 200;
  return cfg;
}

struct MenuRig : HostRig {
  explicit MenuRig(const Config& cfg = TwoPortConfig()) : HostRig(HostModeTnc(), cfg) {
    OpenAndLayOut();
    // The bar as the start-up builds it, so the check marks can be read.
    for (int item = 1; item <= 13; ++item) {
      DefineMenuEntry(host().menuBar, 6, item, kUnchecked, "item", 1);
      DefineMenuEntry(host().menuBar, 7, item, kUnchecked, "item", 1);
    }
  }
  bool Choose(int menu, int item) { return RunMenu(host(), MenuChoice{menu, item}); }
  // An answer typed into an input box over its preset.
  void Answer(const std::string& text) {
    for (int i = 0; i < 8; ++i)
      keys().Key(kKeyBackspace);
    keys().Text(text);
    keys().Key(kKeyEnter);
  }
  void Key(int key) { keys().Key(key); }
  int State(int menu, int item) { return host().menuBar.entries[menu][item].state; }
};

TEST(SetMaxusersTest, AsksUntilInRangeAndStoresOnlyOnYes) {
  struct Case {
    const char* what;
    bool twoPorts;
    std::vector<std::string> answers;  // each port's boxes in turn
    int restartKey;                    // Enter: YES, Escape: CANCEL; 0: never asked
    int users1, users2;
    bool exits;
  };
  const Case cases[] = {
      {"27 is asked again", false, {"27", "4"}, kKeyEnter, 4, 2, true},
      {"26 with CANCEL", false, {"26"}, kKeyEscape, 3, 2, false},
      {"26 with YES", false, {"26"}, kKeyEnter, 26, 2, true},
      {"not a number, then 0", false, {"x", "-1", "0"}, kKeyEnter, 0, 2, true},
      {"both ports", true, {"5", "30", "7"}, kKeyEnter, 5, 7, true},
      {"Escape on port 2", true, {"5"}, 0, 3, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config cfg = TwoPortConfig();
    cfg.TwoPorts = c.twoPorts ? -1 : 0;
    MenuRig rig(cfg);
    for (const std::string& a : c.answers)
      rig.Answer(a);
    if (c.restartKey == 0) {
      rig.Key(kKeyEscape);
    } else {
      rig.Key(c.restartKey);
    }
    const bool exits = rig.Choose(4, 6);
    const Host& host = rig.host();
    EXPECT_EQ(exits, c.exits);
    EXPECT_EQ(host.exitRequest, c.exits);
    EXPECT_EQ(host.configChanged, c.exits);
    EXPECT_EQ(host.config.MaxUsers1, c.users1);
    EXPECT_EQ(host.config.MaxUsers2, c.users2);
    EXPECT_EQ(rig.Shown("Maxusers Port 2") > 0, c.twoPorts);
    EXPECT_EQ(rig.Shown(kRestartText) > 0, c.restartKey != 0);
  }
}

TEST(SizeScrollbackTest, TakesTwentyFiveToFourThousandNineHundredNinetyNine) {
  struct Case {
    std::vector<std::string> answers;
    int restartKey;
    int stored;
    bool redo;
  };
  const Case cases[] = {
      {{"5000", "4999"}, kKeyEnter, 4999, true},
      {{"24", "25"}, kKeyEnter, 25, true},
      {{"4999"}, kKeyEscape, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    MenuRig rig;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      rig.Answer(c.answers[i]);
      if (i + 1 < c.answers.size()) rig.Key(kKeyEnter);  // the REDO message's OK
    }
    rig.Key(c.restartKey);
    const bool exits = rig.Choose(6, 7);
    EXPECT_EQ(exits, c.restartKey == kKeyEnter);
    EXPECT_EQ(int{rig.host().config.ScrollbackLines}, c.stored);
    EXPECT_EQ(rig.Shown("REDO: Scrollback size must be between 25 and 5000") > 0, c.redo);
  }
}

// The restart commands change the record only: an exit the operator declines leaves the run
// with the Channels, streams, ports and scrollback it started with.
TEST(RestartCommandTest, DecliningTheExitLeavesTheRunAsItStarted) {
  struct Case {
    const char* what;
    int menu, item;
    std::vector<std::string> answers;
  };
  const Case cases[] = {
      {"Set Maxusers", 4, 6, {"9", "9"}},
      {"Change to 1/2 Port TNC", 4, 10, {}},
      {"Size Scrollback", 6, 7, {"900"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRig rig;
    Host& host = rig.host();
    // Channel 1 is connected on port 1 stream A, so the exit asks first.
    Channel& one = host.channels.channels[1];
    one.status = kChannelConnected;
    one.portByte = "1";
    one.streamByte = "A";
    host.channels.channelMap[1][1] = 1;
    const Config before = host.config;

    for (const std::string& a : c.answers)
      rig.Answer(a);
    rig.Key(kKeyEnter);  // YES
    ASSERT_TRUE(rig.Choose(c.menu, c.item));
    EXPECT_TRUE(host.config.MaxUsers1 != before.MaxUsers1 ||
                host.config.TwoPorts != before.TwoPorts ||
                host.config.ScrollbackLines != before.ScrollbackLines);
    rig.Key(kKeyEnter);  // "Don't Exit"
    EXPECT_FALSE(ExitSequence(host, ExitMode::kAsk));
    EXPECT_FALSE(host.exitRequest);

    const ChannelTables& t = host.channels;
    EXPECT_EQ(t.connectionCount, 5);
    EXPECT_EQ(t.maxUsers1, 3);
    EXPECT_EQ(t.maxUsers2, 2);
    EXPECT_TRUE(t.twoPorts);
    EXPECT_EQ(t.scrollbackLines, 200);
    // A new connect on each port takes the top stream of the run's counts.
    for (int port : {1, 2}) {
      host.link.currentChannel = 0;
      rig.keys().Text("c w1aw");
      rig.Key(kKeyEnter);
      ConnectOnPort(host, port, "");
      EXPECT_EQ(host.link.pendingConnect.port, port);
      EXPECT_EQ(host.link.pendingConnect.stream, port == 1 ? 3 : 2);
      host.link.pendingConnect = PendingConnect{};
    }
  }
}

TEST(ConfigMenuTest, DirectoriesGetTheirClosingBackslash) {
  struct Case {
    int item;
    std::vector<int> keys;  // typed over the preset, which is cleared first
    const char* stored;     // nullptr: the old value stays
  };
  const Case cases[] = {
      {2, {'C', ':', '\\', 'U', 'P'}, "C:\\UP\\"},
      {3, {'D', 'N', '\\'}, "DN\\"},
      {4, {'B', 'U', 'F'}, "BUF\\"},
      {2, {}, ""},                 // an empty answer is stored empty
      {3, {kKeyEscape}, nullptr},  // cancelled: kept, but the record counts as changed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    MenuRig rig;
    Config& cfg = rig.host().config;
    SetFieldText(cfg.TransmitDir, "OLD\\");
    SetFieldText(cfg.ReceiveDir, "OLD\\");
    SetFieldText(cfg.BufferDir, "OLD\\");
    for (int i = 0; i < 5; ++i)
      rig.Key(kKeyBackspace);
    bool escaped = false;
    for (int k : c.keys) {
      rig.Key(k);
      escaped = escaped || k == kKeyEscape;
    }
    if (!escaped) rig.Key(kKeyEnter);
    EXPECT_FALSE(rig.Choose(4, c.item));
    const std::string field = c.item == 2   ? FieldText(cfg.TransmitDir)
                              : c.item == 3 ? FieldText(cfg.ReceiveDir)
                                            : FieldText(cfg.BufferDir);
    EXPECT_EQ(field, c.stored != nullptr ? c.stored : "OLD\\");
    EXPECT_TRUE(rig.host().configChanged);
  }
}

TEST(ConfigMenuTest, APathLongerThanItsFieldIsRefusedWhole) {
  MenuRig rig;
  Config& cfg = rig.host().config;
  SetFieldText(cfg.BufferDir, "OLD\\");
  const std::string longPath(50, 'A');  // 51 with its backslash; the field holds 50
  for (int i = 0; i < 5; ++i)
    rig.Key(kKeyBackspace);
  rig.keys().Text(longPath);
  rig.Key(kKeyEnter);
  rig.Key(kKeyEnter);  // the message's OK
  rig.Choose(4, 4);
  EXPECT_EQ(FieldText(cfg.BufferDir), "OLD\\");
  EXPECT_GT(rig.Shown("The path is too long: at most 50 characters."), 0);
}

TEST(ConfigMenuTest, PacketLengthsAreAskedAgainOutsideTheirRange) {
  struct Case {
    int item;
    std::vector<std::string> answers;
    int p1, p2, binary;
  };
  const Case cases[] = {
      {7, {"0", "256", "1"}, 1, 128, 200},
      {8, {"255"}, 128, 255, 200},
      {9, {"24", "25"}, 128, 128, 25},
      {9, {"abc", "100"}, 128, 128, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.back());
    MenuRig rig;
    Config& cfg = rig.host().config;
    cfg.PacketLen1 = cfg.PacketLen2 = 128;
    cfg.PacketLenBinary = 200;
    for (const std::string& a : c.answers)
      rig.Answer(a);
    rig.Choose(4, c.item);
    EXPECT_EQ(int{cfg.PacketLen1}, c.p1);
    EXPECT_EQ(int{cfg.PacketLen2}, c.p2);
    EXPECT_EQ(int{cfg.PacketLenBinary}, c.binary);
    EXPECT_TRUE(rig.host().configChanged);
  }
  MenuRig rig;  // Escape changes nothing
  rig.Key(kKeyEscape);
  const std::int16_t before = rig.host().config.PacketLen1;
  rig.Choose(4, 7);
  EXPECT_EQ(int{rig.host().config.PacketLen1}, int{before});
  EXPECT_FALSE(rig.host().configChanged);
}

TEST(ConfigMenuTest, CallsignIsStoredWithDeAndRestartsTheCallExchange) {
  struct Case {
    bool clear;  // the preset cleared first
    std::vector<int> keys;
    const char* stationId;
    const char* exchange;
  };
  const Case cases[] = {
      {true, {'k', '1', 'a', 'b', 'c'}, "DE k1abc", "DE K1ABC"},
      {false, {'k', '1', 'a', 'b', 'c'}, "DE k1abc", "DE K1ABC"},  // typing replaces the preset
      {false, {kKeyEnd, '/', 'p'}, "DE w1aw/p", "DE W1AW/P"},  // the preset is the call alone
      {true, {}, "DE w1aw", "DE W1AW"},               // empty: kept, the exchange text starts again
  };
  for (const Case& c : cases) {
    MenuRig rig;
    Host& host = rig.host();
    SetFieldText(host.config.StationId, "DE w1aw");
    host.callExchange = "G3XYZ DE W1AW";
    for (int i = 0; i < (c.clear ? 5 : 0); ++i)
      rig.Key(kKeyBackspace);
    for (int k : c.keys)
      rig.Key(k);
    rig.Key(kKeyEnter);
    rig.Choose(4, 11);
    EXPECT_GT(rig.Shown("Enter Your Callsign:"), 0);
    EXPECT_EQ(FieldText(host.config.StationId), c.stationId);
    EXPECT_EQ(host.callExchange, c.exchange);
    EXPECT_TRUE(host.configChanged);
  }
  MenuRig rig;  // the preset is the call without "DE "; Escape keeps everything
  SetFieldText(rig.host().config.StationId, "DE w1aw");
  rig.host().callExchange = "G3XYZ DE W1AW";
  rig.Key(kKeyEscape);
  rig.Choose(4, 11);
  EXPECT_EQ(rig.host().callExchange, "G3XYZ DE W1AW");
  EXPECT_FALSE(rig.host().configChanged);
}

TEST(ConfigMenuTest, LoggerFileAndQsoSerialAreTakenAsTyped) {
  MenuRig rig;
  Host& host = rig.host();
  SetFieldText(host.config.LoggerFile, "OLD.LOG");
  rig.Key(kKeyEscape);  // keeps the old name
  rig.Choose(4, 5);
  EXPECT_EQ(FieldText(host.config.LoggerFile), "OLD.LOG");
  rig.Answer("");  // clears it
  rig.Choose(4, 5);
  EXPECT_EQ(FieldText(host.config.LoggerFile), "");
  EXPECT_FALSE(host.configChanged);

  host.qsoSerial = "001";
  rig.Answer("A9");
  rig.Choose(6, 12);
  EXPECT_EQ(host.qsoSerial, "A9");
  rig.Key(kKeyEscape);
  rig.Choose(6, 12);
  EXPECT_EQ(host.qsoSerial, "A9");
  EXPECT_FALSE(host.configChanged);  // the serial number is for this run only
}

TEST(TogglesTest, EachFlipsItsFieldAndItsCheckMark) {
  struct Case {
    int menu, item;
    std::function<std::int16_t&(Config&)> field;
    int on;    // what "on" is stored as
    int mask;  // the bits of the field the toggle owns
  };
  const Case cases[] = {
      {6, 1, [](Config& c) -> std::int16_t& { return c.ConnectAlarm; }, 1, 0xFFFF},
      {6, 2, [](Config& c) -> std::int16_t& { return c.WordWrap; }, 1, 0xFFFF},
      {6, 3, [](Config& c) -> std::int16_t& { return c.BellFlags; }, 1, 1},
      {6, 4, [](Config& c) -> std::int16_t& { return c.BellFlags; }, 2, 2},
      {6, 8, [](Config& c) -> std::int16_t& { return c.XmitTranslate; }, 1, 0xFFFF},
      {6, 9, [](Config& c) -> std::int16_t& { return c.RecvTranslate; }, 1, 0xFFFF},
      {6, 10, [](Config& c) -> std::int16_t& { return c.CmdsTranslate; }, 1, 0xFFFF},
      {6, 11, [](Config& c) -> std::int16_t& { return c.HfWholeWords; }, 1, 0xFFFF},
      {6, 13, [](Config& c) -> std::int16_t& { return c.DaylightSaving; }, -1, 0xFFFF},
      {7, 11, [](Config& c) -> std::int16_t& { return c.NewDataBar; }, 1, 0xFFFF},
      {7, 12, [](Config& c) -> std::int16_t& { return c.LoggerWindow; }, 1, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.menu << "/" << c.item);
    Config cfg = TwoPortConfig();
    cfg.BellFlags = 0;
    c.field(cfg) = 0;
    MenuRig rig(cfg);
    Config& live = rig.host().config;
    // The other bell keeps its bit while this one flips.
    if (c.mask != 0xFFFF) live.BellFlags = static_cast<std::int16_t>(3 & ~c.mask);
    // The 16 bits of the word, as the file holds them.
    const auto owned = [&] { return c.field(live) & c.mask & 0xFFFF; };
    const auto rest = [&] { return c.field(live) & ~c.mask & 0xFFFF; };
    const int others = rest();
    rig.Choose(c.menu, c.item);
    EXPECT_EQ(owned(), c.on & c.mask & 0xFFFF);
    EXPECT_EQ(rest(), others);
    EXPECT_EQ(rig.State(c.menu, c.item), kChecked);
    EXPECT_TRUE(rig.host().configChanged);
    rig.Choose(c.menu, c.item);
    EXPECT_EQ(owned(), 0);
    EXPECT_EQ(rest(), others);
    EXPECT_EQ(rig.State(c.menu, c.item), kUnchecked);
  }
}

TEST(TogglesTest, DaylightSavingChangesTheZoneOnTheClockAtOnce) {
  Config cfg = TwoPortConfig();
  cfg.DaylightSaving = 0;
  SetFieldText(cfg.StandardZone, "EST");
  SetFieldText(cfg.DaylightZone, "EDT");
  MenuRig rig(cfg);
  rig.Choose(6, 13);
  rig.station.Run(2);
  std::string all;
  for (int row = 1; row <= 25; ++row)
    all += rig.Row(row);
  EXPECT_NE(all.find("EDT"), std::string::npos);
  EXPECT_EQ(all.find("EST"), std::string::npos);
}

TEST(BellSoundTest, TheChoiceIsStoredAndEscapeKeepsIt) {
  MenuRig rig;
  Host& host = rig.host();
  host.config.BellSound = 1;
  rig.Key(kKeyDown);
  rig.Key(kKeyEnter);
  rig.Choose(6, 5);
  EXPECT_GT(rig.Shown("Select the type of bell sound"), 0);
  EXPECT_GT(rig.Shown("Silent (No Bell)"), 0);
  EXPECT_EQ(host.config.BellSound, 2);
  EXPECT_TRUE(host.configChanged);
  host.configChanged = false;
  rig.Key(kKeyDown);
  rig.Key(kKeyEscape);
  rig.Choose(6, 5);
  EXPECT_EQ(host.config.BellSound, 2);
  EXPECT_FALSE(host.configChanged);
}

// S screen lines; X, M, H the window lines; the HF window exists with AllModes.
TEST(WindowSizeTest, EveryLimitWithItsMessage) {
  struct Case {
    int screen, x, m, h;
    bool hf;
    int item, n;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      // Transmit: 1 < n < S - M - 6 (- H).
      {25, 4, 5, 0, false, kItemXmitWindowSize, 13, nullptr},
      {25, 4, 5, 0, false, kItemXmitWindowSize, 14, "Invalid size, must be > 1 and less than  14"},
      {25, 4, 5, 0, false, kItemXmitWindowSize, 1, "Invalid size, must be > 1 and less than  14"},
      {43, 4, 5, 6, true, kItemXmitWindowSize, 25, nullptr},
      {43, 4, 5, 6, true, kItemXmitWindowSize, 26, "Invalid size, must be > 1 and less than  26"},
      {50, 4, 10, 6, true, kItemXmitWindowSize, 28, "Invalid size, must be > 1 and less than  28"},
      // Monitor: n < S - X - 6 (or S - X - H - 7), not 1.
      {25, 4, 5, 0, false, kItemMonWindowSize, 0, nullptr},
      {25, 4, 5, 0, false, kItemMonWindowSize, 1, "Illegal value. Can't be 1 or exceed 14"},
      {25, 4, 5, 0, false, kItemMonWindowSize, 14, nullptr},
      {25, 4, 5, 0, false, kItemMonWindowSize, 15, "Illegal value. Can't be 1 or exceed 14"},
      {43, 4, 5, 6, true, kItemMonWindowSize, 25, nullptr},
      {43, 4, 5, 6, true, kItemMonWindowSize, 26, "Illegal value. Can't be 1 or exceed 25"},
      {50, 10, 5, 6, true, kItemMonWindowSize, 27, "Illegal value. Can't be 1 or exceed 26"},
      // HF: 1 < n < S - X - M - 6.
      {25, 4, 5, 3, true, kItemHfWindowSize, 9, nullptr},
      {25, 4, 5, 3, true, kItemHfWindowSize, 10, "Illegal value. Must be > 1 and < 10"},
      {43, 4, 5, 3, true, kItemHfWindowSize, 1, "Illegal value. Must be > 1 and < 28"},
      {50, 4, 5, 3, true, kItemHfWindowSize, 35, "Illegal value. Must be > 1 and < 35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << " lines, item " << c.item << ", " << c.n);
    Config cfg = StationTestConfig();
    cfg.ScreenLines = static_cast<std::int16_t>(c.screen);
    cfg.XmitWindowLines = static_cast<std::int16_t>(c.x);
    cfg.MonitorWindowLines = static_cast<std::int16_t>(c.m);
    cfg.HfWindowLines = static_cast<std::int16_t>(c.h);
    cfg.AllModes = c.hf ? -1 : 0;
    const std::optional<std::string> refusal = WindowSizeRefusal(cfg, c.item, c.n);
    if (c.refusal == nullptr) {
      EXPECT_FALSE(refusal.has_value()) << *refusal;
    } else {
      EXPECT_EQ(refusal.value_or("accepted"), c.refusal);
    }
  }
}

TEST(WindowSizeTest, RetryAsksAgainQuitEndsAndAnAcceptedSizeIsLaidOut) {
  Config cfg = TwoPortConfig();
  cfg.ScreenLines = 25;
  cfg.XmitWindowLines = 4;
  cfg.MonitorWindowLines = 5;
  cfg.AllModes = 0;
  MenuRig rig(cfg);
  Host& host = rig.host();
  rig.Answer("1");
  rig.Key(kKeyEnter);  // Retry
  rig.Answer("8");
  rig.Choose(7, 6);
  EXPECT_GT(rig.Shown("Illegal value. Can't be 1 or exceed 14"), 0);
  EXPECT_EQ(host.config.MonitorWindowLines, 8);
  EXPECT_TRUE(host.configChanged);
  const int monitorTop = host.screen.layout.monitorTop;
  EXPECT_GT(monitorTop, 0);

  host.configChanged = false;
  rig.Answer("30");
  rig.Key(kKeyTab);  // Quit
  rig.Key(kKeyEnter);
  rig.Choose(7, 1);
  EXPECT_EQ(host.config.XmitWindowLines, 4);
  EXPECT_FALSE(host.configChanged);

  rig.Answer("0");  // no monitor window
  rig.Choose(7, 6);
  EXPECT_EQ(host.config.MonitorWindowLines, 0);
  EXPECT_EQ(host.screen.layout.monitorTop, 0);
}

}  // namespace
}  // namespace vh::test
