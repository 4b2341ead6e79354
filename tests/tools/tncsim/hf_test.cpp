// The HF port: mode commands, keying with echoes, ARQ links and their reports.
#include <gtest/gtest.h>

#include "tests/tools/tncsim/harness.h"
#include "tools/tncsim/control.h"

namespace tncsim_test {
namespace {

using tncsim::StartState;
using tncsim::StationConfig;
using tncsim::StationKind;
using tncsim::TncConfig;

// Sets up one host-mode TNC, which the control commands call tnc1, and an echo station W1AW for it
// to call. Waiting for C10 consumes the answer to XMITECHO ON on port 1; Ask then works on port 2,
// stream 0, where the HF commands go.
struct HfFixture {
  Harness h = MakeHarness();
  int tnc = -1;
  HfFixture() {
    tncsim::AddStation(h.sim, StationConfig{"W1AW", StationKind::Echo, 2, 0, ""});
    TncConfig config;
    config.start = StartState::Host;
    config.myCall = "N0HF";
    config.baud = 115200;
    tnc = AddHost(h, config);
    SendCommand(h, tnc, "XMITECHO ON");
    WaitFrame(h, tnc, "C10");
  }
  std::string Ask(const std::string& text) {
    SendCommand(h, tnc, text, '2', '0');
    std::optional<Received> r = WaitFrame(h, tnc, "C20", 2 * kSec);
    // An accepted command answers with an empty payload, so a missing answer needs a text of its
    // own to differ from it.
    return r ? r->body.substr(3) : "<no answer>";
  }
  void Bare(const std::string& letter) { Send(h, tnc, "\xC0" + letter + "\xC0"); }
};

TEST(TncsimHfModes, CommandsAreAcceptedOrRefused) {
  HfFixture f;
  struct Case {
    const char* command;
    const char* answer;
  };
  // All cases run on one TNC, so each command is given in the mode the cases before it left. CW is
  // asked with a speed because plain CW also sends a C20 report, which the next Ask could take for
  // its answer.
  const Case cases[] = {
      {"RTTY 45", ""},   {"RTTY FAST", "EH?"}, {"ASCII", ""},         {"CW 25", ""},
      {"FEC", ""},       {"FEC 1234", "EH?"},  {"FEC ABCD", ""},      {"LAMTOR", ""},
      {"NAVTEX", ""},    {"PTLISTEN", ""},     {"AMTOR", ""},         {"AMTOR AB1", "EH?"},
      {"PACTOR", ""},    {"ZMOD", ""},         {"TOR", ""},           {"PACTOR B@D", "EH?"},
      {"SHIFT 170", ""}, {"CWBAND 300", ""},   {"NAVTEX NOW", "EH?"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.Ask(c.command), c.answer) << c.command;

  // This TNC has port 1 only, so the PACTOR command that port 2 accepts above goes to port 1 here.
  Harness one = MakeHarness();
  TncConfig config;
  config.start = StartState::Host;
  config.ports = 1;
  int tnc = AddHost(one, config);
  SendCommand(one, tnc, "PACTOR", '1', '0');
  std::optional<Received> r = WaitFrame(one, tnc, "C10");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "C10EH?") << "no HF port on a one-port TNC";
}

TEST(TncsimHfModes, KeyboardModeEchoesOnlyWhileTransmitting) {
  HfFixture f;
  ASSERT_EQ(f.Ask("RTTY 45"), "");
  SendFrame(f.h, f.tnc, 'D', '2', '0', "abc");
  RunFor(f.h, 1 * kSec);
  EXPECT_TRUE(FramesWith(f.h, f.tnc, "E").empty()) << "receiving: nothing keyed";
  f.Bare("T");
  // E follows T at once but takes effect only when the buffer is empty, so the three characters
  // typed while receiving are still keyed.
  f.Bare("E");
  RunFor(f.h, 1 * kSec);
  std::vector<Received> echoes = FramesWith(f.h, f.tnc, "E20");
  ASSERT_EQ(echoes.size(), 3u);
  // Each echo frame carries one character; cutting the three header bytes off the later two gives
  // "E20a" + "b" + "c".
  EXPECT_EQ(echoes[0].body + echoes[1].body.substr(3) + echoes[2].body.substr(3), "E20abc");
  EXPECT_NEAR(static_cast<double>(echoes[2].at - echoes[1].at), 100'000, 2'000);
  // At 100 ms a character, one second has room for all four, so a count still at three shows that
  // none was keyed.
  SendFrame(f.h, f.tnc, 'D', '2', '0', "more");
  RunFor(f.h, 1 * kSec);
  EXPECT_EQ(FramesWith(f.h, f.tnc, "E20").size(), 3u) << "E went to receive after the buffer";
}

// WaitFrame consumes the frames up to the one it returns, so the waits also check the order: link
// report, I21, I20, reply, I21. FramesWith looks at consumed frames too, which is why the echoes
// can still be counted after I20.
TEST(TncsimHfLinks, PactorCallLinksEchoesAndHandsTheOverBack) {
  HfFixture f;
  f.Bare("X");
  ASSERT_EQ(f.Ask("PACTOR W1AW"), "");
  std::optional<Received> linked = WaitFrame(f.h, f.tnc, "S20");
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->body, "S20<LINKED TO W1AW>");
  std::optional<Received> sending = WaitFrame(f.h, f.tnc, "I2");
  ASSERT_TRUE(sending);
  EXPECT_EQ(sending->body, "I21") << "the caller starts as the sending side";
  SendFrame(f.h, f.tnc, 'D', '2', '0', "hi\r");
  f.Bare("E");
  std::optional<Received> over = WaitFrame(f.h, f.tnc, "I2");
  ASSERT_TRUE(over);
  EXPECT_EQ(over->body, "I20");
  EXPECT_EQ(FramesWith(f.h, f.tnc, "E20").size(), 3u);
  std::optional<Received> reply = WaitFrame(f.h, f.tnc, "D20");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "D20hi\r");
  std::optional<Received> back = WaitFrame(f.h, f.tnc, "I2");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->body, "I21");
  f.Bare("D");
  std::optional<Received> end = WaitFrame(f.h, f.tnc, "S20");
  ASSERT_TRUE(end);
  EXPECT_EQ(end->body, "S20<TOR STANDBY>");
  EXPECT_EQ(f.Ask("PACTOR"), "") << "back in standby, mode commands work again";
}

TEST(TncsimHfLinks, CallToNobodyFailsAfterTheRetries) {
  HfFixture f;
  const int64_t start = f.h.now;
  ASSERT_EQ(f.Ask("ZMOD K0NONE"), "");
  // The four tries take 8 s of virtual time, so the default limit of 5 s would end the wait too
  // early.
  std::optional<Received> failed = WaitFrame(f.h, f.tnc, "S20", 60 * kSec);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->body, "S20<LINK FAILED K0NONE>");
  // The 20 ms margin covers the serial line: 16 command bytes and 25 report bytes take about 3.6
  // ms at 115200 baud.
  EXPECT_NEAR(static_cast<double>(failed->at - start), 4 * 2e6, 20'000);  // first try + 3 retries
}

TEST(TncsimHfLinks, AmtorCallUsesTheSelcal) {
  HfFixture f;
  // W1AW answers to four letters here: its call without the digit gives only WAW, and X fills the
  // fourth place. The link report repeats the selcal, not the call.
  ASSERT_EQ(f.Ask("AMTOR WAWX"), "");
  std::optional<Received> linked = WaitFrame(f.h, f.tnc, "S20");
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->body, "S20<LINKED TO WAWX>");
  std::optional<Received> sending = WaitFrame(f.h, f.tnc, "I2");
  ASSERT_TRUE(sending);
  EXPECT_EQ(sending->body, "I21");
  // No E frame is sent: the +? in the text ends the over. The echoed reply holds what stands
  // before it, space included.
  SendFrame(f.h, f.tnc, 'D', '2', '0', "test +?");
  std::optional<Received> over = WaitFrame(f.h, f.tnc, "I2");
  ASSERT_TRUE(over);
  EXPECT_EQ(over->body, "I20") << "the over signal passes the turn";
  std::optional<Received> reply = WaitFrame(f.h, f.tnc, "D20");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, "D20test ");
}

TEST(TncsimHfLinks, IncomingLinkInTorStandbyAnswersTheModeQuestion) {
  HfFixture f;
  EXPECT_NE(tncsim::RunControlCommand(f.h.sim, "hf-link tnc1 K1ABC"), "OK\n")
      << "accepted only in a standby";
  ASSERT_EQ(f.Ask("TOR"), "");
  ASSERT_EQ(tncsim::RunControlCommand(f.h.sim, "hf-link tnc1 K1ABC"), "OK\n");
  std::optional<Received> linked = WaitFrame(f.h, f.tnc, "S20");
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->body, "S20<LINKED TO K1ABC>");
  std::optional<Received> direction = WaitFrame(f.h, f.tnc, "I2");
  ASSERT_TRUE(direction);
  // The called side starts by receiving, while a caller gets I21.
  EXPECT_EQ(direction->body, "I20");
  f.Bare("?");
  std::optional<Received> mode = WaitFrame(f.h, f.tnc, "?");
  ASSERT_TRUE(mode);
  // The last letter names the mode of the link: H for PACTOR, where AMTOR gives D and ZMOD gives
  // J. The hf-link command named no mode.
  EXPECT_EQ(mode->body, "?0H");
  EXPECT_EQ(f.Ask("RTTY"), "NOT WHILE LINKED");
  ASSERT_EQ(tncsim::RunControlCommand(f.h.sim, "hf-fail tnc1"), "OK\n");
  std::optional<Received> lost = WaitFrame(f.h, f.tnc, "S20");
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->body, "S20<LINK FAILED K1ABC>");
}

TEST(TncsimHfModes, AutomaticCwReportsItsSpeed) {
  HfFixture f;
  // CW without a speed brings two C20 frames: Ask consumes the empty answer and the next wait
  // finds the speed report. A changed speed is then reported without a new question.
  ASSERT_EQ(f.Ask("CW"), "");
  std::optional<Received> cws = WaitFrame(f.h, f.tnc, "C20");
  ASSERT_TRUE(cws);
  EXPECT_EQ(cws->body, "C20CWS 18");
  ASSERT_EQ(tncsim::RunControlCommand(f.h.sim, "cws tnc1 23"), "OK\n");
  cws = WaitFrame(f.h, f.tnc, "C20");
  ASSERT_TRUE(cws);
  EXPECT_EQ(cws->body, "C20CWS 23");
}

}  // namespace
}  // namespace tncsim_test
