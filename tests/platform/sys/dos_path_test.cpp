#include "platform/sys/dos_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

std::string Normal(const std::string& path) {
  std::string s = fs::path(path).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/')
    s.pop_back();
  return s;
}

// A scratch tree standing for drive C:, with a second drive D:, entered as the current
// directory for the duration of a test.
class DosPathTest : public ::testing::Test {
 protected:
  DosPathTest() {
    root_ = scratch_.path();
    fs::create_directories(root_ / "c" / "Radio" / "buffers");
    fs::create_directories(root_ / "d");
    std::ofstream(root_ / "c" / "host.qck") << "x";
    std::ofstream(root_ / "c" / "Radio" / "buffers" / "Buffer1.Pac") << "x";
    drives_.roots[2] = (root_ / "c").string();
    drives_.roots[3] = (root_ / "d").string();
    inC_.emplace(root_ / "c");
  }

  std::string C(const std::string& rel) const { return (root_ / "c" / rel).string(); }

  test::ScratchDir scratch_{"vh-path"};
  fs::path root_;
  DriveMap drives_;
  std::optional<test::ScopedCurrentDir> inC_;
};

TEST_F(DosPathTest, NamesMapOntoNativePaths) {
  struct Case {
    const char* name;
    std::string want;  // relative to drive C:'s directory unless it starts with '/'
    int dosError;
  };
  const Case cases[] = {
      {"HOST.QCK", "host.qck", 0},  // found case-insensitively
      {"C:\\HOST.QCK", "host.qck", 0},
      {"C:/host.qck", "host.qck", 0},
      {"C:HOST.QCK", "host.qck", 0},  // relative to the current directory of C:
      {"C:\\RADIO\\BUFFERS\\BUFFER1.PAC", "Radio/buffers/Buffer1.Pac", 0},
      {"radio\\Buffers/buffer1.pac", "Radio/buffers/Buffer1.Pac", 0},
      {"C:\\RADIO\\NEW.TXT", "Radio/NEW.TXT", 0},             // a new file keeps its spelling
      {"C:\\RADIO\\NEWDIR\\X.TXT", "Radio/NEWDIR/X.TXT", 0},  // ... and so does what follows
      {"RADIO\\..\\HOST.QCK", "host.qck", 0},
      {"C:\\", "", 0},
      {"Q:\\X.TXT", "", 77},  // an unmapped drive
      {"", "", 64},
  };
  for (const Case& c : cases) {
    NativePath p = ResolveDosPath(drives_, c.name);
    EXPECT_EQ(p.dosError, c.dosError) << c.name;
    if (c.dosError == 0) {
      EXPECT_EQ(Normal(p.path), Normal(C(c.want))) << c.name;
    }
  }
  EXPECT_EQ(ResolveDosPath(drives_, "D:\\A.TXT").path, (root_ / "d" / "A.TXT").string());
  EXPECT_EQ(ResolveDosPath(drives_, "/etc/hostname").path, "/etc/hostname");
}

TEST_F(DosPathTest, AnExactMatchWinsOverOtherCases) {
  std::ofstream(root_ / "c" / "HOST.QCK") << "y";
  EXPECT_EQ(ResolveDosPath(drives_, "HOST.QCK").path, C("HOST.QCK"));
  EXPECT_EQ(ResolveDosPath(drives_, "host.qck").path, C("host.qck"));
  EXPECT_EQ(ResolveDosPath(drives_, "Host.Qck").path, C("HOST.QCK"));  // first in name order
}

TEST_F(DosPathTest, DirectoriesAsTheOperatorSeesThem) {
  EXPECT_EQ(DosDirectoryName(drives_, C("")), "C:\\");
  EXPECT_EQ(DosDirectoryName(drives_, (root_ / "c" / "Radio" / "buffers").string()),
            "C:\\Radio\\buffers");
  EXPECT_EQ(DosDirectoryName(drives_, (root_ / "d").string()), "D:\\");
  EXPECT_EQ(DosDirectoryName(drives_, "/usr/share"), "/usr/share");
  EXPECT_EQ(DriveOfName(drives_, "d:\\x"), 'D');
  EXPECT_EQ(DriveOfName(drives_, "X.TXT"), 'C');
}

TEST_F(DosPathTest, ADirectoryJoinedWithANameLeadsIntoThatDirectory) {
  struct Case {
    const char* dir;
    const char* name;
    const char* joined;
    std::string lands;  // relative to drive C:'s directory
  };
  const Case cases[] = {
      {"C:\\RADIO", "X.BIN", "C:\\RADIO\\X.BIN", "Radio/X.BIN"},  // no closing separator
      {"C:\\RADIO\\", "X.BIN", "C:\\RADIO\\X.BIN", "Radio/X.BIN"},
      {"C:/RADIO/", "X.BIN", "C:/RADIO/X.BIN", "Radio/X.BIN"},
      {"RADIO\\BUFFERS", "X.BIN", "RADIO\\BUFFERS\\X.BIN", "Radio/buffers/X.BIN"},
      {"", "X.BIN", "X.BIN", "X.BIN"},      // the current directory
      {"C:", "X.BIN", "C:X.BIN", "X.BIN"},  // the drive's current directory
      {"C:\\", "X.BIN", "C:\\X.BIN", "X.BIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + " + " + c.name);
    EXPECT_EQ(JoinDosPath(c.dir, c.name), c.joined);
    EXPECT_EQ(Normal(ResolveDosPath(drives_, JoinDosPath(c.dir, c.name)).path), Normal(C(c.lands)));
    // The directory part gives back the directory the name was joined to.
    EXPECT_EQ(JoinDosPath(DosDirectoryPart(c.joined), c.name), c.joined);
  }
  EXPECT_EQ(DosDirectoryPart("C:\\RADIO\\X.BIN"), "C:\\RADIO\\");
  EXPECT_EQ(DosDirectoryPart("C:X.BIN"), "C:");
  EXPECT_EQ(DosDirectoryPart("X.BIN"), "");
}

TEST(ComparableDosName, NamesOfOneFileCompareEqual) {
  struct Case {
    const char* current;
    const char* name;
    const char* full;
  };
  const Case cases[] = {
      {"C:\\RADIO", "vh2plus.cfg", "C:\\RADIO\\VH2PLUS.CFG"},
      {"C:\\RADIO", "C:\\Radio\\VH2PLUS.CFG", "C:\\RADIO\\VH2PLUS.CFG"},
      {"C:\\RADIO", "C:VH2PLUS.CFG", "C:\\RADIO\\VH2PLUS.CFG"},  // C:'s current directory
      {"C:\\RADIO", "D:VH2PLUS.CFG", "D:\\VH2PLUS.CFG"},         // another drive's root
      {"C:\\RADIO", "\\RADIO\\.\\VH2PLUS.CFG", "C:\\RADIO\\VH2PLUS.CFG"},
      {"C:\\RADIO", "RX\\..\\VH2PLUS.CFG", "C:\\RADIO\\VH2PLUS.CFG"},
      {"C:\\RADIO", "c:/radio//rx/x.bin", "C:\\RADIO\\RX\\X.BIN"},
      {"C:\\", "VH2PLUS.CFG", "C:\\VH2PLUS.CFG"},
      {"C:\\", "..\\..\\VH2PLUS.CFG", "C:\\VH2PLUS.CFG"},  // not above the root
      {"C:\\RADIO", "C:\\", "C:\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComparableDosName(c.current, c.name), c.full) << c.current << " / " << c.name;
  }
}

TEST(DosMask, Matching) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const Case cases[] = {
      {"BUFFER1.PAC", "*.*", true},
      {"README", "*.*", true},
      {"README", "*", true},
      {"buffer1.pac", "BUFFER?.PAC", true},
      {"BUFFER10.PAC", "BUFFER?.PAC", false},
      {"BUFFER10.PAC", "BUFFER*.PAC", true},
      {"LOG.TXT", "*.PAC", false},
      {"LOG.TXT", "*.txt", true},
      {"A.B.TXT", "*.TXT", true},
      {"NOEXT", "*.TXT", false},
      {"NOEXT", "NOEXT.", true},
      {"X.PAC", "X", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
  }
}

}  // namespace
}  // namespace vh
