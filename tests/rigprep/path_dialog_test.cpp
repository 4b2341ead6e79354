// The directory question on a scratch directory that is drive C: and the current directory:
// what each kind of entry stores, which boxes it brings, and that the current directory is the
// same afterwards.
#include "rigprep/path_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rigprep/setup_dialogs.h"
#include "tests/rigprep/setup_rig.h"

namespace vh {
namespace {

using test::SetupRig;
namespace fs = std::filesystem;

// One thing the operator does: type an entry into the input box, or choose a box's button.
struct Act {
  std::string typed;
  int button = 0;
};
Act Typed(std::string text) {
  return {std::move(text), 0};
}
Act Button(int n) {
  return {"", n};
}

bool EverShown(const SetupRig& rig, const std::string& text) {
  for (std::size_t i = 0; i < rig.keys.Reads(); ++i) {
    if (rig.Shown(i).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(PathDialog, EachKindOfEntry) {
  const struct {
    const char* name;
    std::vector<Act> acts;
    std::string stored;
    std::string shown;       // a text on screen at some point ("" for none asked for)
    const char* createdDir;  // a directory that exists afterwards, or null
    const char* absentDir;   // one that still does not
  } cases[] = {
      {"existing directory with its backslash",
       {Typed("C:\\HOST\\")},
       "C:\\HOST\\",
       "",
       "host",
       nullptr},
      {"existing directory in lower case, no backslash",
       {Typed("c:\\host")},
       "C:\\HOST\\",
       "",
       "host",
       nullptr},
      {"relative name of an existing directory", {Typed("host")}, "HOST\\", "", "host", nullptr},
      {"a drive", {Typed("D:")}, "D:", "", nullptr, nullptr},
      {"a drive root, not checked", {Typed("q:\\")}, "q:\\", "", nullptr, nullptr},
      {"create",
       {Typed("C:\\New\\"), Button(1)},
       "C:\\NEW\\",
       "Directory C:\\NEW does not exist.",
       "NEW",
       nullptr},
      {"re-enter",
       {Typed("C:\\NOPE"), Button(2), Typed("C:\\HOST")},
       "C:\\HOST\\",
       "< Re-enter >",
       nullptr,
       "NOPE"},
      {"continue", {Typed("c:\\nope"), Button(3)}, "C:\\NOPE\\", "< Continue >", nullptr, "NOPE"},
      {"create fails, then a drive",
       {Typed("C:\\A\\B"), Button(1), Button(1), Typed("D:")},
       "D:",
       "Can't create C:\\A\\B",
       nullptr,
       "A"},
      {"slashes stay slashes", {Typed("c:/host/")}, "C:/HOST/", "", "host", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupRig rig;
    fs::create_directory(rig.dir.path() / "host");
    const std::string before = rig.files.CurrentDirectory();
    for (const Act& act : c.acts) {
      if (act.button == 0) {
        rig.Type(act.typed + "\r");
      } else {
        rig.Key(kKeyTab, act.button - 1);
        rig.Enter();
      }
    }
    EXPECT_EQ(AskPath(rig.platform, "Enter the path to use for your BUFFER files.", ""), c.stored);
    EXPECT_TRUE(rig.AllKeysRead());
    EXPECT_EQ(rig.files.CurrentDirectory(), before);
    if (!c.shown.empty()) {
      EXPECT_TRUE(EverShown(rig, c.shown)) << c.shown;
    }
    if (c.createdDir) {
      EXPECT_TRUE(fs::is_directory(rig.dir.path() / c.createdDir));
    }
    if (c.absentDir) {
      EXPECT_FALSE(fs::exists(rig.dir.path() / c.absentDir));
    }
  }
}

TEST(PathDialog, OffersTheStoredPathAndAsksAgainWithIt) {
  SetupRig rig;
  fs::create_directory(rig.dir.path() / "host");
  const std::size_t first = rig.Mark();
  rig.Retype("C:\\NOPE\r", 12);
  rig.Second();  // Re-enter
  const std::size_t again = rig.Mark();
  rig.Enter();  // the stored path as offered
  EXPECT_EQ(AskPath(rig.platform, "Enter path where Varnhold files will be.", "  C:\\HOST\\  "),
            "C:\\HOST\\");
  EXPECT_NE(rig.Shown(first).find("Set Path"), std::string::npos) << rig.Shown(first);
  EXPECT_NE(rig.Shown(first).find("Enter path where Varnhold files will be."), std::string::npos);
  EXPECT_NE(rig.Shown(first).find("Path (EX: C:\\HOST\\):  C:\\HOST\\ "), std::string::npos)
      << rig.Shown(first);
  EXPECT_NE(rig.Shown(again).find("C:\\HOST\\):  C:\\HOST\\ "), std::string::npos)
      << rig.Shown(again);
}

TEST(PathDialog, TypingGoesOnAfterTheStoredPath) {
  SetupRig rig;
  fs::create_directory(rig.dir.path() / "host");
  rig.Type("host\r");
  EXPECT_EQ(AskPath(rig.platform, "Enter path where Varnhold files will be.", "C:\\"),
            "C:\\HOST\\");
  EXPECT_TRUE(rig.AllKeysRead());
}

TEST(PathDialog, EscapeInTheMissingDirectoryBoxEndsTheSetUp) {
  SetupRig rig;
  rig.Type("C:\\NOPE\r");
  rig.Key(kKeyEscape);
  EXPECT_THROW(AskPath(rig.platform, "Enter the path to use for your BUFFER files.", ""),
               SetupEnded);
}

}  // namespace
}  // namespace vh
