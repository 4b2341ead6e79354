// The maximum-users command, the TNC clock and the configuration save with its CW question.
#include "host/commands/settings.h"

#include <gtest/gtest.h>

#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"

namespace vh::test {
namespace {

TEST(SendMaxusers, OrderOfThePortsFollowsTheFirmware) {
  struct Case {
    int twoPorts, model;
    const char* text;
  };
  for (const Case& c :
       std::vector<Case>{{0, 53, "MAXUSERS 3"}, {1, 53, "MAXUSERS 2/3"}, {1, 0, "MAXUSERS 3/2"}}) {
    SCOPED_TRACE(c.text);
    HostRig rig;
    rig.host().config.MaxUsers1 = 3;
    rig.host().config.MaxUsers2 = 2;
    rig.host().config.TwoPorts = static_cast<std::int16_t>(c.twoPorts);
    rig.host().config.TncModel = static_cast<std::int16_t>(c.model);
    rig.OpenAndLayOut();
    // The record changed after start-up (a restart command) is for the next start only.
    rig.host().config.MaxUsers1 = 9;
    rig.host().config.MaxUsers2 = 9;
    rig.host().config.TwoPorts = static_cast<std::int16_t>(c.twoPorts == 0 ? 1 : 0);
    const std::int64_t start = rig.station.clock.Ticks();
    SendMaxusers(rig.host());
    EXPECT_EQ(rig.Commands(), (std::vector<std::string>{c.text, "MAXUSERS"}));
    EXPECT_EQ(rig.station.clock.Ticks() - start, 10);
  }
}

TEST(SendMaxusers, OutOfRangeCountsAreSentAsTheTablesUseThem) {
  struct Case {
    int users1, users2;
    const char* text;
  };
  for (const Case& c :
       std::vector<Case>{{32767, -1, "MAXUSERS 26/0"}, {-1, 32767, "MAXUSERS 0/26"}}) {
    SCOPED_TRACE(c.text);
    HostRig rig;
    rig.host().config.MaxUsers1 = static_cast<std::int16_t>(c.users1);
    rig.host().config.MaxUsers2 = static_cast<std::int16_t>(c.users2);
    rig.host().config.TwoPorts = 1;
    rig.host().config.TncModel = 0;
    rig.OpenAndLayOut();
    SendMaxusers(rig.host());
    EXPECT_EQ(rig.Commands(), (std::vector<std::string>{c.text, "MAXUSERS"}));
    const std::string sent = "MAXUSERS " + std::to_string(rig.host().channels.maxUsers1) + "/" +
                             std::to_string(rig.host().channels.maxUsers2);
    EXPECT_EQ(sent, c.text);
  }
}

TEST(SendDateTime, SetsTheTncClockFromUtcOnTheCommandChannel) {
  HostRig rig;  // the virtual clock starts at 2026-01-01 12:00:00 UTC
  rig.OpenAndLayOut();
  rig.keys().Key(kKeyEnter);
  SendDateTime(rig.host());
  rig.station.Run(18);
  EXPECT_EQ(rig.Commands(), std::vector<std::string>{"DAYTIME 260101120000"});
  EXPECT_GT(rig.Shown("TNC Time/Date reset:"), 0);
}

TEST(SaveConfig, AsksBeforeTheCwSpeedInUseBecomesTheDefault) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    HostRig rig;
    rig.host().link.cwSpeedText = "20";
    if (!yes) rig.keys().Key(kKeyTab);
    rig.keys().Key(kKeyEnter);
    rig.host().configChanged = true;
    EXPECT_TRUE(SaveConfig(rig.host()));
    EXPECT_GT(rig.Shown("From DFT to 20?"), 0);
    EXPECT_FALSE(rig.host().configChanged);
    Config saved;
    ASSERT_EQ(LoadConfig(rig.files, "VH2PLUS.CFG", saved).outcome, ConfigLoadOutcome::Loaded);
    EXPECT_EQ(FieldText(saved.CwSpeed), yes ? "20" : "0");
  }
}

TEST(SaveConfig, FailureIsReportedAndTheChangeStaysMarked) {
  HostRig rig;
  SetFieldText(rig.host().config.HomeDir, "C:\\NO\\SUCH\\");
  rig.host().configChanged = true;
  rig.keys().Key(kKeyEnter);
  EXPECT_FALSE(SaveConfig(rig.host()));
  EXPECT_TRUE(rig.host().configChanged);
  EXPECT_GT(rig.Shown("Couldn't save configuration: Path not found"), 0);
}

}  // namespace
}  // namespace vh::test
