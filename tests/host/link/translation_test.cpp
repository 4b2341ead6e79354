#include "host/link/translation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/host/link/link_rig.h"
#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

using test::LinkRig;

struct Entry {
  bool receive;
  int byte;
  int value;
};

struct Case {
  const char* name;
  const char* xlr;  // nullptr: no file
  const char* xlt;
  bool recvOn, xmitOn;
  std::vector<Entry> entries;
  std::vector<std::string> notices;  // in the order shown
  double seconds;                    // all notices together
};

TEST(TranslationLoadTest, LinesAndNotices) {
  const Case cases[] = {
      {"no files", nullptr, nullptr, true, true, {{true, 97, 97}, {false, 97, 97}}, {}, 0},
      {"later lines override",
       nullptr,
       "97=65\r\n97=66\r\n",
       false,
       false,
       {{false, 97, 66}, {true, 97, 97}},
       {"Transmit Translation Loading but Inactive"},
       2},
      {"receive active",
       "68=72\r\n",
       nullptr,
       true,
       false,
       {{true, 68, 72}, {false, 68, 68}},
       {"Receive Translation Loading and Active"},
       2},
      {"from out of range names to",
       "0=65\r\n",
       nullptr,
       false,
       false,
       {{true, 0, 0}},
       {"Receive Translation Loading but Inactive", "Illegal value - Cannot translate  65"},
       5},
      {"to out of range names from",
       "65=300\r\n",
       nullptr,
       false,
       false,
       {{true, 65, 65}},
       {"Receive Translation Loading but Inactive", "Illegal value - Cannot translate  65"},
       5},
      {"no equals sign",
       nullptr,
       "65\r\n66=67\r\n",
       false,
       true,
       {{false, 65, 65}, {false, 66, 67}},
       {"Transmit Translation Loading and Active", "Entry misformed:65 Should be like 68=72"},
       4},
      {"an empty line ends the file",
       "65=66\r\n\r\n67=68\r\n",
       nullptr,
       false,
       false,
       {{true, 65, 66}, {true, 67, 67}},
       {"Receive Translation Loading but Inactive"},
       2},
      {"blanks and fractions",
       " 68 = 72 \r\n68.6=200.4\r\n",
       nullptr,
       false,
       false,
       {{true, 68, 72}, {true, 69, 200}},
       {"Receive Translation Loading but Inactive"},
       2},
      {"both files",
       "192=219\r\n",
       "219=192\r\n",
       true,
       true,
       {{true, 192, 219}, {false, 219, 192}, {true, 219, 219}},
       {"Receive Translation Loading and Active", "Transmit Translation Loading and Active"},
       4},
      {"garbage: five notices, then how many more were refused",
       "g1\r\ng2\r\ng3\r\ng4\r\n0=1\r\ng6\r\ng7\r\n1=999\r\ng9\r\n65=66\r\n",
       nullptr,
       false,
       false,
       {{true, 65, 66}},
       {"Receive Translation Loading but Inactive", "Entry misformed:g1 Should be like 68=72",
        "Entry misformed:g2 Should be like 68=72", "Entry misformed:g3 Should be like 68=72",
        "Entry misformed:g4 Should be like 68=72", "Illegal value - Cannot translate  1",
        "4 more lines refused in HOST.XLR"},
       2 + 4 * 2 + 3 + 2},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir("translation");
    test::ScopedCurrentDir cwd(dir.path());
    if (c.xlr) dir.Write("host.xlr", c.xlr);  // found in any case
    if (c.xlt) dir.Write("HOST.XLT", c.xlt);
    DriveMap drives;
    drives.roots[2] = dir.path().string();
    LinuxFiles files(drives);
    LinkRig rig;
    rig.ui.platform.files = &files;
    rig.host.config.RecvTranslate = c.recvOn ? -1 : 0;
    rig.host.config.XmitTranslate = c.xmitOn ? 1 : 0;
    rig.host.translation.receive[100] = 1;  // a table from before is reset

    LoadTranslationTables(rig.host);

    EXPECT_EQ(rig.host.translation.receive[100], 100) << c.name;
    for (const Entry& e : c.entries) {
      const TranslationTable& t =
          e.receive ? rig.host.translation.receive : rig.host.translation.transmit;
      EXPECT_EQ(t[e.byte], e.value) << c.name << " byte " << e.byte;
    }
    std::vector<std::string> seen;
    for (const std::string& snap : rig.screen.snapshots) {
      for (const std::string& n : c.notices) {
        if (snap.find(n) != std::string::npos) seen.push_back(n);
      }
    }
    EXPECT_EQ(seen, c.notices) << c.name;
    // Notices last whole ticks.
    const double shown = static_cast<double>(rig.ui.clock.Micros()) / 1e6;
    EXPECT_NEAR(shown, c.seconds, 0.06 * static_cast<double>(c.notices.size())) << c.name;
  }
}

TEST(TranslationLoadTest, AHugeFileStopsAfterOneMebibyteWithOneNotice) {
  test::ScratchDir dir("translation");
  test::ScopedCurrentDir cwd(dir.path());
  // 1.4 MB of good entries; the last one, past the limit, is not read.
  std::string text;
  for (int i = 0; i < 200000; ++i)
    text += "65=66\r\n";
  dir.Write("HOST.XLT", text + "67=68\r\n");
  DriveMap drives;
  drives.roots[2] = dir.path().string();
  LinuxFiles files(drives);
  LinkRig rig;
  rig.ui.platform.files = &files;
  LoadTranslationTables(rig.host);
  EXPECT_EQ(rig.screen.Showing("Only the first 1 MiB of HOST.XLT was read"), 1);
  EXPECT_EQ(rig.host.translation.transmit[65], 66);
  EXPECT_EQ(rig.host.translation.transmit[67], 67);
}

TEST(TranslationLoadTest, ATableThatIsNoFileIsNotReadAndNeverWaitedFor) {
  for (const char* name : {"HOST.XLR", "HOST.XLT"}) {
    for (bool fifo : {true, false}) {
      SCOPED_TRACE(std::string(name) + (fifo ? " FIFO" : " device"));
      test::ScratchDir dir("translation");
      test::ScopedCurrentDir cwd(dir.path());
      // Opened the plain way, a FIFO waits for a writer for good; /dev/zero never ends.
      if (fifo) {
        ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0600), 0);
      } else {
        std::filesystem::create_symlink("/dev/zero", dir.path() / name);
      }
      DriveMap drives;
      drives.roots[2] = dir.path().string();
      LinuxFiles files(drives);
      LinkRig rig;
      rig.ui.platform.files = &files;
      LoadTranslationTables(rig.host);
      const std::string notice = std::string(name) + (fifo ? " is a FIFO" : " is a device") +
                                 ", not a file: it is not read";
      EXPECT_EQ(rig.screen.Showing(notice), 1);
      EXPECT_EQ(rig.screen.Showing("Translation Loading"), 0);
    }
  }
}

TEST(TranslateTest, ReplacesEveryByteInPlace) {
  TranslationTable t = TranslationTables::IdentityTable();
  t['a'] = 'B';
  t[0xC0] = 0xDB;
  std::string text = std::string("a\xC0z\0a", 5);
  Translate(text, t);
  EXPECT_EQ(text, std::string("B\xDBz\0B", 5));
}

TEST(TranslationNumberTest, ReadsLikeTheFilesWriteThem) {
  const std::pair<const char*, double> cases[] = {
      {"65", 65},   {" 65 ", 65}, {"6 5", 65}, {"-3", -3},   {"65.5", 66},
      {"64.5", 64}, {"abc", 0},   {"", 0},     {"12ab", 12}, {"+7", 7}};
  for (auto [text, value] : cases)
    EXPECT_EQ(ParseTranslationNumber(text), value) << text;
}

}  // namespace
}  // namespace vh
