#include "host/link/frames.h"

#include <gtest/gtest.h>

#include "host/link/link_trace.h"
#include "host/link/serial_port.h"
#include "tests/host/link/link_rig.h"

namespace vh {
namespace {

using test::LinkRig;

const std::string F(1, '\xC0');

TEST(FrameStuffingTest, EscapesFescBeforeFendAndComesBackUnchanged) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"\xC0\xDB", "\xDB\xDC\xDB\xDD"},
      {"\xDB\xC0", "\xDB\xDD\xDB\xDC"},
      {"\xDB\xDC", "\xDB\xDD\xDC"},  // a literal TFEND after FESC is not re-read as a pair
      {"a\xC0\xC0z", "a\xDB\xDC\xDB\xDCz"},
  };
  for (const auto& [plain, wire] : cases) {
    EXPECT_EQ(EscapeFrameData(plain), wire);
    EXPECT_EQ(UnescapeFrameData(wire), plain);
  }
  std::string every;
  for (int b = 0; b < 256; ++b)
    every += static_cast<char>(b);
  const std::string wire = EscapeFrameData(every + every);
  EXPECT_EQ(wire.find('\xC0'), std::string::npos);
  EXPECT_EQ(UnescapeFrameData(wire), every + every);
}

TEST(FrameStuffingTest, MalformedPairsAreLeftAsTheyCome) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xDB", "\xDB"},
      {"ab\xDB", "ab\xDB"},
      {"\xDBx", "\xDBx"},
      {"\xDB\xDB\xDC", "\xDB\xC0"},
      {"\xDB\xDB\xDD", "\xDB\xDB"},
  };
  for (const auto& [wire, plain] : cases)
    EXPECT_EQ(UnescapeFrameData(wire), plain);
}

TEST(SendFrameTest, CommandAndQuitFramesGoOutWhole) {
  LinkRig rig;
  rig.Open();
  SendTncCommand(rig.host, 1, "MONITOR OFF");
  SendTncCommand(rig.host, 2, "DAYTIME");
  SendTncCommand(rig.host, 0, "");
  SendQuitHostMode(rig.host);
  EXPECT_EQ(rig.dev.PeerTake(),
            F + "C10MONITOR OFF" + F + F + "C20DAYTIME" + F + F + "C20" + F + F + "Q" + F);
}

TEST(SendFrameTest, ChannelDataUsesTheChannelsPortOrTheUnprotoPort) {
  LinkRig rig;
  rig.Open();
  SizeChannelTables(rig.host.channels, rig.host.config);
  rig.host.channels.channels[2].portByte = "2";
  rig.host.channels.channels[2].streamByte = "B";
  rig.host.config.UnprotoPort[0] = '2';
  EXPECT_EQ(SendChannelData(rig.host, 2, "hi\xDB\xDD"), 0);
  EXPECT_EQ(SendChannelData(rig.host, 1, ""), 0);  // free: no port
  EXPECT_EQ(rig.dev.PeerTake(), F + "D2Bhi\xDB\xDD" + F + F + "D20" + F);
}

TEST(SendFrameTest, ChannelDataOfferedToAFullRingIsNotSent) {
  LinkRig rig;
  rig.Open();
  SizeChannelTables(rig.host.channels, rig.host.config);
  rig.dev.outputCapacity = 0;
  ASSERT_EQ(SerialWrite(rig.host, 1, std::string(1000, 'x')), 0);
  EXPECT_EQ(SendChannelData(rig.host, 0, std::string(100, 'y')), -8);
  rig.dev.outputCapacity = 1 << 20;
  SerialPoll(rig.host);
  EXPECT_EQ(rig.dev.PeerTake(), std::string(1000, 'x'));
}

// Lets the line take bytes again from a given moment, like a TNC that raises CTS.
class LineResumes : public test::ClockParticipant {
 public:
  LineResumes(test::FakeSerialDevice& dev, std::int64_t at) : dev_(dev), at_(at) {}
  std::optional<std::int64_t> NextDeadline() override {
    return done_ ? std::nullopt : std::optional<std::int64_t>(at_);
  }
  void AdvanceTo(std::int64_t now) override {
    if (!done_ && now >= at_) {
      dev_.outputCapacity = 1 << 20;
      done_ = true;
    }
  }

 private:
  test::FakeSerialDevice& dev_;
  std::int64_t at_;
  bool done_ = false;
};

TEST(SendFrameTest, RepeatsAFullRingUntilTheFrameFits) {
  LinkRig rig;
  rig.Open();
  rig.dev.outputCapacity = 0;
  const std::string filler(1000, 'f');
  ASSERT_EQ(SerialWrite(rig.host, 1, filler), 0);
  LineResumes resume(rig.dev, 2000000);
  rig.ui.clock.AddParticipant(&resume);
  const std::string frame = F + "D1A" + std::string(200, 'd') + F;
  SendFrame(rig.host, frame);
  rig.ui.clock.RemoveParticipant(&resume);
  EXPECT_GE(rig.ui.clock.Micros(), 2000000);
  // Waited tick by tick, not in a tight loop.
  EXPECT_LT(rig.ui.clock.Micros(), 2000000 + TicksToMicros(2));
  SerialPoll(rig.host);
  EXPECT_EQ(rig.dev.PeerTake(), filler + frame);
}

TEST(SendFrameTest, AnyOtherFailureEndsTheProgramWithCodeAndPort) {
  LinkRig rig;  // the port was never opened, as after Quit in the port check
  rig.host.config.CommPort = 2;
  try {
    SendTncCommand(rig.host, 1, "MONITOR OFF");
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 255);
    EXPECT_EQ(e.text, "Error Code: -7\nPort: 2");
  }
}

TEST(WaitTransmitDrainTest, ShowsFlowUntilFewerThan100BytesWait) {
  LinkRig rig;
  rig.Open(9600);  // 960 bytes a second
  std::vector<bool> flowSeen;
  rig.host.ui.redrawStatus = [&](Host& h) { flowSeen.push_back(h.link.drainFlow); };
  ASSERT_EQ(SerialWrite(rig.host, 1, std::string(1000, 'a')), 0);
  ASSERT_EQ(SerialWrite(rig.host, 1, std::string(960, 'b')), 0);
  const std::int64_t start = rig.ui.clock.Micros();
  WaitTransmitDrain(rig.host, kDrainText);
  EXPECT_EQ(flowSeen, (std::vector<bool>{true, false}));
  EXPECT_LT(SerialTransmitStatus(rig.host, 1).waiting, 100);
  // Until 1861 of the 1960 bytes have gone at 960 a second, checked tick by tick.
  const std::int64_t waited = rig.ui.clock.Micros() - start;
  EXPECT_GE(waited, 1861 * 1000000 / 960);
  EXPECT_LE(waited, 1861 * 1000000 / 960 + TicksToMicros(1));
}

TEST(WaitTransmitDrainTest, BelowTheThresholdItReturnsAtOnce) {
  LinkRig rig;
  rig.Open(9600);
  ASSERT_EQ(SerialWrite(rig.host, 1, std::string(800, 'a')), 0);
  WaitTransmitDrain(rig.host, kDrainText);
  EXPECT_EQ(rig.ui.clock.Micros(), 0);
  EXPECT_EQ(rig.redraws, 0);
}

TEST(DebugTraceTest, SentFramesShowOnRow3AndPause) {
  LinkRig rig;
  rig.Open();
  rig.host.trace.on = true;
  PutText(rig.screen.grid, 3, 1, std::string(80, '#'), 7);
  SendTncCommand(rig.host, 1, "RESET");
  const std::string expected = "VH Sent ===>" + F + "C10RESET" + F + "<========";
  EXPECT_EQ(rig.Row(3), expected + std::string(80 - expected.size(), ' '));
  EXPECT_EQ(ReadCell(rig.screen.grid, 3, 1).attr, 112);
  EXPECT_EQ(ReadCell(rig.screen.grid, 3, 13).ch, 0xC0);
  EXPECT_EQ(rig.ui.clock.Micros(), TicksToMicros(6));
  TraceReceived(rig.host, "CMD:");
  EXPECT_EQ(rig.Row(6, 1, 25), "TNC Sent ==>CMD:<========");
}

}  // namespace
}  // namespace vh
