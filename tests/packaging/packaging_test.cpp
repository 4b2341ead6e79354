// The manual pages, `cmake --install` and the Debian package: the pages read without a warning
// and document what each program's --help lists; the install puts programs and pages under a
// prefix; the package passes dpkg-deb and lintian and installs and removes cleanly in a scratch
// root with an empty dpkg database (never the machine's own). A check whose tools are missing
// is skipped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

const std::string kBuildDir = VH_BUILD_DIR;
const std::string kHostName = VH_HOST_NAME;
const std::string kRelease = VH_RELEASE;

struct Result {
  int status = -1;  // the exit status; -1 when the command did not exit normally
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Quote(const std::string& word) {
  std::string out = "'";
  for (char c : word)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command, bounded by `timeout` so that no test can hang on a tool.
Result Shell(const ScratchDir& dir, const std::string& command, int seconds = 300) {
  const std::string out = dir / ".out", err = dir / ".err";
  const std::string line = "timeout " + std::to_string(seconds) + " sh -c " + Quote(command) +
                           " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
  const int raw = std::system(line.c_str());
  Result r;
  if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

bool Have(const std::string& tool) {
  const std::string line = "command -v " + Quote(tool) + " >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

std::string MissingOf(const std::vector<std::string>& tools) {
  std::string missing;
  for (const std::string& t : tools)
    if (!Have(t)) missing += " " + t;
  return missing;
}

struct Program {
  std::string binary;     // in build/bin
  std::string installed;  // in the prefix's bin and as the page's name
};

const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = {{"host", kHostName},
                                                {"rigprep", "rigprep"},
                                                {"tncsim", "tncsim"},
                                                {"cfgtool", "cfgtool"},
                                                {"varnhold-history", "varnhold-history"}};
  return programs;
}

std::string PageIn(const std::string& dir, const Program& p) {
  return dir + "/" + p.installed + ".1.gz";
}

// `man --warnings -l` on a page: the text, or a failure naming what it complained of.
void ExpectPageReadsCleanly(const ScratchDir& dir, const std::string& page,
                            const std::string& name) {
  SCOPED_TRACE(page);
  const Result r = Shell(dir, "MANWIDTH=80 man --warnings -l " + Quote(page));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("NAME"), std::string::npos);
  EXPECT_NE(r.out.find(name), std::string::npos);
}

TEST(ManPageTest, EveryPageReadsWithoutAWarning) {
  if (const std::string missing = MissingOf({"man", "groff"}); !missing.empty())
    GTEST_SKIP() << "missing:" << missing;
  ScratchDir dir("man_pages");
  for (const Program& p : Programs()) {
    ExpectPageReadsCleanly(dir, PageIn(kBuildDir + "/man", p), p.installed);
    // The uncompressed page is the same text, for `man -l` on the build tree.
    ExpectPageReadsCleanly(dir, kBuildDir + "/man/" + p.installed + ".1", p.installed);
  }
}

// Every option and environment variable a program's --help names is in its page, so the two
// cannot drift apart unnoticed.
TEST(ManPageTest, EachPageDocumentsWhatItsProgramsHelpNames) {
  ScratchDir dir("man_help");
  const std::regex names(R"(--[a-z][a-z0-9-]*|VARNHOLD_[A-Z]+_?)");
  for (const Program& p : Programs()) {
    SCOPED_TRACE(p.binary);
    const Result help = Shell(dir, Quote(kBuildDir + "/bin/" + p.binary) + " --help");
    ASSERT_EQ(help.status, 0);
    // The page's source spells a minus as "\-"; compare with that taken out.
    std::string page = Slurp(kBuildDir + "/man/" + p.installed + ".1");
    ASSERT_FALSE(page.empty());
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    std::set<std::string> seen;
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), names), end; it != end; ++it)
      seen.insert(it->str());
    EXPECT_GE(seen.size(), 2u);  // at least --help and --version
    for (const std::string& name : seen)
      EXPECT_NE(page.find(name), std::string::npos) << name;
  }
}

std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_directory()) files.insert(fs::relative(e.path(), root).string());
  }
  return files;
}

std::set<std::string> ExpectedFiles(const std::string& prefix) {
  std::set<std::string> files;
  for (const Program& p : Programs()) {
    files.insert(prefix + "bin/" + p.installed);
    files.insert(prefix + "share/man/man1/" + p.installed + ".1.gz");
  }
  files.insert(prefix + "share/doc/varnhold/copyright");
  files.insert(prefix + "share/doc/varnhold/changelog.gz");
  return files;
}

// Each installed program runs under its installed name, reports the release and names itself
// as installed.
void ExpectInstalledProgramsRun(const ScratchDir& dir, const fs::path& bin) {
  for (const Program& p : Programs()) {
    SCOPED_TRACE(p.installed);
    const Result r = Shell(dir, Quote((bin / p.installed).string()) + " --version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, p.installed + " " + kRelease + "\n");
  }
}

TEST(InstallTest, CmakeInstallPutsTheProgramsAndTheirPagesUnderThePrefix) {
  ScratchDir dir("cmake_install");
  const fs::path prefix = dir.path() / "prefix";
  const Result r = Shell(dir, Quote(VH_CMAKE_COMMAND) + " --install " + Quote(kBuildDir) +
                                  " --prefix " + Quote(prefix.string()));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(FilesUnder(prefix), ExpectedFiles(""));
  ExpectInstalledProgramsRun(dir, prefix / "bin");
}

// A field of the control file, as dpkg-deb --info prints it.
std::string Field(const std::string& info, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(info, m, std::regex("\n " + name + ": ([^\n]*)"))) return "";
  return m[1];
}

TEST(PackageTest, TheDebianPackageIsCleanAndInstallsAndRemovesInAScratchRoot) {
  if (const std::string missing =
          MissingOf({"dpkg", "dpkg-deb", "dpkg-shlibdeps", "lintian", "man"});
      !missing.empty()) {
    GTEST_SKIP() << "missing:" << missing;
  }
  ScratchDir dir("debian_package");
  const std::string out = dir / "out";
  const Result built =
      Shell(dir, Quote(VH_CPACK_COMMAND) + " --config " + Quote(kBuildDir + "/CPackConfig.cmake") +
                     " -B " + Quote(out));
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  const std::string deb = out + "/varnhold_" + kRelease + "_amd64.deb";
  ASSERT_TRUE(fs::exists(deb)) << built.out;

  const Result info = Shell(dir, "dpkg-deb --info " + Quote(deb));
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(Field(info.out, "Package"), "varnhold");
  EXPECT_EQ(Field(info.out, "Version"), kRelease);
  EXPECT_EQ(Field(info.out, "Section"), "hamradio");
  const std::string depends = Field(info.out, "Depends");
  for (const char* lib : {"libc6", "libstdc++6", "libncursesw6"})
    EXPECT_NE(depends.find(lib), std::string::npos) << lib << " in " << depends;

  // Every file belongs to root and sits under /usr; nothing else is in the package.
  const Result contents = Shell(dir, "dpkg-deb --contents " + Quote(deb));
  ASSERT_EQ(contents.status, 0) << contents.err;
  std::set<std::string> files;
  std::istringstream lines(contents.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string mode, owner, size, date, time, path;
    words >> mode >> owner >> size >> date >> time >> path;
    EXPECT_EQ(owner, "root/root") << line;
    if (mode[0] != 'd') files.insert(path);
  }
  EXPECT_EQ(files, ExpectedFiles("./usr/"));

  const Result lint = Shell(dir, "lintian --fail-on error " + Quote(deb), 600);
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;

  // A root of its own with an empty dpkg database. As an ordinary user dpkg must be told that
  // it may run without root's rights (the files then belong to that user).
  const fs::path root = dir.path() / "root";
  ASSERT_NE(fs::weakly_canonical(root), fs::path("/"));
  fs::create_directories(root / "var/lib/dpkg/info");
  fs::create_directories(root / "var/lib/dpkg/updates");
  std::ofstream(root / "var/lib/dpkg/status").close();
  std::ofstream(root / "var/lib/dpkg/available").close();
  const std::string dpkg = std::string("dpkg --root=") + Quote(root.string()) +
                           (geteuid() == 0 ? "" : " --force-not-root");
  const Result install = Shell(dir, dpkg + " --force-depends -i " + Quote(deb));
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  const Result status = Shell(dir, dpkg + " -s varnhold");
  EXPECT_NE(status.out.find("Status: install ok installed"), std::string::npos) << status.out;
  std::set<std::string> installed;
  for (const std::string& f : FilesUnder(root / "usr"))
    installed.insert("./usr/" + f);
  EXPECT_EQ(installed, ExpectedFiles("./usr/"));
  ExpectInstalledProgramsRun(dir, root / "usr/bin");
  for (const Program& p : Programs())
    ExpectPageReadsCleanly(dir, PageIn((root / "usr/share/man/man1").string(), p), p.installed);

  const Result removal = Shell(dir, dpkg + " -r varnhold");
  ASSERT_EQ(removal.status, 0) << removal.out << removal.err;
  EXPECT_FALSE(fs::exists(root / "usr"));
  const Result after = Shell(dir, dpkg + " -s varnhold");
  EXPECT_EQ(after.out.find("install ok installed"), std::string::npos) << after.out;
}

}  // namespace
}  // namespace vh
