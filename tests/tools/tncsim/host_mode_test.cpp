// Host mode: the answers the host parses, the serial pacing, bad input, reset, trace frames.
#include <gtest/gtest.h>

#include <random>

#include "tests/tools/tncsim/harness.h"
#include "tools/tncsim/control.h"

namespace tncsim_test {
namespace {

using tncsim::StartState;
using tncsim::TncConfig;

// Sets only the start state; a test whose result depends on line speed, firmware, clock or
// chunking sets that field itself before AddHost.
TncConfig HostConfig() {
  TncConfig config;
  config.start = StartState::Host;
  return config;
}

// Sends a command and returns the payload of the "C" answer on the same port and stream.
std::string Ask(Harness& h, int tnc, const std::string& text, char port = '1', char stream = '0') {
  SendCommand(h, tnc, text, port, stream);
  // The braces build a three-character string from the chars. WaitFrame also consumes every frame
  // it passes over, so frames that came before the answer can't be waited for afterwards.
  std::optional<Received> r = WaitFrame(h, tnc, std::string{'C', port, stream}, 2 * kSec);
  return r ? r->body.substr(3) : "<no answer>";
}

// The host's rule for the firmware number: 0 without "ZEV-"; else 50, or, when the 17th byte of
// the answer as read (frame bytes included) is "-", 18th digit * 10 + 20th digit.
int FirmwareByHostRule(const std::string& payload) {
  // The literal is split because C, 1 and 0 are hex digits and would be read as part of the \xC0
  // escape. With four bytes in front, payload[12] lands at read[16].
  std::string read =
      "\xC0"
      "C10" +
      payload;
  if (read.find("ZEV-") == std::string::npos) return 0;
  // The size test comes first so that read[19] exists. For firmware 62 the bytes read[17] and
  // read[19] are "6" and "2", giving 6 * 10 + 2.
  if (read.size() >= 20 && read[16] == '-') return (read[17] - '0') * 10 + (read[19] - '0');
  return 50;
}

TEST(TncsimHostModeAnswers, CommandsGetTheAnswersTheHostParses) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, HostConfig());
  struct Case {
    const char* command;
    char port;
    const char* answer;
  };
  // The order matters, as all cases share one TNC: MAXUSERS and MONITOR are set and then read
  // back, and the refused MAXUSERS 27 comes after the read. DAYTIME shows zeros because no clock
  // was set, and its last case is refused for month 13.
  const Case cases[] = {
      {"", '1', ""},
      {"", '2', ""},
      {"DAYTIME", '1', "DAYTIME  00/00/00 00:00:00"},
      {"STATUS", '1', "FREE BYTES 8192"},
      {"MAXUSERS", '1', "MAXUSERS 4/4"},
      {"MAXUSERS 3/6", '1', ""},
      {"MAXUSERS", '1', "MAXUSERS 3/6"},
      {"MAXUSERS 27", '1', "EH?"},
      {"INT HOST", '1', "INTERFACE was HOST"},
      {"MONITOR ON", '1', ""},
      {"MONITOR", '1', "MONITOR ON"},
      {"DBLDISC OFF", '1', ""},
      {"RING OFF", '1', ""},
      {"XMITECHO ON", '1', ""},
      {"MONITOR MAYBE", '1', "EH?"},
      {"WHATEVER 1 2", '1', "EH?"},
      {"PACTOR", '2', ""},
      {"DAYTIME 991301000000", '1', "EH?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ask(h, tnc, c.command, c.port), c.answer) << c.command;
  }
  // The number before the slash belongs to port 2 and the one after it to port 1, so 3/6 gives
  // port 1 six users.
  EXPECT_EQ(h.sim.tncs[tnc].maxUsers[1], 6);
  EXPECT_EQ(h.sim.tncs[tnc].maxUsers[2], 3);
}

TEST(TncsimHostModeAnswers, VersionYieldsTheConfiguredFirmwareNumber) {
  // 50 is left out because the host's rule also returns it when the digits are not found, so it
  // would prove nothing.
  for (int firmware : {53, 62, 10, 99}) {
    Harness h = MakeHarness();
    TncConfig config = HostConfig();
    config.firmware = firmware;
    int tnc = AddHost(h, config);
    EXPECT_EQ(FirmwareByHostRule(Ask(h, tnc, "VERSION")), firmware);
  }
  Harness h = MakeHarness();
  TncConfig config = HostConfig();
  config.versionText = "OTHER MAKER TNC 1.0";
  int tnc = AddHost(h, config);
  EXPECT_EQ(FirmwareByHostRule(Ask(h, tnc, "VERSION")), 0);
}

TEST(TncsimHostModeAnswers, ClockIsSetByDaytimeAndRuns) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, HostConfig());
  // The digits are yymmddhhmmss. The clock starts two seconds before the end of a leap day, so
  // three seconds later it must show March 1, written month first.
  EXPECT_EQ(Ask(h, tnc, "DAYTIME 240229235958"), "");
  RunFor(h, 3 * kSec);
  EXPECT_EQ(Ask(h, tnc, "DAYTIME"), "DAYTIME  03/01/24 00:00:01");

  Harness preset = MakeHarness();
  TncConfig config = HostConfig();
  config.clockAtStart = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
  int t2 = AddHost(preset, config);
  EXPECT_EQ(Ask(preset, t2, "DAYTIME"), "DAYTIME  11/14/23 22:13:20");
}

TEST(TncsimHostModeAnswers, ResetSendsTheEmptyStatusFrame) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, HostConfig());
  SendCommand(h, tnc, "RESET");
  std::optional<Received> s = WaitFrame(h, tnc, "S");
  ASSERT_TRUE(s);
  // The body is compared whole: the three header bytes with no payload after them.
  EXPECT_EQ(s->body, "S10");
  // INT alone asks for the setting; INT HOST would set it and answer "INTERFACE was HOST".
  EXPECT_EQ(Ask(h, tnc, "INT"), "INTERFACE HOST") << "still in host mode";
}

TEST(TncsimSerialPacing, AnswerArrivesAfterTheLineHasCarriedBothFrames) {
  Harness h = MakeHarness();
  TncConfig config = HostConfig();
  config.baud = 1200;
  int tnc = AddHost(h, config);
  const int64_t byteUs = 8333;  // 10 bits at 1200 bit/s
  const int64_t sentAt = h.now;
  SendCommand(h, tnc, "VERSION");
  std::optional<Received> r = WaitFrame(h, tnc, "C10");
  ASSERT_TRUE(r);
  // Both frames are counted with their FENDs: 12 bytes for the command, and the answer's body plus
  // 2. The body is already unstuffed, so the sum is right only while the answer needs no stuffing.
  // The tolerance is one byte time.
  const int64_t bytes = static_cast<int64_t>(std::string("\xC0"
                                                         "C10VERSION\xC0")
                                                 .size() +
                                             r->body.size() + 2);
  EXPECT_NEAR(static_cast<double>(r->at - sentAt), static_cast<double>(bytes * byteUs),
              static_cast<double>(byteUs));
}

TEST(TncsimSerialPacing, BytesFromTheHostAreTakenAtLineSpeedAndRtsHoldsTheTnc) {
  Harness h = MakeHarness();
  TncConfig config = HostConfig();
  config.baud = 9600;
  int tnc = AddHost(h, config);
  Send(h, tnc, std::string(960, 'x'));  // one second of line time
  RunFor(h, 500 * kMs);
  // At 9600 baud the line carries 960 bytes a second, so half of them are still waiting after 500
  // ms. The next 600 ms go past the full second and leave none.
  EXPECT_NEAR(static_cast<double>(tncsim::PendingFromHost(h.sim, tnc)), 480, 2);
  RunFor(h, 600 * kMs);
  EXPECT_EQ(tncsim::PendingFromHost(h.sim, tnc), 0u);

  // With RTS off no answer arrives within 2 s, yet it is held and not lost: the same STATUS is
  // answered once RTS is on again.
  tncsim::SetHostRts(h.sim, tnc, h.now, false);
  SendCommand(h, tnc, "STATUS");
  RunFor(h, 2 * kSec);
  EXPECT_TRUE(FramesWith(h, tnc, "C10").empty());
  tncsim::SetHostRts(h.sim, tnc, h.now, true);
  std::optional<Received> r = WaitFrame(h, tnc, "C10");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "C10FREE BYTES 8192");
}

// Chunked delivery: the bytes of each slot of line time arrive together at the slot's end, in
// order and none lost; without chunks they trickle in byte by byte.
TEST(TncsimSerialPacing, ChunksHandOverEachSlotsBytesAtItsEnd) {
  for (int chunkMs : {0, 1, 10}) {
    SCOPED_TRACE(chunkMs);
    // Works on the simulation itself and not on a Harness, because the time and size of each
    // single hand-over are needed.
    tncsim::Sim sim = tncsim::MakeSim({});
    TncConfig config = HostConfig();
    config.baud = 115200;  // 87 us a byte
    config.chunkMs = chunkMs;
    const int tnc = tncsim::AddTnc(sim, config);
    std::string sent;
    for (int i = 0; i < 400; ++i)
      sent += static_cast<char>('a' + i % 26);
    tncsim::SendTextToHost(sim, tnc, sent);
    std::string got;
    std::vector<std::pair<int64_t, size_t>> pieces;  // (time, size) of every hand-over
    // The step limit ends the loop if deadlines keep coming without bytes; one byte at a time
    // needs at least 400 steps. A loop that ends early shows up as got differing from sent.
    for (int step = 0; step < 10'000 && got.size() < sent.size(); ++step) {
      std::optional<int64_t> next = tncsim::NextDeadline(sim);
      if (!next) break;
      std::string bytes = tncsim::TakeToHost(sim, tnc, *next);
      if (!bytes.empty()) pieces.emplace_back(*next, bytes.size());
      got += bytes;
    }
    EXPECT_EQ(got, sent);
    ASSERT_FALSE(pieces.empty());
    // Without chunks each byte is a piece of its own. The continue also keeps a slot length of 0
    // away from the divisions below.
    if (chunkMs == 0) {
      EXPECT_EQ(pieces.size(), sent.size());
      continue;
    }
    const int64_t slotUs = chunkMs * 1000;
    // A 10 ms slot gives 10000 / 87 = 114 and a 1 ms slot 11. As bytes do not line up with the
    // slots, a piece may be one byte off.
    const size_t perSlot = static_cast<size_t>(slotUs / 87);
    for (size_t i = 0; i < pieces.size(); ++i) {
      // Slots are counted from virtual time 0, not from the first byte sent.
      EXPECT_EQ(pieces[i].first % slotUs, 0) << "hand-over " << i << " not at a slot's end";
      EXPECT_LE(pieces[i].second, perSlot + 1);
      // The first and last pieces may be short, as the text can start inside a slot and end before
      // one is full.
      if (i > 0 && i + 1 < pieces.size()) {
        EXPECT_GE(pieces[i].second, perSlot - 1);
      }
    }
  }
}

TEST(TncsimBadInput, IsTracedAndIgnored) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, HostConfig());
  // Each piece of junk should leave one trace entry, however many bytes it has, and in the order
  // sent. Where a header letter is a hex digit, the literal is split so that the \xC0 escape ends
  // before it.
  std::string junk = "INT HOST\r";  // text between frames
  junk +=
      "\xC0"
      "D1Aab\xDBxy\xC0";  // broken stuffing
  junk +=
      "\xC0"
      "Z1Ahello\xC0";  // unknown type
  junk +=
      "\xC0"
      "C9Ahello\xC0";  // bad port
  junk +=
      "\xC0"
      "C1\xC0";  // short header
  junk +=
      "\xC0"
      "D1A" +
      std::string(5000, 'a') + "\xC0";  // oversized
  junk +=
      "\xC0"
      "\x7F\xC0";  // unknown one-letter frame
  Send(h, tnc, junk);
  RunFor(h, 8 * kSec);  // the oversized frame alone is 5 s of line time
  // All 8192 bytes are still free, so the dropped data frames took up no buffer.
  EXPECT_EQ(Ask(h, tnc, "STATUS"), "FREE BYTES 8192");
  std::vector<std::string> reasons;
  for (const tncsim::TraceEntry& e : h.sim.trace.entries) {
    if (e.dir == tncsim::TraceDir::Dropped) reasons.push_back(e.note);
  }
  const std::vector<std::string> expected = {
      "outside frame", "broken stuffing", "unknown frame type", "bad port byte",
      "short header",  "oversized frame", "unknown frame type"};
  EXPECT_EQ(reasons, expected);
}

TEST(TncsimBadInput, RandomBytesNeverStopTheTnc) {
  // The fixed seed gives the same bytes on every run. The generator is shared by both start
  // states, so each gets different junk.
  std::mt19937 random(5);
  for (StartState start : {StartState::Host, StartState::Command}) {
    Harness h = MakeHarness();
    TncConfig config;
    config.start = start;
    config.baud = 115200;
    int tnc = AddHost(h, config);
    // Mostly frame bytes, stuffing bytes and header letters, so the decoder sees every path.
    const std::string alphabet =
        "\xC0\xC0\xDB\xDC\xDD"
        "CDQXT?E12A0\r\x03 x";
    for (int round = 0; round < 200; ++round) {
      std::string junk;
      size_t length = random() % 300;
      for (size_t i = 0; i < length; ++i) {
        // Three bytes in four come from the alphabet; the rest can have any value.
        junk +=
            random() % 4 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
      }
      Send(h, tnc, junk);
      // A round has at most 299 bytes, about 26 ms at 115200 baud, so 50 ms is enough to carry
      // them.
      RunFor(h, 50 * kMs);
    }
    RunFor(h, 10 * kSec);
    // Whatever state the junk left it in, the host's usual entry still reaches host mode.
    if (h.sim.tncs[tnc].mode == tncsim::TncMode::Host) {
      // The two FENDs close a frame the junk may have left open, so that STATUS starts a new one.
      Send(h, tnc, "\xC0\xC0");
    } else {
      EnterHostMode(h, tnc);
    }
    // Compares only the start of the answer; the number is left open because the junk can contain
    // valid frames.
    EXPECT_EQ(Ask(h, tnc, "STATUS").rfind("FREE BYTES ", 0), 0u);
  }
}

TEST(TncsimFrames, EveryFrameSentHasItsOwnFends) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, HostConfig());
  // Monitoring has to be on before the burst, or no monitor frames would be sent.
  SendCommand(h, tnc, "MONITOR ON");
  RunFor(h, 100 * kMs);
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "monitor tnc1 20 100"), "OK\n");
  for (int i = 0; i < 5; ++i)
    SendCommand(h, tnc, "STATUS");
  RunFor(h, 2 * kSec);
  const std::string& raw = h.hosts[tnc].raw;
  size_t fends = 0;
  for (char c : raw)
    fends += c == '\xC0';
  // One answer to MONITOR ON, 20 monitor frames and 5 STATUS answers make 26, so raw must hold 52
  // FENDs.
  ASSERT_EQ(h.hosts[tnc].frames.size(), 26u);
  EXPECT_EQ(fends, 2 * h.hosts[tnc].frames.size());
  EXPECT_EQ(raw.front(), '\xC0');
  EXPECT_EQ(raw.back(), '\xC0');
  // Two FENDs in a row are normal, one closing a frame and one opening the next; a third would
  // belong to no frame.
  EXPECT_EQ(raw.find("\xC0\xC0\xC0"), std::string::npos);
}

TEST(TncsimMonitoring, BurstArrivesAtItsRateOnlyWhileMonitorIsOn) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, HostConfig());
  // The command is accepted with monitoring off too; only the frames stay away. Three frames at 10
  // a second would be through well within the second that follows.
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "monitor tnc1 3 10"), "OK\n");
  RunFor(h, 1 * kSec);
  EXPECT_TRUE(FramesWith(h, tnc, "M").empty()) << "monitor is off";

  SendCommand(h, tnc, "MONITOR ON");
  RunFor(h, 100 * kMs);
  // The control command gets a backslash and an r, which it turns into a CR in the text. Five
  // frames at 4 a second come 250 ms apart.
  ASSERT_EQ(tncsim::RunControlCommand(h.sim, "monitor tnc1 5 4 hello\\rworld"), "OK\n");
  RunFor(h, 2 * kSec);
  std::vector<Received> m = FramesWith(h, tnc, "M10");
  // Exactly five also shows that the burst made while monitoring was off is not sent later.
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].body, "M10KB1MON>CQ <UI>:\rhello\rworld");
  for (size_t i = 1; i < m.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(m[i].at - m[i - 1].at), 250'000, 2'000);
  }
}

}  // namespace
}  // namespace tncsim_test
