// The HF mode entries as the menu makes them, on a station wired to the simulated TNC: the
// commands each sends, the state it sets, the SELCAL box of FEC, and the TNC's answer read
// straight after FEC and an HF call, which still reaches the Channels it belongs to.
#include "host/commands/hf_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "host/commands/connect.h"
#include "host/commands/hf_menu.h"
#include "host/screen/screen_layout.h"
#include "platform/input/keys.h"
#include "platform/ui/menu_bar.h"
#include "tests/host/commands/key_rig.h"
#include "tools/tncsim/control.h"

namespace vh {
namespace {

using test::KeyRig;

constexpr int kHf = 7;  // the HF channel of the key rig

void ChooseItem(Host& host, int item) {
  EXPECT_TRUE(HfMenuCommand(host, MenuChoice{2, item})) << item;
}

TEST(HfEntryTest, EachMenuItemSendsItsModeCommands) {
  struct Case {
    const char* what;
    int item;
    std::function<void(Host&)> before;  // the speed and shift choices
    const char* selcal;                 // typed into FEC's box (nullptr: no box)
    std::vector<std::string> frames;
    int state;
    bool keyboard;
    std::string linkText;
    bool hfLink;
  };
  auto rtty = [](int shift, int speed) {
    return [=](Host& h) {
      h.hf.rttyShift = shift;
      h.hf.rttySpeed = speed;
    };
  };
  auto ascii = [](int shift, int speed) {
    return [=](Host& h) {
      h.hf.asciiShift = shift;
      h.hf.asciiSpeed = speed;
    };
  };
  // The menu starts CW from the configured speed, whatever the keys made of it.
  auto cw = [](const char* configured) {
    return [=](Host& h) {
      SetFieldText(h.config.CwSpeed, configured);
      h.link.cwSpeedText = "45";
    };
  };
  auto nothing = [](Host&) {};
  const Case cases[] = {
      {"RTTY 425 Hz, 75 Bd",
       4,
       rtty(2, 4),
       nullptr,
       {"C20 SHIFT 425", "C20 RTTY 75"},
       1,
       true,
       "Receive",
       false},
      {"RTTY at the TNC's own speed",
       4,
       rtty(1, 10),
       nullptr,
       {"C20 SHIFT 170", "C20 RTTY"},
       1,
       true,
       "Receive",
       false},
      {"ASCII MOD, 110 Bd",
       5,
       ascii(4, 6),
       nullptr,
       {"C20 SHIFT MOD", "C20 ASCII 110"},
       2,
       true,
       "Receive",
       false},
      {"ASCII at the TNC's own speed",
       5,
       ascii(3, 10),
       nullptr,
       {"C20 SHIFT 850", "C20 ASCII"},
       2,
       true,
       "Receive",
       false},
      {"CW with automatic speed", 6, cw("0"), nullptr, {"C20 CW"}, 3, true, "Receive", false},
      {"CW at a set speed", 6, cw("25"), nullptr, {"C20 CW 25"}, 3, true, "Receive", false},
      {"FEC with a SELCAL", 7, nothing, "WAWX", {"C20 FEC WAWX"}, 4, true, "Transmit", true},
      {"FEC receiving", 7, nothing, "", {"C20 FEC"}, 4, true, "Receive", false},
      {"LAMTOR", 8, nothing, nullptr, {"C20 LAMTOR"}, 5, false, "", false},
      {"AMTOR ARQ", 9, nothing, nullptr, {"C20 AMTOR"}, 6, true, "Receive", false},
      {"NAVTEX", 10, nothing, nullptr, {"C20 NAVTEX"}, 9, false, "", false},
      {"PACTOR LISTEN", 11, nothing, nullptr, {"C20 PTLISTEN"}, 11, false, "", false},
      {"PACTOR STANDBY", 12, nothing, nullptr, {"C20 PACTOR"}, 14, true, "Receive", false},
      {"ZMOD STANDBY", 13, nothing, nullptr, {"C20 ZMOD"}, 19, true, "Receive", false},
      {"TOR Standby", 14, nothing, nullptr, {"C20 TOR"}, 20, true, "Receive", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyRig rig;
    Host& host = rig.host;
    c.before(host);
    if (c.selcal != nullptr) {
      rig.input.Text(c.selcal);
      rig.input.Key(kKeyEnter);
    }
    ChooseItem(host, c.item);
    EXPECT_EQ(rig.FramesSince(0), c.frames);
    EXPECT_EQ(host.link.hfState, c.state);
    EXPECT_EQ(host.transmit.hfKeyboard, c.keyboard);
    EXPECT_EQ(host.link.keyboardChannel, c.keyboard ? kHf : 0);
    EXPECT_EQ(host.link.hfLinkText, c.linkText);
    EXPECT_EQ(host.link.hfLink, c.hfLink);
    EXPECT_EQ(host.hf.torStandby, c.item == 14);
    if (c.item == 6) {
      EXPECT_EQ(host.link.cwSpeedText, FieldText(host.config.CwSpeed));
    }
    // The status line names the mode.
    EXPECT_NE(rig.Row(host.screen.layout.statusLine2).find("P2:"), std::string::npos);
  }
}

TEST(HfEntryTest, FecAsksForTheSelcalAndEscapeLeavesThePortInPacket) {
  KeyRig rig;
  rig.Later(kKeyEscape);
  ChooseItem(rig.host, 7);
  EXPECT_GT(rig.screen.Showing("Enter AMTOR FEC"), 0);
  EXPECT_GT(rig.screen.Showing("Just Press ENTER or type in a SELCAL"), 0);
  EXPECT_TRUE(rig.FramesSince(0).empty());
  EXPECT_EQ(rig.host.link.hfState, 0);
  EXPECT_FALSE(rig.host.transmit.hfKeyboard);
}

TEST(HfEntryTest, AMalformedSelcalIsReportedAndThePortGoesBackToPacket) {
  KeyRig rig;
  rig.input.Text("W1");  // the TNC answers "EH?": a SELCAL has four or seven letters
  rig.input.Key(kKeyEnter);
  ChooseItem(rig.host, 7);
  EXPECT_GT(rig.screen.Showing("Improperly formed SELCAL - See ZEV manual"), 0);
  EXPECT_EQ(rig.FramesSince(0), (std::vector<std::string>{"C20 FEC W1", "X"}));
  EXPECT_EQ(rig.host.link.hfState, 0);
  EXPECT_FALSE(rig.host.link.hfLink);
  EXPECT_FALSE(rig.host.transmit.hfKeyboard);
  EXPECT_EQ(rig.host.link.keyboardChannel, 0);
}

TEST(HfAnswerTest, DataForAChannelThatCameWithTheAnswerIsShownOnIt) {
  struct Case {
    const char* what;
    std::function<void(KeyRig&)> command;
    int state;  // the HF state the command ends in
  };
  const Case cases[] = {
      {"FEC entry",
       [](KeyRig& rig) {
         rig.input.Key(kKeyEnter);  // no SELCAL
         ChooseItem(rig.host, 7);
       },
       4},
      {"PACTOR call",
       [](KeyRig& rig) {
         rig.host.link.hfState = 14;
         rig.host.callExchange = "W1AW DE N0CALL";
         rig.input.Key(kKeyEnter);  // the preset call
         ConnectOnPort(rig.host, 2, "");
       },
       13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyRig rig;
    rig.Connected(1, 1, 1);
    rig.host.link.currentChannel = 1;
    rig.host.link.keyboardChannel = 1;
    // The station's data reaches the port while the command waits for the TNC's answer.
    const int tnc = rig.tnc;
    tncsim::Schedule(rig.sim, rig.clock.Micros() + TicksToMicros(7), [tnc](tncsim::Sim& s) {
      tncsim::SendFrameToHost(s, tnc, 'D', '1', 'A', "heard on channel one\r");
    });
    c.command(rig);
    EXPECT_EQ(rig.host.link.hfState, c.state);
    rig.Run(20);
    const Channel& one = rig.host.channels.channels[1];
    EXPECT_EQ(ScrollbackLine(one.scrollback, 1), "heard on channel one");
    EXPECT_GT(rig.screen.Showing("heard on channel one"), 0);
  }
}

TEST(HfAnswerTest, AFrameCutAtTheReadsLimitIsWholeOnceTheRestArrives) {
  // At 115200 bit/s more than the 1000 bytes an answer read takes arrive in its 9 ticks.
  Config cfg = test::KeyTestConfig();
  cfg.CommSpeed = -1152;
  tncsim::TncConfig tnc = test::HostModeTnc();
  tnc.baud = 115200;
  test::StationRig rig(cfg, tnc);
  rig.Open();
  SetUpScreen(rig.host);
  Channel& one = rig.host.channels.channels[1];
  one.status = kChannelConnected;
  one.portByte = "1";
  one.streamByte = "A";
  rig.host.channels.channelMap[1][1] = 1;

  // Five frames of 196 bytes on the line, then one that straddles byte 1000, then one more.
  std::vector<std::string> lines;
  for (char c = 'a'; c <= 'e'; ++c)
    lines.push_back(std::string(190, c));
  lines.push_back("cut at the read's end " + std::string(80, 'f'));
  lines.push_back("and the next one");
  const int index = rig.tnc;
  tncsim::Schedule(rig.sim, rig.clock.Micros() + TicksToMicros(2), [=](tncsim::Sim& s) {
    for (const std::string& line : lines)
      tncsim::SendFrameToHost(s, index, 'D', '1', 'A', line + "\r");
  });
  rig.input.Key(kKeyEnter);
  ChooseItem(rig.host, 7);
  rig.Run(20);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(ScrollbackLine(one.scrollback, static_cast<int>(i) + 1), lines[i]) << i;
  }
}

TEST(TorStandbyTest, ALinkInTorStandbyAsksItsModeAndEndsInTorStandby) {
  KeyRig rig;
  Host& host = rig.host;
  host.config.TncModel = 73;
  ChooseItem(host, 14);
  ASSERT_TRUE(host.hf.torStandby);
  ASSERT_EQ(host.link.hfState, 20);
  const std::size_t before = rig.FramesSince(0).size();

  tncsim::RunControlCommand(rig.sim, "hf-link 1 K1ABC P");
  const Channel& hf = host.channels.channels[kHf];
  // The direction report makes it ZM-IRS first (a state above 15); only the mode report H,
  // the answer to [?], makes it PT-IRS.
  ASSERT_TRUE(rig.RunUntil([&] { return host.link.hfState == 12; }, 400));
  EXPECT_EQ(hf.status, kChannelConnected);
  EXPECT_TRUE(host.link.hfLink);
  const std::vector<std::string> asked = rig.FramesSince(before);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "?"), asked.end());

  tncsim::RunControlCommand(rig.sim, "hf-end 1");
  ASSERT_TRUE(rig.RunUntil([&] { return !host.link.hfLink; }, 400));
  EXPECT_EQ(host.link.hfState, 20);  // not PACTOR standby: the TOR standby answers any mode
  EXPECT_EQ(hf.status, kChannelFree);
}

}  // namespace
}  // namespace vh
