// TNC detection against the simulated TNC in each state it can be found in, in virtual time:
// what the TNC receives, in order, what the operator is shown, and the link result.
#include "host/link/detect_tnc.h"

#include <gtest/gtest.h>

#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"
#include "tools/tncsim/control.h"

namespace vh::test {
namespace {

using tncsim::StartState;

const std::vector<std::string> kSetUpCommands = {
    "DAYTIME", "MONITOR ON", "DBLDISC OFF", "RING OFF", "VERSION", "XMITECHO ON", "PASS"};

TEST(DetectTnc, CommandModeTncEntersHostModeThroughPlainIntHost) {
  HostRig rig(TncStartingIn(StartState::Command));
  rig.OpenAndLayOut();
  EXPECT_EQ(DetectTnc(rig.host()), 1);
  EXPECT_NE(rig.PlainText().find("\x03\rINT HOST\rRESET\r"), std::string::npos);
  EXPECT_EQ(rig.Commands(), kSetUpCommands);
  EXPECT_EQ(rig.host().config.TncModel, 53);
  EXPECT_EQ(rig.TncMode(), tncsim::TncMode::Host);
  EXPECT_GT(rig.Shown("Setting TNC for HOST mode operation:  Please wait..."), 0);
  EXPECT_EQ(rig.Shown("Interface Failure"), 0);
}

TEST(DetectTnc, HostModeTncAnswersTheFramedIntHostWithoutAnyDialog) {
  HostRig rig(TncStartingIn(StartState::Host));
  rig.OpenAndLayOut();
  EXPECT_EQ(DetectTnc(rig.host()), 1);
  std::vector<std::string> expected = {"INT HOST"};
  expected.insert(expected.end(), kSetUpCommands.begin(), kSetUpCommands.end());
  EXPECT_EQ(rig.Commands(), expected);
  EXPECT_EQ(rig.Shown("Interface Failure"), 0);
  EXPECT_EQ(rig.Shown("AUTOBAUD mode"), 0);
  EXPECT_EQ(rig.TncMode(), tncsim::TncMode::Host);
}

TEST(DetectTnc, MonitoringTncIsTurnedOffThenTakenIntoHostMode) {
  HostRig rig(TncStartingIn(StartState::Monitoring));
  rig.OpenAndLayOut();
  rig.keys().Key(kKeyTab);  // to "Monitoring"
  rig.keys().Key(kKeyEnter);
  EXPECT_EQ(DetectTnc(rig.host()), 1);
  EXPECT_GT(rig.Shown("AUTOBAUD mode"), 0);
  EXPECT_NE(rig.PlainText().find("M OFF\r"), std::string::npos);
  EXPECT_EQ(rig.TncMode(), tncsim::TncMode::Host);
}

TEST(DetectTnc, QuitOrEscapeAtTheTalkingQuestionEndsWithoutLink) {
  for (int key : {kKeyEscape, static_cast<int>('Q')}) {
    SCOPED_TRACE(key);
    HostRig rig(TncStartingIn(StartState::Monitoring));
    rig.OpenAndLayOut();
    if (key == 'Q') {
      rig.keys().Key(kKeyTab);
      rig.keys().Key(kKeyTab);
      rig.keys().Key(kKeyEnter);
    } else {
      rig.keys().Key(key);
    }
    EXPECT_EQ(DetectTnc(rig.host()), 0);
    EXPECT_TRUE(rig.Frames().empty());
    EXPECT_EQ(rig.PlainText().find("INT HOST"), std::string::npos);
  }
}

TEST(DetectTnc, AutobaudFindsThePromptSendsStarAndAnswersTheCallsignQuestion) {
  tncsim::TncConfig tnc = TncStartingIn(StartState::Autobaud);
  tnc.askCall = true;
  HostRig rig(tnc);
  rig.OpenAndLayOut();
  rig.keys().Key(kKeyEnter);  // "Autobaud"
  // Keys typed during the search are not kept, so these come once the question is up.
  std::int64_t tick = 200;
  for (char c : std::string("N0CALL"))
    rig.keys().KeyAt(tick++, c);
  rig.keys().KeyAt(tick, kKeyEnter);
  EXPECT_EQ(DetectTnc(rig.host()), 1);
  EXPECT_GT(rig.Shown("Looking for 'PRESS (*) TO SET BAUD RATE' message:"), 0);
  EXPECT_GT(rig.Shown("Enter your primary callsign"), 0);
  const std::string text = rig.PlainText();
  const std::size_t star = text.find('*');
  ASSERT_NE(star, std::string::npos);
  EXPECT_LT(star, text.find("N0CALL\r"));
  EXPECT_LT(text.find("N0CALL\r"), text.find("INT HOST"));
  EXPECT_EQ(rig.TncMode(), tncsim::TncMode::Host);
}

TEST(DetectTnc, AutobaudGivesUpAfterFortySecondsWithoutTheWordBaud) {
  // A monitoring TNC talks, but never about its baud rate.
  HostRig rig(TncStartingIn(StartState::Monitoring));
  rig.OpenAndLayOut();
  rig.keys().Key(kKeyEnter);             // "Autobaud"
  rig.keys().KeyAt(45 * 18, kKeyEnter);  // closes "This is taking too long..."
  const std::int64_t start = rig.station.clock.Micros();
  EXPECT_EQ(DetectTnc(rig.host()), 0);
  const double seconds = static_cast<double>(rig.station.clock.Micros() - start) / 1e6;
  EXPECT_GE(seconds, 40.0);
  EXPECT_LT(seconds, 47.0);  // the break, the question and the search, then the key
  EXPECT_GT(rig.Shown("This is taking too long..."), 0);
  EXPECT_EQ(rig.PlainText().find('*'), std::string::npos);
}

TEST(DetectTnc, SilentTncShowsTheFailureDialogWhoseButtonsDecide) {
  struct Case {
    std::vector<int> keys;
    int link;
    int breaks;  // one per attempt
  };
  const std::vector<Case> cases = {
      {{kKeyEnter, kKeyTab, kKeyTab, kKeyEnter}, 0, 2},  // Retry, then Quit
      {{kKeyTab, kKeyEnter, kKeyEnter}, 1, 1},           // Continue (and its notice)
      {{kKeyEscape}, 0, 1},
  };
  for (const Case& c : cases) {
    HostRig rig(TncStartingIn(StartState::Host));
    rig.OpenAndLayOut();
    // Nothing answers: the TNC is switched off (its line takes nothing).
    rig.station.clock.RemoveParticipant(&rig.station.link);
    for (int k : c.keys)
      rig.keys().Key(k);
    EXPECT_EQ(DetectTnc(rig.host()), c.link);
    EXPECT_EQ(rig.station.dev.breaks, c.breaks);
    EXPECT_GT(rig.Shown("Computer/TNC Interface Failure:"), 0);
    if (c.link == 1) {
      EXPECT_GT(rig.Shown("There is no link to the TNC."), 0);
    }
    rig.station.clock.AddParticipant(&rig.station.link);
  }
}

TEST(DetectTnc, OldFirmwareEndsWithTheUpgradeMessage) {
  tncsim::TncConfig tnc = TncStartingIn(StartState::Host);
  tnc.versionText = "EH?";
  HostRig rig(tnc);
  rig.OpenAndLayOut();
  rig.keys().Key(kKeyEnter);
  EXPECT_EQ(DetectTnc(rig.host()), 0);
  EXPECT_GT(rig.Shown("This program requires a later version of firmware."), 0);
  EXPECT_EQ(rig.Commands().back(), "VERSION");
}

TEST(DetectTnc, MonitoredPacketsReadWithTheVersionAnswerAreNotTakenForIt) {
  // Monitoring is on from the third set-up command; packets that come in the same read as the
  // VERSION answer, one of them reading "EH?", must neither end detection nor shift the
  // position the firmware number is read at.
  HostRig rig(TncStartingIn(StartState::Host));
  rig.OpenAndLayOut();
  ASSERT_EQ(tncsim::RunControlCommand(rig.station.sim, "monitor 1 400 25 EH? QRZ"), "OK\n");
  EXPECT_EQ(DetectTnc(rig.host()), 1);
  EXPECT_EQ(rig.Shown("This program requires a later version of firmware."), 0);
  EXPECT_EQ(rig.host().config.TncModel, 53);
}

TEST(DetectTnc, UnsetClockIsSetAfterFifteenSecondsUnlessNIsPressed) {
  for (bool pressN : {false, true}) {
    SCOPED_TRACE(pressN);
    tncsim::TncConfig tnc = TncStartingIn(StartState::Host);
    tnc.clockAtStart.reset();
    HostRig rig(tnc);
    rig.OpenAndLayOut();
    if (pressN) rig.keys().Key('n');
    EXPECT_EQ(DetectTnc(rig.host()), 1);
    EXPECT_GT(rig.Shown("Set TNC date/time from computer clock?"), 0);
    const std::vector<std::string> commands = rig.Commands();
    int set = 0;
    for (const std::string& c : commands) {
      if (c.size() == 20 && c.rfind("DAYTIME ", 0) == 0) ++set;
    }
    EXPECT_EQ(set, pressN ? 0 : 1);
  }
}

TEST(DetectTnc, FirmwareNumberFromTheVersionAnswer) {
  const std::string header =
      "\xC0"
      "C10";
  struct Case {
    std::string answer;
    int version;
  };
  const std::vector<Case> cases = {
      {header + "ZEV-3000 VER-5.3 SIMULATED", 53},
      {header + "ZEV-3000 VER-7.1", 71},
      {header + "ZEV-3000 VERSION 5", 50},  // no "-" at byte 17
      {header + "ZEV-", 50},
      {header + "OTHER MAKER TNC V2.1", 0},
      {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirmwareVersion(c.answer), c.version) << c.answer;
}

}  // namespace
}  // namespace vh::test
