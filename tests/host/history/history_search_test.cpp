// Searching the history: words, phrases and a query the index refuses, newest first with the
// match marked, the conversation around a hit, and the same from the terminal's File menu key.
#include "host/history/history_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/core/main_loop.h"
#include "host/history/history_writer.h"
#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

HistoryRow Row(HistoryRow::Kind kind, std::int64_t at, int link, const std::string& call,
               const std::string& direction, const std::string& text) {
  HistoryRow r;
  r.kind = kind;
  r.at = at;
  r.port = 1;
  r.stream = 1;
  r.channel = 3;
  r.kind_ = "link";
  r.call = call;
  r.direction = direction;
  r.link = link;
  r.text = text;
  return r;
}

// Two links: K1ABC a day ago, W1AW an hour ago, and a monitored line between.
void Fill(const std::string& path) {
  HistoryWriter w(path, 1000, 0);
  using K = HistoryRow::Kind;
  const std::int64_t day = 1'800'000'000;
  w.Push(Row(K::kLinkUp, day, 1, "K1ABC", "", ""));
  w.Push(Row(K::kLine, day + 1, 1, "K1ABC", "received", "Field Day is on Saturday"));
  w.Push(Row(K::kLine, day + 2, 1, "K1ABC", "sent", "see you there"));
  w.Push(Row(K::kLinkDown, day + 3, 1, "", "", ""));
  w.Push(Row(K::kLine, day + 100, 0, "", "received", "beacon: field strength report"));
  w.Push(Row(K::kLinkUp, day + 86000, 2, "W1AW", "", ""));
  w.Push(Row(K::kLine, day + 86001, 2, "W1AW", "received", "the field day results are out"));
  for (int i = 0; i < 200 && w.Waiting() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(HistorySearch, WordsPhrasesAndARefusedQuery) {
  ScratchDir dir("history_search");
  const std::string path = dir / "h.sqlite3";
  Fill(path);
  const struct {
    const char* typed;
    std::vector<std::string> calls;  // of the hits, newest first
  } cases[] = {
      {"field day", {"W1AW", "K1ABC"}},           {"DAY FIELD", {"W1AW", "K1ABC"}},
      {"field", {"W1AW", "", "K1ABC"}},           {"\"day is\"", {"K1ABC"}},
      {"results OR saturday", {"W1AW", "K1ABC"}}, {"nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<HistoryHit> hits;
    std::string error;
    ASSERT_TRUE(SearchHistory(path, c.typed, 50, hits, error)) << error;
    std::vector<std::string> calls;
    for (const HistoryHit& h : hits)
      calls.push_back(h.call);
    EXPECT_EQ(calls, c.calls);
  }
  std::vector<HistoryHit> hits;
  std::string error;
  ASSERT_TRUE(SearchHistory(path, "saturday", 50, hits, error));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NE(hits[0].piece.find("[Saturday]"), std::string::npos) << hits[0].piece;
  // The hit's link, whole, in order, each line with its time and direction.
  const std::vector<std::string> talk = HistoryConversation(path, hits[0]);
  ASSERT_EQ(talk.size(), 2u);
  EXPECT_NE(talk[0].find(" > Field Day is on Saturday"), std::string::npos) << talk[0];
  EXPECT_NE(talk[1].find(" < see you there"), std::string::npos) << talk[1];

  EXPECT_FALSE(SearchHistory(path, "\"unbalanced", 50, hits, error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  EXPECT_EQ(error.find("SQL"), std::string::npos) << error;
}

TEST(HistorySearch, FromTheTerminalTheHitOpensInTheEditorReadOnly) {
  HostRig rig;
  Host& host = rig.host();
  const std::string path = rig.dir / "h.sqlite3";
  Fill(path);
  host.history.path = path;
  rig.OpenAndLayOut();
  RunUntil(
      host, [] { return false; }, 2);
  std::vector<std::string> before;
  for (int row = 2; row <= 25; ++row)
    before.push_back(rig.Row(row));
  rig.keys().Key(AltFunctionKey(2));
  rig.keys().Text("saturday");
  rig.keys().Key(kKeyEnter);   // the box
  rig.keys().Key(kKeyEnter);   // the hit
  rig.keys().Text("x");        // refused in the editor
  rig.keys().Key(kKeyEscape);  // the editor
  rig.keys().Key(kKeyEscape);  // the list
  rig.keys().Key(kKeyEscape);  // the box
  RunUntil(
      host, [&] { return rig.keys().Left() == 0; }, 18 * 30);
  EXPECT_GT(rig.Shown("K1ABC     Field Day is on [Saturday]"), 0);
  EXPECT_GT(rig.Shown("(read only, Esc leaves)"), 0);
  EXPECT_GT(rig.Shown(" > Field Day is on Saturday"), 0);
  EXPECT_EQ(rig.Shown(" > xField Day"), 0);
  // The terminal's screen is back as it was.
  RunUntil(
      host, [] { return false; }, 2);
  for (int row = 2; row <= 25; ++row)
    EXPECT_EQ(rig.Row(row), before[static_cast<std::size_t>(row - 2)]) << "row " << row;
}

}  // namespace
}  // namespace vh::test
