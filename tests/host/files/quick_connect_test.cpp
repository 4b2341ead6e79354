#include "host/files/quick_connect.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

TEST(QuickConnect, EntriesAreTheFileLinesUnchanged) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> entries;  // 1 to count
  };
  const Case cases[] = {
      {"three lines",
       "W1AW\r\nk2xyz-3 v relay\r\nN0CALL\r\n",
       {"W1AW", "k2xyz-3 v relay", "N0CALL"}},
      {"a trailing empty line is an entry", "A\r\nB\r\nC\r\n\r\n", {"A", "B", "C", ""}},
      {"no end on the last line", "A\r\nB", {"A", "B"}},
      {"a long line stays whole",
       std::string(3000, 'x') + "\r\nY\r\n",
       {std::string(3000, 'x'), "Y"}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir("vh-qck");
    test::ScopedCurrentDir in(dir.path());
    dir.Write("host.qck", c.content);  // found whatever the case of its name
    LinuxFiles files{DriveMap{}};
    QuickConnectList list;
    LoadQuickConnect(files, list);
    ASSERT_EQ(list.Count(), static_cast<int>(c.entries.size())) << c.what;
    EXPECT_EQ(list.entries[0], "") << c.what;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(list.entries[i + 1], c.entries[i]) << c.what;
    }
  }
}

TEST(QuickConnect, NoFileGivesAnEmptyList) {
  test::ScratchDir dir("vh-qck");
  test::ScopedCurrentDir in(dir.path());
  LinuxFiles files{DriveMap{}};
  QuickConnectList list;
  list.entries.push_back("stale");
  LoadQuickConnect(files, list);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace vh
