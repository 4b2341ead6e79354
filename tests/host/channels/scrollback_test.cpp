#include "host/channels/scrollback.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace vh {
namespace {

std::vector<std::string> Lines(const Scrollback& sb) {
  std::vector<std::string> out;
  for (int i = 1; i <= ScrollbackSize(sb); ++i)
    out.push_back(ScrollbackLine(sb, i));
  return out;
}

TEST(Scrollback, LinesPartialLinesAndTheLineCounter) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;  // one StoreText call each
    std::vector<std::string> lines;  // lines 1 to 4
    int counter;
    std::string partial;
  };
  const std::string x300(300, 'x');
  const Case cases[] = {
      {"two lines", {"one\r\ntwo\r\n"}, {"one", "two", "", ""}, 3, ""},
      {"a partial line waits for more text", {"one\r\ntw"}, {"one", "", "", ""}, 2, "tw"},
      {"and is written in when more comes", {"one\r\ntw", "o"}, {"one", "two", "", ""}, 2, "two"},
      {"a line end split over two calls", {"ab\r", "\ncd\r\n"}, {"ab", "cd", "", ""}, 3, ""},
      {"empty lines count", {"\r\n\r\nz\r\n"}, {"", "", "z", ""}, 4, ""},
      {"300 characters: a full line and the rest, stored at once",
       {x300},
       {std::string(252, 'x'), std::string(48, 'x'), "", ""},
       2,
       std::string(48, 'x')},
      {"a line end beyond 252 still cuts at 252",
       {std::string(260, 'y') + "\r\n"},
       {std::string(252, 'y'), std::string(8, 'y'), "", ""},
       3,
       ""},
      {"a line end right at 252 keeps the line whole",
       {std::string(252, 'z') + "\r\nq\r\n"},
       {std::string(252, 'z'), "q", "", ""},
       3,
       ""},
  };
  for (const Case& c : cases) {
    Scrollback sb;
    ResetScrollback(sb, 4);
    for (const std::string& t : c.texts)
      StoreText(sb, t);
    EXPECT_EQ(Lines(sb), c.lines) << c.what;
    EXPECT_EQ(sb.lineCounter, c.counter) << c.what;
    EXPECT_EQ(sb.partialLine, c.partial) << c.what;
  }
}

TEST(Scrollback, AFullBufferLosesItsOldestLine) {
  Scrollback sb;
  ResetScrollback(sb, 100);
  for (int i = 1; i <= 100; ++i)
    StoreText(sb, "line " + std::to_string(i) + "\r\n");
  // 100 complete lines: the first 99 filled lines 1-99, the 100th pushed line 1 out.
  EXPECT_EQ(sb.lineCounter, 100);
  EXPECT_EQ(ScrollbackLine(sb, 1), "line 2");
  EXPECT_EQ(ScrollbackLine(sb, 99), "line 100");
  EXPECT_EQ(ScrollbackLine(sb, 100), "");
  StoreText(sb, "line 101\r\n");
  EXPECT_EQ(ScrollbackLine(sb, 1), "line 3");
  EXPECT_EQ(ScrollbackLine(sb, 99), "line 101");
  // Across many wraps of the ring the order stays right.
  for (int i = 102; i <= 1000; ++i)
    StoreText(sb, "line " + std::to_string(i) + "\r\n");
  EXPECT_EQ(ScrollbackLine(sb, 1), "line 902");
  EXPECT_EQ(ScrollbackLine(sb, 99), "line 1000");
  EXPECT_EQ(ScrollbackLine(sb, 0), "");
  EXPECT_EQ(ScrollbackLine(sb, 101), "");
}

TEST(Scrollback, ManyLinesInOneCall) {
  Scrollback sb;
  ResetScrollback(sb, 25);
  std::string text;
  for (int i = 0; i < 3000; ++i)
    text += std::to_string(i) + "\r\n";
  StoreText(sb, text);
  EXPECT_EQ(ScrollbackLine(sb, 1), "2976");
  EXPECT_EQ(ScrollbackLine(sb, 24), "2999");
  EXPECT_EQ(sb.partialLine, "");
}

// Lines of random length (empty ones and cut ones among them), some arriving in pieces, are
// kept exactly as a plain list of the last L lines keeps them; once the buffer is full, taking
// eight times its lines more never grows its storage.
TEST(Scrollback, KeepsTheLastLinesAndItsStorageStopsGrowingOnceFull) {
  for (int size : {25, 100, 777}) {
    SCOPED_TRACE(size);
    Scrollback sb;
    ResetScrollback(sb, size);
    std::mt19937 random(static_cast<unsigned>(size));
    std::deque<std::string> want;
    std::string filling;
    std::size_t storageWhenFull = 0;
    const int total = 9 * size;
    for (int n = 0; n < total; ++n) {
      std::string line(random() % 5 == 0 ? 0 : random() % 120, 'a' + static_cast<char>(n % 26));
      if (n % 7 == 0) line = std::string(252 + random() % 100, 'z');
      std::string text = line + "\r\n";
      const std::size_t cut = random() % (text.size() + 1);
      StoreText(sb, text.substr(0, cut));
      StoreText(sb, text.substr(cut));
      for (std::size_t at = 0; at == 0 || at < line.size(); at += 252)
        want.push_back(line.substr(at, 252));
      while (want.size() > static_cast<std::size_t>(size - 1))
        want.pop_front();
      if (n == size) storageWhenFull = sb.arena.capacity();
    }
    std::vector<std::string> expected(want.begin(), want.end());
    expected.push_back("");  // the line being filled
    EXPECT_EQ(Lines(sb), expected);
    EXPECT_EQ(sb.lineCounter, size);
    // The storage a full buffer settled on holds a window of random lines; it may take one step
    // while the mix of lengths settles, never one per line.
    EXPECT_LE(sb.arena.capacity(), storageWhenFull + storageWhenFull / 4 + 1);
    std::size_t held = 0;
    for (const std::string& l : expected)
      held += l.size();
    EXPECT_LE(sb.arena.capacity(), 2 * held + 1024);
  }
}

}  // namespace
}  // namespace vh
