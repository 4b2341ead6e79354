// Where the history is, and what a typed search becomes.
#include "host/history/history_query.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vh {
namespace {

// Two table-driven tests, one for where the history file lies and one for the query made from
// typed text. Env looks names up in gEnv, which the first test replaces before each call, so no
// case sees another's variables.
std::map<std::string, std::string> gEnv;
const char* Env(const char* name) {
  const auto it = gEnv.find(name);
  return it == gEnv.end() ? nullptr : it->second.c_str();
}

// A relative XDG_DATA_HOME is passed over for the path under HOME. VARNHOLD_HISTORY wins and is
// the whole path, except that "off" gives an empty one.
TEST(HistoryPath, FromTheEnvironment) {
  const struct {
    std::map<std::string, std::string> env;
    std::string path;
  } cases[] = {
      {{{"HOME", "/home/op"}}, "/home/op/.local/share/varnhold/history.sqlite3"},
      {{{"HOME", "/home/op"}, {"XDG_DATA_HOME", "/data"}}, "/data/varnhold/history.sqlite3"},
      {{{"HOME", "/home/op"}, {"XDG_DATA_HOME", "relative"}},
       "/home/op/.local/share/varnhold/history.sqlite3"},
      {{{"HOME", "/home/op"}, {"VARNHOLD_HISTORY", "/tmp/h.db"}}, "/tmp/h.db"},
      {{{"HOME", "/home/op"}, {"VARNHOLD_HISTORY", "off"}}, ""},
  };
  for (const auto& c : cases) {
    gEnv = c.env;
    EXPECT_EQ(HistoryPath(Env), c.path);
  }
}

// Quoting word by word keeps the hyphen in W1AW-7 and the colon in 14:30 from being read as query
// syntax.
TEST(HistoryMatchQuery, PlainWordsAreQuotedTheSyntaxGoesAsTyped) {
  const struct {
    const char* typed;
    const char* query;
  } cases[] = {
      {"hello", "\"hello\""},
      {"  field   day ", "\"field\" \"day\""},
      {"W1AW-7", "\"W1AW-7\""},
      {"at 14:30", "\"at\" \"14:30\""},
      {"\"field day\"", "\"field day\""},
      {"rig*", "rig*"},
      {"beacon OR cq", "beacon OR cq"},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HistoryMatchQuery(c.typed), c.query) << c.typed;
  }
}

}  // namespace
}  // namespace vh
