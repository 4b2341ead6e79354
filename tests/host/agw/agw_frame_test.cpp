#include "host/agw/agw_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vh {
namespace {

using namespace std::string_literals;

AgwFrame MakeFrame(std::uint8_t port, char kind, std::uint8_t pid, std::string from, std::string to,
                   std::string data, std::uint32_t user = 0) {
  AgwFrame f;
  f.header.port = port;
  f.header.kind = kind;
  f.header.pid = pid;
  f.header.callFrom = std::move(from);
  f.header.callTo = std::move(to);
  f.header.dataLen = static_cast<std::uint32_t>(data.size());
  f.header.user = user;
  f.data = std::move(data);
  return f;
}

void ExpectSameFrame(const AgwFrame& got, const AgwFrame& want) {
  EXPECT_EQ(got.header.port, want.header.port);
  EXPECT_EQ(got.header.kind, want.header.kind);
  EXPECT_EQ(got.header.pid, want.header.pid);
  EXPECT_EQ(got.header.callFrom, want.header.callFrom);
  EXPECT_EQ(got.header.callTo, want.header.callTo);
  EXPECT_EQ(got.header.dataLen, want.data.size());
  EXPECT_EQ(got.header.user, want.header.user);
  EXPECT_EQ(got.data, want.data);
}

TEST(AgwFrameTest, EncodesTheHeaderByteForByte) {
  const AgwFrame f = MakeFrame(1, 'M', 0xF0, "KB1MON", "BEACON", "hi", 0x01020304);
  const std::string want =
      "\x01\x00\x00\x00"        // port, reserved
      "M\x00\xF0\x00"           // kind, reserved, PID, reserved
      "KB1MON\x00\x00\x00\x00"  // CallFrom
      "BEACON\x00\x00\x00\x00"  // CallTo
      "\x02\x00\x00\x00"        // DataLen, little-endian
      "\x04\x03\x02\x01"        // User, little-endian
      "hi"s;
  EXPECT_EQ(EncodeAgwFrame(f), want);

  // DataLen follows the data, whatever the header says, and its bytes run low to high.
  AgwFrame big = MakeFrame(0, 'D', 0, "A", "B", std::string(0x0102'03, 'x'));
  big.header.dataLen = 7;
  EXPECT_EQ(EncodeAgwFrame(big).substr(28, 4), "\x03\x02\x01\x00"s);
}

TEST(AgwFrameTest, HeadersComeBackAsTheyWereWritten) {
  struct Case {
    AgwFrame frame;
    std::string wantFrom, wantTo;  // what decoding gives back
  };
  const Case cases[] = {
      {MakeFrame(0, 'R', 0, "", "", ""), "", ""},
      {MakeFrame(255, 'K', 0xCC, "KB1MON-15", "APRS", "\x00\xC0\xFF"s, 0xFFFFFFFF), "KB1MON-15",
       "APRS"},
      {MakeFrame(3, 'X', 0, "mixed-1", "lower", "data"), "mixed-1", "lower"},
      // A call longer than the field keeps 9 characters and its NUL.
      {MakeFrame(0, 'C', 0, "ABCDEFGHIJKL", "123456789", ""), "ABCDEFGHI", "123456789"},
  };
  for (const Case& c : cases) {
    const std::string bytes = EncodeAgwFrame(c.frame);
    ASSERT_EQ(bytes.size(), kAgwHeaderSize + c.frame.data.size());
    const std::optional<AgwHeader> h = DecodeAgwHeader(bytes);
    ASSERT_TRUE(h);
    AgwFrame want = c.frame;
    want.header.callFrom = c.wantFrom;
    want.header.callTo = c.wantTo;
    ExpectSameFrame(AgwFrame{*h, bytes.substr(kAgwHeaderSize)}, want);
  }
  EXPECT_FALSE(DecodeAgwHeader(std::string(kAgwHeaderSize - 1, '\0')));
}

TEST(AgwFrameTest, ACallFieldEndsAtItsFirstNul) {
  std::string bytes = EncodeAgwFrame(MakeFrame(0, 'X', 0, "", "", ""));
  bytes.replace(8, 10, "AB\0XYZ\0\0\0\0"s);
  bytes.replace(18, 10, "0123456789");  // no NUL at all: all ten characters
  const std::optional<AgwHeader> h = DecodeAgwHeader(bytes);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->callFrom, "AB");
  EXPECT_EQ(h->callTo, "0123456789");
}

// Three frames of different shapes, one with no data at all.
std::vector<AgwFrame> SampleFrames() {
  return {MakeFrame(0, 'R', 0, "", "", ""),
          MakeFrame(1, 'D', 0xF0, "KB1MON", "KB1XYZ-3", "hello\r"),
          MakeFrame(0, 'K', 0, "KB1MON", "CQ", "\x00\x86\xA2\xC0"s)};
}

std::string Encoded(const std::vector<AgwFrame>& frames) {
  std::string bytes;
  for (const AgwFrame& f : frames)
    bytes += EncodeAgwFrame(f);
  return bytes;
}

void ExpectFrames(const std::vector<AgwFrame>& got, const std::vector<AgwFrame>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    ExpectSameFrame(got[i], want[i]);
}

TEST(AgwReaderTest, FramesSplitAtAnyByteComeOutWhole) {
  const std::vector<AgwFrame> frames = SampleFrames();
  const std::string bytes = Encoded(frames);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    AgwReader reader;
    std::vector<AgwFrame> out;
    EXPECT_EQ(FeedAgw(reader, std::string_view(bytes).substr(0, cut), out), AgwReadResult::kOk);
    EXPECT_EQ(FeedAgw(reader, std::string_view(bytes).substr(cut), out), AgwReadResult::kOk);
    ExpectFrames(out, frames);
    EXPECT_TRUE(reader.pending.empty());
  }
  // A byte at a time: each frame comes out with its last byte, the empty one with its 36th.
  AgwReader reader;
  std::vector<AgwFrame> out;
  std::vector<std::size_t> doneAt;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t before = out.size();
    ASSERT_EQ(FeedAgw(reader, std::string_view(bytes).substr(i, 1), out), AgwReadResult::kOk);
    if (out.size() != before) doneAt.push_back(i + 1);
  }
  ExpectFrames(out, frames);
  const std::size_t first = kAgwHeaderSize, second = first + kAgwHeaderSize + 6;
  EXPECT_EQ(doneAt, (std::vector<std::size_t>{first, second, bytes.size()}));
}

TEST(AgwReaderTest, ThreeFramesInOneReadAllComeOut) {
  const std::vector<AgwFrame> frames = SampleFrames();
  AgwReader reader;
  std::vector<AgwFrame> out;
  EXPECT_EQ(FeedAgw(reader, Encoded(frames), out), AgwReadResult::kOk);
  ExpectFrames(out, frames);
  EXPECT_TRUE(reader.pending.empty());
}

TEST(AgwReaderTest, DataLongerThanTheLimitIsRefusedAndTheLimitItselfIsTaken) {
  struct Case {
    std::uint32_t dataLen;
    AgwReadResult want;
  };
  const Case cases[] = {{kAgwMostData, AgwReadResult::kOk},
                        {kAgwMostData + 1, AgwReadResult::kTooLong},
                        {0xFFFFFFFF, AgwReadResult::kTooLong}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataLen);
    const AgwFrame before = MakeFrame(0, 'G', 0, "", "", "");
    std::string header = EncodeAgwFrame(MakeFrame(0, 'D', 0, "A", "B", ""));
    for (int i = 0; i < 4; ++i)
      header[28 + i] = static_cast<char>((c.dataLen >> (8 * i)) & 0xFF);
    AgwReader reader;
    std::vector<AgwFrame> out;
    // The frame before the long one is still handed over; the header alone decides.
    EXPECT_EQ(FeedAgw(reader, EncodeAgwFrame(before) + header, out), c.want);
    ASSERT_GE(out.size(), 1u);
    ExpectSameFrame(out[0], before);
    if (c.want == AgwReadResult::kOk) {
      EXPECT_EQ(FeedAgw(reader, std::string(kAgwMostData, 'x'), out), AgwReadResult::kOk);
      ASSERT_EQ(out.size(), 2u);
      EXPECT_EQ(out[1].data.size(), kAgwMostData);
    } else {
      // The stream cannot be followed past it: later bytes are refused too.
      EXPECT_EQ(FeedAgw(reader, EncodeAgwFrame(before), out), AgwReadResult::kTooLong);
      EXPECT_EQ(out.size(), 1u);
    }
  }
}

TEST(AgwReaderTest, ALargeReadNeverBuffersMoreThanOneFrame) {
  const AgwFrame full = MakeFrame(0, 'D', 0xF0, "A", "B", std::string(kAgwMostData, 'y'));
  const std::string one = EncodeAgwFrame(full);
  AgwReader reader;
  std::vector<AgwFrame> out;
  const std::size_t partial = 100;
  EXPECT_EQ(FeedAgw(reader, one + one + one + one.substr(0, partial), out), AgwReadResult::kOk);
  ASSERT_EQ(out.size(), 3u);
  ExpectSameFrame(out[2], full);
  EXPECT_EQ(reader.pending.size(), partial);
  // Only what the current frame needs is copied in: a reader that took the whole read would
  // have grown to four frames.
  EXPECT_LE(reader.pending.capacity(), 2 * one.size());
}

TEST(AgwCallTest, CallsCompareAsTheProtocolComparesThem) {
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {"kb1mon", "KB1MON", true},
      {"KB1MON-0", "kb1mon", true},
      {"KB1MON-0\0garbage"s, "KB1MON", true},
      {" KB1MON ", "KB1MON", true},
      {"KB1MON-1", "KB1MON", false},
      {"KB1MON-10", "KB1MON-1", false},
      {"KB1MON", "KB1MO", false},
      {"NODES", "NODES-0", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameCall(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(SameCall(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
  EXPECT_EQ(AgwCall("kb1mon-5\0XYZ"s), "KB1MON-5");
  EXPECT_EQ(AgwCall("\0KB1MON"s), "");
}

}  // namespace
}  // namespace vh
