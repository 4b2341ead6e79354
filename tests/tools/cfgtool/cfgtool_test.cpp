// cfgtool driven as a user drives it: through its command line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status;
  std::string out;  // standard output and error together
};

class CfgtoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("VH_BIN_DIR");
    ASSERT_NE(bin, nullptr) << "VH_BIN_DIR names the directory of the built programs";
    tool_ = std::string(bin) + "/cfgtool";
  }

  RunResult Cfgtool(const std::string& args) {
    std::string cmd = "cd '" + dir_.path().string() + "' && '" + tool_ + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
      out.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }

  std::map<std::string, std::string> Show(const std::string& file) {
    RunResult r = Cfgtool("show " + file);
    EXPECT_EQ(r.status, 0) << r.out;
    std::map<std::string, std::string> fields;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
      std::string::size_type eq = line.find(" = ");
      if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 3);
    }
    return fields;
  }

  std::string Bytes(const std::string& file) { return dir_.Read(file); }

  std::string tool_;
  vh::test::ScratchDir dir_{"vh-cfgtool"};
};

TEST_F(CfgtoolTest, NewShowAndSetRoundTrip) {
  RunResult r = Cfgtool("new VH2PLUS.CFG CommSpeed=115200 'StationId=DE W1AW' MaxUsers1=5");
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(Bytes("VH2PLUS.CFG").size(), 504u);
  std::map<std::string, std::string> f = Show("VH2PLUS.CFG");
  EXPECT_EQ(f.size(), 68u);  // every field of the record, the two reserved words included
  EXPECT_EQ(f["CommSpeed"], "115200");
  EXPECT_EQ(f["StationId"], "DE W1AW");
  EXPECT_EQ(f["MaxUsers1"], "5");
  EXPECT_EQ(f["ScrollbackLines"], "100");
  EXPECT_EQ(f["ConfigVersion"], "28");
  EXPECT_EQ(f["BufferDir"], "C:\\");

  std::string before = Bytes("VH2PLUS.CFG");
  r = Cfgtool("set vh2plus.cfg scrollbacklines=4999 UtcOffset=-8 'HomeDir=C:\\RADIO\\'");
  ASSERT_EQ(r.status, 0) << r.out;
  f = Show("VH2PLUS.CFG");
  EXPECT_EQ(f["ScrollbackLines"], "4999");
  EXPECT_EQ(f["UtcOffset"], "-8");
  EXPECT_EQ(f["HomeDir"], "C:\\RADIO\\");
  EXPECT_EQ(f["CommSpeed"], "115200");  // the fields not named stay as they were
  std::string after = Bytes("VH2PLUS.CFG");
  ASSERT_EQ(after.size(), 504u);
  int changed = 0;
  for (std::size_t i = 0; i < 504; ++i)
    changed += before[i] != after[i];
  EXPECT_LE(changed, 2 + 2 + 8);  // only the three fields' bytes moved
}

TEST_F(CfgtoolTest, RefusalsWriteNothing) {
  ASSERT_EQ(Cfgtool("new A.CFG").status, 0);
  const std::string original = Bytes("A.CFG");
  dir_.Write("NOTCFG.TXT", "just some text that is not a record");
  dir_.Write("LONG.CFG", original + "trailing");

  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"set A.CFG Bogus=1", "no field named \"Bogus\""},
      {"set A.CFG MaxUsers1=40000", "does not fit"},
      {"set A.CFG MaxUsers1=abc", "not a whole number"},
      {"set A.CFG CommSpeed=40001", "cannot be stored"},
      {"set A.CFG StandardZone=TOOLONG", "longer than the field's 4 characters"},
      {"set A.CFG MaxUsers1", "expected Field=value"},
      {"set A.CFG MaxUsers1=4 Bogus=1", "no field named"},  // all or nothing
      {"set A.CFG", "at least one"},
      {"new A.CFG", "already exists"},
      {"set NONE.CFG MaxUsers1=1", "file not found"},
      {"show NOTCFG.TXT", "not a configuration record"},
      {"set LONG.CFG MaxUsers1=1", "not changed"},
  };
  for (const Case& c : cases) {
    RunResult r = Cfgtool(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
  EXPECT_EQ(Bytes("A.CFG"), original);
  EXPECT_FALSE(fs::exists(dir_.path() / "NONE.CFG"));
  EXPECT_EQ(Cfgtool("").status, 2);
  EXPECT_EQ(Cfgtool("--help").status, 0);
}

TEST_F(CfgtoolTest, ForceReplacesAnExistingFile) {
  ASSERT_EQ(Cfgtool("new A.CFG MaxUsers1=9").status, 0);
  ASSERT_EQ(Cfgtool("new --force a.cfg").status, 0);
  EXPECT_EQ(Show("A.CFG")["MaxUsers1"], "3");
  EXPECT_FALSE(fs::exists(dir_.path() / "a.cfg"));  // the same file, found whatever its case
}

}  // namespace
