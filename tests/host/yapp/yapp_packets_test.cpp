// YAPP packets: the bytes of each kind as other stations send them, the stream cut into
// packets whatever the frames' split, and bytes no packet starts with.
#include "host/yapp/yapp_packets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vh {
namespace {

using namespace std::string_literals;

// Every packet the stream yields for `bytes`, fed in pieces of `piece` bytes.
std::vector<YappPacket> Cut(const std::string& bytes, std::size_t piece, bool sums = false) {
  YappStream s;
  std::vector<YappPacket> out;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    YappFeed(s, std::string_view(bytes).substr(at, piece));
    while (std::optional<YappPacket> p = YappNext(s, sums))
      out.push_back(*p);
  }
  return out;
}

TEST(YappPackets, EachKindHasItsBytes) {
  struct Case {
    std::string encoded;
    std::string bytes;
  };
  const Case cases[] = {
      {YappAck(YappKind::kRR), "\x06\x01"s},
      {YappAck(YappKind::kRF), "\x06\x02"s},
      {YappAck(YappKind::kAF), "\x06\x03"s},
      {YappAck(YappKind::kAT), "\x06\x04"s},
      {YappAck(YappKind::kCA), "\x06\x05"s},
      {YappAck(YappKind::kRT), "\x06\x06"s},
      {YappAck(YappKind::kSI), "\x05\x01"s},
      {YappAck(YappKind::kEF), "\x03\x01"s},
      {YappAck(YappKind::kET), "\x04\x01"s},
      {YappHd("A.TXT", 1234, 0x5A21, 0x6C2F),
       "\x01\x14"
       "A.TXT\0"
       "1234\0"
       "5A216C2F\0"s},
      {YappDt("AB", false),
       "\x02\x02"
       "AB"s},
      {YappDt("AB", true),
       "\x02\x02"
       "AB\x83"s},
      {YappDt(std::string(256, '\xFF'), true), "\x02\x00"s + std::string(256, '\xFF') + "\x00"s},
      {YappNr("No room"),
       "\x15\x07"
       "No room"s},
      {YappRe(4096, false),
       "\x15\x07R\0"
       "4096\0"s},
      {YappRe(4096, true),
       "\x15\x09R\0"
       "4096\0C\0"s},
      {YappCn(""), "\x18\x00"s},
      {YappTx("hi"), "\x10\x02hi"s},
      {YappRi("*.ZIP"), "\x05\x02\x05*.ZIP"s},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.encoded, c.bytes);
}

TEST(YappPackets, HeadersAreReadWithAndWithoutTheirStamp) {
  struct Case {
    std::string text;
    bool parsed;
    std::string name;
    std::int64_t size;
    bool stamped;
    std::uint16_t date, time;
  };
  const Case cases[] = {
      {"A.TXT\0"
       "1234\0"
       "5A216C2F\0"s,
       true, "A.TXT", 1234, true, 0x5A21, 0x6C2F},
      {"A.TXT\0"
       "1234\0"s,
       true, "A.TXT", 1234, false, 0, 0},
      {"A.TXT\0"
       "1234"s,
       true, "A.TXT", 1234, false, 0, 0},  // the last NUL missing
      {"A.TXT\0"
       " 77 \0"s,
       true, "A.TXT", 77, false, 0, 0},  // blanks around the size
      {"A.TXT\0"
       "12x4\0"s,
       true, "A.TXT", -1, false, 0, 0},                // not a number
      {"A.TXT\0\0"s, true, "A.TXT", -1, false, 0, 0},  // no size at all
      {"A.TXT\0"
       "9\0"
       "5A21XX2F\0"s,
       true, "A.TXT", 9, false, 0, 0},        // no stamp after all
      {"A.TXT"s, false, "", 0, false, 0, 0},  // no NUL: nothing to read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<YappHeader> h = ParseYappHeader(c.text);
    ASSERT_EQ(h.has_value(), c.parsed);
    if (!h) continue;
    EXPECT_EQ(h->name, c.name);
    EXPECT_EQ(h->size, c.size);
    EXPECT_EQ(h->stamped, c.stamped);
    EXPECT_EQ(h->dosDate, c.date);
    EXPECT_EQ(h->dosTime, c.time);
  }
}

// One exchange's packets, however the frames split them: one byte a frame, odd pieces, all in
// one frame.
TEST(YappPackets, TheStreamYieldsWholePacketsWhateverTheSplit) {
  const std::string data(256, 'D');
  const std::string bytes = YappAck(YappKind::kSI) + YappHd("F.BIN", 300, 1, 2) +
                            YappDt(data, true) + YappDt("xyz", true) + YappCn("why") +
                            YappTx("text") + YappRe(12, true) + YappNr("busy") +
                            YappAck(YappKind::kET);
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{255}, bytes.size()}) {
    SCOPED_TRACE(piece);
    const std::vector<YappPacket> got = Cut(bytes, piece, true);
    ASSERT_EQ(got.size(), 9u);
    const YappKind kinds[] = {YappKind::kSI, YappKind::kHD, YappKind::kDT,
                              YappKind::kDT, YappKind::kCN, YappKind::kTX,
                              YappKind::kRE, YappKind::kNR, YappKind::kET};
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].kind, kinds[i]) << i;
    EXPECT_EQ(got[2].text, data);
    EXPECT_TRUE(got[2].sumOk);
    EXPECT_EQ(got[3].text, "xyz");
    EXPECT_EQ(got[4].text, "why");
    EXPECT_EQ(got[5].text, "text");
    EXPECT_EQ(got[6].resumeAt, 12);
    EXPECT_TRUE(got[6].resumeSum);
    EXPECT_EQ(got[7].text, "busy");
  }
}

TEST(YappPackets, ChecksumsAreCheckedOnlyWhenAskedFor) {
  std::string spoilt = YappDt("hello", true);
  spoilt.back() = static_cast<char>(spoilt.back() + 1);
  const std::vector<YappPacket> bad = Cut(spoilt, spoilt.size(), true);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_FALSE(bad[0].sumOk);
  EXPECT_EQ(bad[0].text, "hello");
  // Without the extension the byte after the data starts the next packet.
  const std::vector<YappPacket> plain = Cut(YappDt("ab", false) + YappAck(YappKind::kEF), 3);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[1].kind, YappKind::kEF);
}

TEST(YappPackets, BytesNoPacketStartsWithAreMalformedAndDropped) {
  const std::string cases[] = {"hello"s,    "\x06\x07"s, "\x06\x00"s,
                               "\x03\x02"s, "\x05\x03"s, "\xC0"s};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    YappStream s;
    YappFeed(s, bytes + YappAck(YappKind::kRR));
    const std::optional<YappPacket> p = YappNext(s, false);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->kind, YappKind::kMalformed);
    EXPECT_FALSE(p->text.empty());
    EXPECT_FALSE(YappNext(s, false).has_value());  // the stream lost its place: all dropped
  }
}

TEST(YappPackets, LongTextsAreCutToWhatLenCounts) {
  const std::string name(300, 'N');
  const std::string hd = YappHd(name, 123456789, 0, 0);
  ASSERT_EQ(static_cast<unsigned char>(hd[1]) + 2u, hd.size());
  const std::optional<YappHeader> h = ParseYappHeader(hd.substr(2));
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(h->size, 123456789);  // the name gave way, the size came whole
  EXPECT_TRUE(h->stamped);
  EXPECT_EQ(YappCn(std::string(400, 'x')).size(), 257u);
}

}  // namespace
}  // namespace vh
