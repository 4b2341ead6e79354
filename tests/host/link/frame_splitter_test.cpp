#include "host/link/frame_splitter.h"

#include <gtest/gtest.h>

#include <random>

namespace vh {
namespace {

const std::string F(1, '\xC0');

// What the splitter makes of a byte stream delivered in reads: per read, the frames in the
// order they came, with the step that completed each.
struct Split {
  std::vector<std::string> frames;
  std::vector<int> steps;  // step number of each frame, counting from 1 over the whole run
};

Split SplitAll(const std::vector<std::string>& reads) {
  FrameSplitterState s;
  Split out;
  int step = 0;
  for (const std::string& r : reads) {
    AppendReceived(s, r);
    for (;;) {
      std::string_view frame;
      ++step;
      const SplitResult res = SplitStep(s, frame);
      if (res == SplitResult::Idle) break;
      if (res == SplitResult::Frame) {
        out.frames.emplace_back(frame);
        out.steps.push_back(step);
      }
    }
  }
  return out;
}

TEST(FrameSplitterTest, CutsTheStreamIntoFrames) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> frames;
  } cases[] = {
      {"garbage before the frame", {"xyz" + F + "D1Ahi" + F}, {"D1Ahi"}},
      {"doubled FENDs", {F + F + F + "C10" + F}, {"C10"}},
      {"own FENDs per frame", {F + "D1Aa" + F + F + "D1Ab" + F}, {"D1Aa", "D1Ab"}},
      {"a closing FEND opens nothing", {F + "D1Aa" + F + "D1Ab" + F}, {"D1Aa"}},
      {"split over reads", {F + "D1", "Ahel", "lo", F}, {"D1Ahello"}},
      {"FEND alone in a read", {F, "C10x", F}, {"C10x"}},
      {"no closing FEND yet", {F + "D1Aopen"}, {}},
      {"noise only", {"abc", "def"}, {}},
      {"bytes after a closing FEND", {F + "M1" + F + "jk" + F + "S1A" + F}, {"M1", "S1A"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitAll(c.reads).frames, c.frames) << c.name;
}

TEST(FrameSplitterTest, AFrameSplitOverReadsCompletesWithItsClosingFend) {
  FrameSplitterState s;
  std::string_view frame;
  AppendReceived(s, F + "D1Ahel");
  while (SplitStep(s, frame) != SplitResult::Idle) {
  }
  AppendReceived(s, "lo");
  EXPECT_EQ(SplitStep(s, frame), SplitResult::Idle);
  AppendReceived(s, F);
  ASSERT_EQ(SplitStep(s, frame), SplitResult::Frame);
  EXPECT_EQ(frame, "D1Ahello");
}

TEST(FrameSplitterTest, TwoFramesFromOneReadComeInOrderInLaterSteps) {
  const Split split = SplitAll({F + "D1Afirst" + F + F + "D1Bsecond" + F});
  ASSERT_EQ(split.frames, (std::vector<std::string>{"D1Afirst", "D1Bsecond"}));
  EXPECT_GT(split.steps[0], 1);  // the opening FEND takes a step of its own
  EXPECT_GT(split.steps[1], split.steps[0] + 1);
}

TEST(FrameSplitterTest, AnOverlongFrameIsDroppedAndTheNextFrameIsFound) {
  FrameSplitterState s;
  std::string_view frame;
  AppendReceived(s, F + "D1A");
  std::size_t largest = 0;
  for (int i = 0; i < 80; ++i) {
    AppendReceived(s, std::string(1024, 'n'));  // 80 KB and no FEND
    SplitStep(s, frame);
    largest = std::max(largest, ReceiveText(s).size());
  }
  EXPECT_LE(largest, kMaxFrameBytes + 1024);
  EXPECT_EQ(s.framesDropped, 1u);
  const Split rest = [&] {
    Split out;
    AppendReceived(s, "tail" + F + "D1Aok" + F);
    for (;;) {
      const SplitResult r = SplitStep(s, frame);
      if (r == SplitResult::Idle) break;
      if (r == SplitResult::Frame) out.frames.emplace_back(frame);
    }
    return out;
  }();
  EXPECT_EQ(rest.frames, (std::vector<std::string>{"D1Aok"}));
}

TEST(FrameSplitterTest, AFrameOfTheLimitIsKept) {
  const std::string body = "D1A" + std::string(kMaxFrameBytes - 3, 'x');
  const Split at = SplitAll({F + body + F});
  ASSERT_EQ(at.frames.size(), 1u);
  EXPECT_EQ(at.frames[0].size(), kMaxFrameBytes);
  EXPECT_TRUE(SplitAll({F + body + "x" + F}).frames.empty());
}

TEST(FrameSplitterTest, CompleteFrameMeansTheNextStepsNeedNoInput) {
  struct Case {
    std::string text;
    bool inFrame;
    bool complete;
  } cases[] = {
      {F + "D1Ax" + F, false, true}, {F + "D1Ax", false, false}, {"D1Ax" + F, true, true},
      {"D1Ax", true, false},         {F + F, false, false},      {F + F + F, false, true},
      {"ab" + F, false, false},      {"", true, false},
  };
  for (const Case& c : cases) {
    FrameSplitterState s;
    s.inFrame = c.inFrame;
    AppendReceived(s, c.text);
    EXPECT_EQ(FrameSplitterHasCompleteFrame(s), c.complete) << c.text << " " << c.inFrame;
  }
}

TEST(FrameSplitterTest, WhileAFrameIsCompleteEveryStepMovesOn) {
  // The main loop stops reading while the predicate holds; a step that then did nothing would
  // stop the program's receiving for good.
  std::mt19937 rng(4);
  const char alphabet[] = {'\xC0', '\xC0', 'D', '1', 'A', 'x'};
  for (int run = 0; run < 2000; ++run) {
    FrameSplitterState s;
    std::string bytes;
    for (int i = 0; i < 12; ++i)
      bytes += alphabet[rng() % sizeof alphabet];
    AppendReceived(s, bytes);
    for (int step = 0; step < 40 && FrameSplitterHasCompleteFrame(s); ++step) {
      std::string_view frame;
      ASSERT_NE(SplitStep(s, frame), SplitResult::Idle) << run;
    }
    ASSERT_FALSE(FrameSplitterHasCompleteFrame(s));
  }
}

}  // namespace
}  // namespace vh
