/*
 * Checks the frame coding in both directions: payloads are encoded and decoded again, and
 * hand-written byte streams are fed to the decoder. Input goes in one byte at a time, and finished
 * frames and discarded input come out as items in one list, in order. DecodeAll starts a new
 * decoder for each input, so cases can't affect one another. The split-frame test keeps a single
 * decoder over two feeds, because the state held between bytes is what it checks.
 */
#include "tools/tncsim/frames.h"

#include <gtest/gtest.h>

namespace tncsim {
namespace {

std::vector<DecodedItem> DecodeAll(std::string_view bytes) {
  FrameDecoder decoder;
  std::vector<DecodedItem> out;
  for (char c : bytes)
    FeedByte(decoder, c, out);
  return out;
}

TEST(TncsimFrameStuffing, PayloadSurvivesTheRoundTrip) {
  const std::string payloads[] = {
      "", "hello", "\xC0", "\xDB", "\xC0\xDB", "\xDB\xDC\xDB\xDD", std::string("a\0b", 3)};
  // The payloads include the two special bytes, text that already looks stuffed, and a zero byte,
  // whose string needs an explicit length to keep what follows it.
  for (const std::string& payload : payloads) {
    std::string wire = EncodeFrame('D', '1', 'A', payload);
    EXPECT_EQ(wire.front(), kFend);
    EXPECT_EQ(wire.back(), kFend);
    // The search starts after the opening FEND, so the first hit has to be the closing one.
    EXPECT_EQ(wire.find(kFend, 1), wire.size() - 1) << "a FEND inside the frame";
    std::vector<DecodedItem> items = DecodeAll(wire);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, DecodedItem::Kind::Frame);
    EXPECT_EQ(items[0].bytes, "D1A" + payload);
  }
}

// 0xC0 becomes DB DC and 0xDB becomes DB DD. Replacing 0xDB in a second pass would stuff the
// result again and turn C0 into DB DD DC.
TEST(TncsimFrameStuffing, FendAndFescAreReplacedInThatOrder) {
  EXPECT_EQ(StuffPayload("\xC0\xDB"), "\xDB\xDC\xDB\xDD");
  EXPECT_EQ(StuffPayload("\xDB\xC0"), "\xDB\xDD\xDB\xDC");
}

struct BadInputCase {
  const char* name;
  std::string input;
  std::vector<std::pair<DecodedItem::Kind, std::string>> expected;  // kind, bytes or reason
};

TEST(TncsimFrameDecoder, BadInputIsReportedAndTheNextFrameStillDecodes) {
  using K = DecodedItem::Kind;
  // The literal is split because a hex escape takes in every hex digit after it; "\xC0C10" would
  // be read as one long escape.
  const std::string good =
      "\xC0"
      "C10"
      "\xC0";
  // Each fault gives exactly one discarded item, and repeated FENDs give none. Where `good`
  // follows, its own opening FEND lets the decoder start again.
  const BadInputCase cases[] = {
      {"bytes before a frame",
       "xyz\xC0"
       "D1Ahi\xC0",
       {{K::Discarded, "outside frame"}, {K::Frame, "D1Ahi"}}},
      {"doubled FENDs",
       "\xC0\xC0\xC0"
       "C10\xC0",
       {{K::Frame, "C10"}}},
      {"FESC then a plain byte",
       "\xC0"
       "D1Aa\xDBxb\xC0" +
           good,
       {{K::Discarded, "broken stuffing"}, {K::Frame, "C10"}}},
      {"FESC then FEND",
       "\xC0"
       "D1Aa\xDB\xC0" +
           good,
       {{K::Discarded, "broken stuffing"}, {K::Frame, "C10"}}},
      {"oversized frame",
       "\xC0"
       "D1A" +
           std::string(kMaxFrameBytes + 10, 'a') + "\xC0" + good,
       {{K::Discarded, "oversized frame"}, {K::Frame, "C10"}}},
      {"text between frames",
       good + "INT HOST\r" + good,
       {{K::Frame, "C10"}, {K::Discarded, "outside frame"}, {K::Frame, "C10"}}},
  };
  for (const BadInputCase& c : cases) {
    std::vector<DecodedItem> items = DecodeAll(c.input);
    // Has to stop the test on a mismatch, since the loop indexes both lists with the same `i`.
    ASSERT_EQ(items.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].kind, c.expected[i].first) << c.name;
      const std::string& got = items[i].kind == K::Frame ? items[i].bytes : items[i].reason;
      EXPECT_EQ(got, c.expected[i].second) << c.name;
    }
  }
}

TEST(TncsimFrameDecoder, FrameSplitAcrossFeedsDecodesOnceComplete) {
  FrameDecoder decoder;
  std::vector<DecodedItem> out;
  for (char c : std::string("\xC0"
                            "D1Ahel"))
    FeedByte(decoder, c, out);
  EXPECT_TRUE(out.empty());
  for (char c : std::string("lo\xC0"))
    FeedByte(decoder, c, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].bytes, "D1Ahello");
}

}  // namespace
}  // namespace tncsim
