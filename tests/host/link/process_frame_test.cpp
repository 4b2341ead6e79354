#include "host/link/process_frame.h"

#include <gtest/gtest.h>

#include "tests/host/link/link_rig.h"

namespace vh {
namespace {

using test::LinkRig;

TEST(DecodeFrameTest, HeaderAndUnstuffedPayload) {
  struct Case {
    std::string frame;
    char type;
    int port, stream;
    std::string payload;
  } cases[] = {
      {"D1Ahi", 'D', 1, 1, "hi"},
      {"C20", 'C', 2, 0, ""},
      {"S1Z*** CONNECTED TO X", 'S', 1, 26, "*** CONNECTED TO X"},
      {"M0a", 'M', 0, 0, ""},  // only capitals are streams
      {"D9B", 'D', -1, 2, ""},
      {"D2A\xDB\xDC\xDB\xDD", 'D', 2, 1, "\xC0\xDB"},
  };
  for (const Case& c : cases) {
    ReceivedFrame f;
    ASSERT_TRUE(DecodeFrame(c.frame, f)) << c.frame;
    EXPECT_EQ(f.type, c.type) << c.frame;
    EXPECT_EQ(f.port, c.port) << c.frame;
    EXPECT_EQ(f.stream, c.stream) << c.frame;
    EXPECT_EQ(f.payload, c.payload) << c.frame;
  }
  ReceivedFrame f;
  EXPECT_FALSE(DecodeFrame("S", f));
  EXPECT_FALSE(DecodeFrame("S1", f));
}

TEST(NormaliseLineEndsTest, LfDroppedThenCrBecomesCrLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"AB\nCD\r\n", "ABCD\r\n"}, {"\r", "\r\n"},         {"\n\n", ""},
      {"a\rb\r", "a\r\nb\r\n"},   {"\n\r\r", "\r\n\r\n"}, {"", ""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(NormaliseLineEnds(in), out);
}

TEST(ProcessFrameTest, QueryFramesSetTheHfStateAndNothingElse) {
  struct Case {
    std::string frame;
    int hfState;
  } cases[] = {{"?0D", 8}, {"?0H", 12}, {"?0J", 17}, {"?0X", 5}, {"?0", 5}};
  for (const Case& c : cases) {
    LinkRig rig;
    SizeChannelTables(rig.host.channels, rig.host.config);
    rig.host.link.hfState = 5;
    ProcessFrame(rig.host, c.frame);
    EXPECT_EQ(rig.host.link.hfState, c.hfState) << c.frame;
    EXPECT_EQ(rig.redraws, 1) << c.frame;
    EXPECT_EQ(rig.host.framesProcessed, 0u) << c.frame;  // not dispatched
  }
}

TEST(ProcessFrameTest, OtherFramesAreDispatchedAndTooShortOnesAreNot) {
  LinkRig rig;
  SizeChannelTables(rig.host.channels, rig.host.config);
  for (const char* frame : {"D1Ahi", "C10", "?1x", "S", "", "M2"})
    ProcessFrame(rig.host, frame);
  EXPECT_EQ(rig.host.framesProcessed, 3u);
  EXPECT_EQ(rig.redraws, 0);
}

TEST(ProcessFrameTest, TheTraceShowsReceivedFramesOnRow6) {
  LinkRig rig;
  SizeChannelTables(rig.host.channels, rig.host.config);
  rig.host.trace.on = true;
  ProcessFrame(rig.host, "C10FREE BYTES 1234");
  EXPECT_EQ(rig.Row(6, 1, 39), "TNC Sent ==>C10FREE BYTES 1234<========");
  EXPECT_EQ(rig.ui.clock.Micros(), TicksToMicros(4));
}

}  // namespace
}  // namespace vh
