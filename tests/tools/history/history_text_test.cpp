// What varnhold-history prints and reads by itself: times, dates, text made safe, the line
// layout and the command line.
#include "tools/history/history_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/history/history_file.h"
#include "tools/history/history_options.h"

namespace vh {
namespace {

using test::Utc;

TEST(HistoryTextTest, FormatsSecondsAsUtc) {
  const struct {
    std::int64_t at;
    const char* shown;
  } cases[] = {
      {0, "1970-01-01 00:00:00"},
      {951782400, "2000-02-29 00:00:00"},
      {1700000000, "2023-11-14 22:13:20"},
      {-1, "1969-12-31 23:59:59"},
      {253402300799, "9999-12-31 23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatUtc(c.at), c.shown) << c.at;
  }
}

TEST(HistoryTextTest, ReadsDaysAndMinutesAsSpans) {
  const struct {
    const char* typed;
    const char* first;
    std::int64_t length;
  } cases[] = {
      {"2026-03-01", "2026-03-01 00:00:00", 86400},
      {"2024-02-29", "2024-02-29 00:00:00", 86400},
      {"1999-12-31", "1999-12-31 00:00:00", 86400},
      {"2026-03-01T18:05", "2026-03-01 18:05:00", 60},
      {"2026-03-01 23:59", "2026-03-01 23:59:00", 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto span = ParseHistoryTime(c.typed);
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->first, Utc(c.first));
    EXPECT_EQ(span->past, Utc(c.first) + c.length);
  }
}

TEST(HistoryTextTest, RefusesDatesThatDoNotExistOrAreMisspelt) {
  for (const char* typed :
       {"", "2026-3-01", "2026-03-1", "2026/03/01", "2023-02-29", "2026-04-31", "2026-13-01",
        "2026-00-10", "2026-03-01T24:00", "2026-03-01T10:60", "2026-03-01T10", "2026-03-01T1:05",
        "2026-03-01x", "2026-03-01T10:05:00", "yesterday"}) {
    EXPECT_FALSE(ParseHistoryTime(typed).has_value()) << typed;
  }
}

TEST(HistoryTextTest, ShowsControlCharactersSafely) {
  const struct {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"plain text, 73!", "plain text, 73!"},
      {"a\tb", "a\tb"},
      {"\x1b[2Jcleared", "^[[2Jcleared"},
      {"\x1b]0;title\x07", "^[]0;title^G"},
      {"one\r\ntwo", "one^M^Jtwo"},
      {std::string("nul\0here", 8), "nul^@here"},
      {"del\x7f", "del^?"},
      {"\xc3\x84rger \xe2\x86\x90 \xe2\x96\x91 \xf0\x9f\x93\xbb",
       "\xc3\x84rger \xe2\x86\x90 \xe2\x96\x91 \xf0\x9f\x93\xbb"},
      {"csi\xc2\x9b"
       "2J",
       "csi\\u009B2J"},
      {"nel\xc2\x85", "nel\\u0085"},
      {"nbsp\xc2\xa0ok", "nbsp\xc2\xa0ok"},
      {"byte\xff", "byte\\xFF"},
      {"cut\xe2\x82", "cut\\xE2\\x82"},
      {"overlong\xc0\xaf", "overlong\\xC0\\xAF"},
      {"surrogate\xed\xa0\x80", "surrogate\\xED\\xA0\\x80"},
      {"beyond\xf4\x90\x80\x80", "beyond\\xF4\\x90\\x80\\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SafeText(c.stored), c.shown) << c.shown;
  }
  EXPECT_EQ(SafeText("a\tb", false), "a^Ib");
}

TEST(HistoryTextTest, LaysOutALineInColumns) {
  const struct {
    HistoryLine line;
    const char* shown;
  } cases[] = {
      {{.at = Utc("2026-03-01 10:00:05"),
        .call = "W1AW-7",
        .channel = 1,
        .direction = "received",
        .text = "Good morning"},
       "2026-03-01 10:00:05  W1AW-7      1  received  Good morning"},
      {{.at = Utc("2026-03-04 23:59:59"),
        .call = "",
        .channel = 12,
        .direction = "status",
        .text = "\x1b[31mred"},
       "2026-03-04 23:59:59  -          12  status    ^[[31mred"},
      {{.at = 0, .call = "EV\tIL", .channel = 3, .direction = "sent", .text = "x\ty"},
       "1970-01-01 00:00:00  EV^IIL      3  sent      x\ty"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatHistoryLine(c.line), c.shown);
  }
}

TEST(HistoryOptionsTest, ReadsEachCommandsOptions) {
  HistoryOptions o;
  std::string error;
  ASSERT_TRUE(ParseHistoryArgs({"--db", "/x.db", "search", "good", "Morning", "--call", "w1aw-7",
                                "--from", "2026-03-01", "--to=2026-03-02T10:00", "--limit", "5"},
                               o, error))
      << error;
  EXPECT_EQ(o.verb, HistoryVerb::kSearch);
  EXPECT_EQ(o.db, "/x.db");
  EXPECT_EQ(o.words, "good Morning");
  EXPECT_EQ(o.call, "W1AW-7");
  EXPECT_EQ(o.from, Utc("2026-03-01 00:00:00"));
  EXPECT_EQ(o.until, Utc("2026-03-02 10:01:00"));
  EXPECT_EQ(o.limit, 5);

  ASSERT_TRUE(ParseHistoryArgs({"export", "--", "--dashes", "-7"}, o, error)) << error;
  EXPECT_EQ(o.verb, HistoryVerb::kExport);
  EXPECT_EQ(o.words, "--dashes -7");
  EXPECT_EQ(o.limit, 100);

  ASSERT_TRUE(ParseHistoryArgs({"prune", "--days", "30"}, o, error)) << error;
  EXPECT_EQ(o.verb, HistoryVerb::kPrune);
  EXPECT_EQ(o.days, 30);

  ASSERT_TRUE(ParseHistoryArgs({"search", "x", "--help"}, o, error));
  EXPECT_EQ(o.verb, HistoryVerb::kHelp);
  ASSERT_TRUE(ParseHistoryArgs({"--version"}, o, error));
  EXPECT_EQ(o.verb, HistoryVerb::kVersion);
}

TEST(HistoryOptionsTest, RefusesBadUsageSayingWhy) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{}, "no command given"},
      {{"--db", "x"}, "no command given"},
      {{"frobnicate"}, "there is no command \"frobnicate\""},
      {{"search"}, "search needs words to look for (export prints every line)"},
      {{"search", " "}, "search needs words to look for (export prints every line)"},
      {{"search", "x", "--bogus"}, "there is no option --bogus"},
      {{"search", "x", "--limit"}, "--limit needs a value"},
      {{"search", "x", "--limit", "0"}, "--limit takes a number of lines from 1, not \"0\""},
      {{"search", "x", "--limit", "ten"}, "--limit takes a number of lines from 1, not \"ten\""},
      {{"search", "x", "--call", ""}, "--call needs a callsign, such as W1AW or W1AW-7"},
      {{"search", "x", "--call", "W1AW", "--call", "K1ABC"}, "--call is given twice"},
      {{"search", "x", "--days", "3"}, "search takes no --days"},
      {{"export", "--limit", "5"}, "export takes no --limit"},
      {{"export", "--from", "2026-02-30"},
       "--from takes a UTC date as YYYY-MM-DD or YYYY-MM-DDTHH:MM, not \"2026-02-30\""},
      {{"export", "--from", "2026-03-05", "--to", "2026-03-04"}, "--from is later than --to"},
      {{"prune", "old"}, "prune takes no words, only --days N"},
      {{"prune", "--days", "0"}, "--days takes a number of days from 1, not \"0\""},
      {{"prune", "--days", "-3"}, "--days takes a number of days from 1, not \"-3\""},
      {{"prune", "--call", "W1AW"}, "prune takes no --call"},
      {{"--help=yes"}, "--help takes no value"},
  };
  for (const auto& c : cases) {
    HistoryOptions o;
    std::string error;
    EXPECT_FALSE(ParseHistoryArgs(c.args, o, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace vh
