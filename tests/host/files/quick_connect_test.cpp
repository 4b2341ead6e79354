#include "host/files/quick_connect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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
      {"a long line is cut at 255 bytes and its rest is no entry",
       std::string(3000, 'x') + "\r\nY\r\n",
       {std::string(255, 'x'), "Y"}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir("vh-qck");
    test::ScopedCurrentDir in(dir.path());
    dir.Write("host.qck", c.content);  // found whatever the case of its name
    LinuxFiles files{DriveMap{}};
    QuickConnectList list;
    EXPECT_EQ(LoadQuickConnect(files, list), "") << c.what;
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

TEST(QuickConnect, EndlessOrHugeFilesStopWithOneNoticeAndKeepWhatWasRead) {
  struct Case {
    const char* what;
    int lines, lineLength;  // lines of letters
    int least, most;        // entries kept
    const char* notice;
  };
  const Case cases[] = {
      {"more than 10,000 entries", 10005, 5, 10000, 10000,
       "Only the first 10000 entries of HOST.QCK were read"},
      // 1.2 MB: about 2 KB a line, so some 520 lines fit in 1 MiB.
      {"more than 1 MiB", 600, 2000, 500, 530, "Only the first 1 MiB of HOST.QCK was read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir dir("vh-qck");
    test::ScopedCurrentDir in(dir.path());
    std::vector<std::string> lines;
    for (int i = 0; i < c.lines; ++i)
      lines.push_back(std::string(static_cast<std::size_t>(c.lineLength), 'a' + i % 26));
    std::string content;
    for (const std::string& line : lines)
      content += line + "\r\n";
    dir.Write("HOST.QCK", content);
    LinuxFiles files{DriveMap{}};
    QuickConnectList list;
    EXPECT_EQ(LoadQuickConnect(files, list), c.notice);
    ASSERT_GE(list.Count(), c.least);
    ASSERT_LE(list.Count(), c.most);
    for (int i = 1; i <= list.Count(); ++i) {
      const std::string want = lines[static_cast<std::size_t>(i - 1)].substr(0, 255);
      ASSERT_EQ(list.entries[static_cast<std::size_t>(i)], want) << i;
    }
  }
}

TEST(QuickConnect, ANameThatIsNoFileIsNotReadAndNeverWaitedFor) {
  const struct {
    const char* what;
    const char* notice;
  } cases[] = {
      // Opened the plain way, a FIFO waits for a writer for good.
      {"a FIFO", "HOST.QCK is a FIFO, not a file: it is not read"},
      {"a link to /dev/zero", "HOST.QCK is a device, not a file: it is not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir dir("vh-qck");
    test::ScopedCurrentDir in(dir.path());
    if (std::string(c.what) == "a FIFO") {
      ASSERT_EQ(::mkfifo((dir.path() / "HOST.QCK").c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", dir.path() / "HOST.QCK");
    }
    LinuxFiles files{DriveMap{}};
    QuickConnectList list;
    EXPECT_EQ(LoadQuickConnect(files, list), c.notice);
    EXPECT_EQ(list.Count(), 0);
  }
}

}  // namespace
}  // namespace vh
