// The file dialogs on a station whose scratch directory is the current one and drive C:: the
// DOS name test, the file-name box and the directory picker, driven by scripted keys.
#include "host/files/file_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"

namespace vh::test {
namespace {

// Whether some render showed `text` at (row, col).
bool ShownAt(const HostRig& rig, int row, int col, const std::string& text) {
  for (const std::string& snapshot : rig.screen.snapshots) {
    std::istringstream rows(snapshot);
    std::string line;
    for (int r = 1; std::getline(rows, line); ++r) {
      if (r == row && line.compare(static_cast<std::size_t>(col - 1), text.size(), text) == 0) {
        return true;
      }
    }
  }
  return false;
}

TEST(IsValidFileName, FollowsTheDosRules) {
  struct Case {
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {"A", true},
      {"BUFFER1.PAC", true},
      {"buffer1.pac", true},
      {"C:BUFFER1.PAC", true},
      {"c:\\radio\\buffer1.pac", true},
      {"\\RADIO\\LOG.TXT", true},
      {"RADIO\\SUB\\LOG", true},
      {"RADIO/SUB/LOG.TXT", true},  // "/" separates like "\"
      {"/RADIO/LOG.TXT", true},     // and a leading one is the root
      {"C:/RADIO/LOG.TXT", true},
      {"NAME.", true},
      {"DIR.EXT\\NAME.EXT", true},
      {"\x82T\x90.TXT", true},  // CP437 letters
      {std::string(64, 'A'), true},
      {std::string(65, 'A'), false},
      {"", false},
      {"C:", false},
      {"C:\\", false},
      {"RADIO\\", false},
      {"RADIO/", false},
      {"\\", false},
      {"RADIO\\\\LOG", false},
      {"RADIO//LOG", false},
      {"\\\\SERVER\\SHARE", false},
      {"1:NAME", false},
      {"AB:NAME", false},
      {"C:NAME:X", false},
      {"A.B.C", false},
      {"DIR\\A.B.C", false},
      {".PROFILE", false},
      {"DIR\\.HIDDEN", false},
      {"C:.X", false},
      {"..\\UP.TXT", false},
      {"DIR\\..", false},
      {"MY FILE.TXT", false},
      {"TAB\tNAME", false},
      {"DEL\x7F", false},
      {"\"QUOTED\"", false},
      {"A[1]", false},
      {"STAR*.TXT", false},
      {"WHAT?.TXT", false},
      {"PIPE|X", false},
      {"LT<X", false},
      {"GT>X", false},
      {"PLUS+X", false},
      {"EQ=X", false},
      {"SEMI;X", false},
      {"COMMA,X", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidFileName(c.name), c.valid) << '"' << c.name << '"';
  }
}

TEST(AskFileName, ReturnsTheTrimmedAnswerOrCancels) {
  struct Case {
    const char* what;
    int mode;
    std::string preset;
    std::function<void(ScriptedInput&)> keys;
    std::string text;
    int modeAfter;
  };
  const std::vector<Case> cases = {
      {"typed, blanks trimmed", kAskFileName, "",
       [](ScriptedInput& k) {
         k.Text("  notes.txt  ");
         k.Key(kKeyEnter);
       },
       "notes.txt", 0},
      {"the preset taken as it is", kAskFileName, "C:\\RX\\LOG.TXT",
       [](ScriptedInput& k) { k.Key(kKeyEnter); }, "C:\\RX\\LOG.TXT", 0},
      {"the preset edited", kAskFileName, "OLD.TXT",
       [](ScriptedInput& k) {
         for (int i = 0; i < 7; ++i)
           k.Key(kKeyBackspace);
         k.Text("new.txt");
         k.Key(kKeyEnter);
       },
       "new.txt", 0},
      {"an empty answer is no cancel", kAskFileName, "", [](ScriptedInput& k) { k.Key(kKeyEnter); },
       "", 0},
      {"a path gets its backslash", kAskPath, "",
       [](ScriptedInput& k) {
         k.Text(" c:\\rx ");
         k.Key(kKeyEnter);
       },
       "c:\\rx\\", 0},
      {"a path that has one keeps it", kAskPath, "C:\\RX\\",
       [](ScriptedInput& k) { k.Key(kKeyEnter); }, "C:\\RX\\", 0},
      {"a path ending in a slash is a path already", kAskPath, "rx/",
       [](ScriptedInput& k) { k.Key(kKeyEnter); }, "rx/", 0},
      {"an empty path stays empty", kAskPath, "", [](ScriptedInput& k) { k.Key(kKeyEnter); }, "",
       0},
      {"Esc", kAskFileName, "KEEP.TXT", [](ScriptedInput& k) { k.Key(kKeyEscape); }, "",
       kAskCancelled},
      {"Esc in path mode", kAskPath, "", [](ScriptedInput& k) { k.Key(kKeyEscape); }, "",
       kAskCancelled},
      {"Tab to the button and Enter", kAskFileName, "",
       [](ScriptedInput& k) {
         k.Text("abc");
         k.Key(kKeyTab);
         k.Key(kKeyEnter);
       },
       "", kAskCancelled},
      {"Space on the button", kAskFileName, "",
       [](ScriptedInput& k) {
         k.Text("abc");
         k.Key(kKeyTab);
         k.Key(kKeySpace);
       },
       "", kAskCancelled},
      {"Tab round to the field and Enter", kAskFileName, "",
       [](ScriptedInput& k) {
         k.Text("abc");
         k.Key(kKeyTab);
         k.Key(kKeyTab);
         k.Key(kKeyEnter);
       },
       "abc", 0},
      {"a click on the button", kAskFileName, "abc",
       [](ScriptedInput& k) { k.Click(kMouseLeft, 11, 36); }, "", kAskCancelled},
      {"a click in the field after the button had the focus", kAskFileName, "abc",
       [](ScriptedInput& k) {
         k.Key(kKeyTab);
         k.Click(kMouseLeft, 9, 30);
         k.Key(kKeyEnter);
       },
       "abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostRig rig;
    CellGrid& grid = rig.host().platform.screen->grid;
    PutText(grid, 8, 20, "underneath the box", 0x1E);
    const CellGrid before = grid;
    c.keys(rig.keys());
    std::string text = c.preset;
    int mode = c.mode;
    AskFileName(rig.host(), text, mode);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(mode, c.modeAfter);
    EXPECT_EQ(rig.keys().Left(), 0u);
    EXPECT_TRUE(grid.cells == before.cells) << "the screen under the box is back";
  }
}

TEST(AskFileName, DrawsTheBoxWhereItBelongs) {
  for (const int asked : {kAskFileName, kAskPath}) {
    HostRig rig;
    rig.keys().Key(kKeyEscape);
    std::string text = "PRESET";
    int mode = asked;
    AskFileName(rig.host(), text, mode);
    // A double frame on rows 5-12, columns 25-55; the prompt, the boxed field and the button.
    EXPECT_TRUE(ShownAt(rig, 5, 25, "\xC9\xCD\xCD"));
    EXPECT_TRUE(ShownAt(rig, 12, 53, "\xCD\xCD\xBC"));
    EXPECT_TRUE(
        ShownAt(rig, 6, 29, asked == kAskPath ? "Enter a Path Name:" : "Enter a filename :"));
    EXPECT_TRUE(ShownAt(rig, 8, 26, "\xDA\xC4"));
    EXPECT_TRUE(ShownAt(rig, 9, 26, "\xB3PRESET"));
    EXPECT_TRUE(ShownAt(rig, 11, 34, "< Cancel >"));
  }
}

struct PickRig : HostRig {
  PickRig() {
    dir.Write("ALPHA.TXT", "a\r\n");
    dir.Write("BETA.TXT", "b\r\n");
    dir.Write("GAMMA.DOC", "g\r\n");
    std::filesystem::create_directory(dir.path() / "SUB");
    dir.Write("SUB/ONE.PAC", "1\r\n");
    dir.Write("SUB/TWO.PAC", "2\r\n");
  }
  // Types a mask over the preset "*.*".
  void Mask(const std::string& mask) {
    for (int i = 0; i < 3; ++i)
      keys().Key(kKeyBackspace);
    keys().Text(mask);
    keys().Key(kKeyEnter);
  }
};

TEST(PickFromDirectory, ReturnsTheChosenFileWithTheMasksDirectory) {
  struct Case {
    const char* what;
    std::string mask;  // empty: the preset "*.*"
    std::vector<int> pickerKeys;
    std::string picked;
  };
  const std::vector<Case> cases = {
      {"the preset, the second name", "", {kKeyRight, kKeyEnter}, "BETA.TXT"},
      {"the first name", "", {kKeyEnter}, "ALPHA.TXT"},
      {"the last name", "", {kKeyEnd, kKeyEnter}, "GAMMA.DOC"},
      {"a drive without a directory", "C:*.TXT", {kKeyRight, kKeyEnter}, "C:BETA.TXT"},
      {"a directory", "sub\\*.pac", {kKeyRight, kKeyEnter}, "sub\\TWO.PAC"},
      {"a directory with slashes", "C:/sub/*.pac", {kKeyRight, kKeyEnter}, "C:/sub/TWO.PAC"},
      {"Esc in the picker", "", {kKeyRight, kKeyEscape}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PickRig rig;
    const CellGrid before = rig.host().platform.screen->grid;
    if (c.mask.empty()) {
      rig.keys().Key(kKeyEnter);
    } else {
      rig.Mask(c.mask);
    }
    for (int k : c.pickerKeys)
      rig.keys().Key(k);
    EXPECT_EQ(PickFromDirectory(rig.host()), c.picked);
    EXPECT_EQ(rig.keys().Left(), 0u);
    EXPECT_GT(rig.Shown("Select a directory to view or ESC to end."), 0);
    const std::string heading = "Directory of " + (c.mask.empty() ? "*.*" : c.mask);
    EXPECT_TRUE(ShownAt(rig, 5, 7, heading));
    EXPECT_TRUE(rig.host().platform.screen->grid.cells == before.cells);
  }
}

TEST(PickFromDirectory, ListsFilesOnlyInTheirWindow) {
  PickRig rig;
  rig.keys().Key(kKeyEnter);
  rig.keys().Key(kKeyEscape);
  PickFromDirectory(rig.host());
  // The window's title in its frame on row 4; the names under the heading, directories left out.
  EXPECT_GT(rig.Shown(" Directory "), 0);
  EXPECT_TRUE(ShownAt(rig, 7, 7, "ALPHA.TXT     BETA.TXT      GAMMA.DOC   "));
  EXPECT_EQ(rig.Shown("SUB "), 0);
}

TEST(PickFromDirectory, NothingToPickGivesNothing) {
  struct Case {
    const char* what;
    std::function<void(PickRig&)> keys;
  };
  const std::vector<Case> cases = {
      {"no file matches", [](PickRig& r) { r.Mask("*.XYZ"); }},
      {"only directories match", [](PickRig& r) { r.Mask("S*"); }},
      {"a missing directory", [](PickRig& r) { r.Mask("NODIR\\*.*"); }},
      {"Esc in the mask box", [](PickRig& r) { r.keys().Key(kKeyEscape); }},
      {"an empty mask", [](PickRig& r) { r.Mask("   "); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PickRig rig;
    c.keys(rig);
    EXPECT_EQ(PickFromDirectory(rig.host()), "");
    EXPECT_EQ(rig.Shown("Directory of"), 0) << "no picker without names";
    EXPECT_EQ(rig.keys().Left(), 0u);
  }
}

}  // namespace
}  // namespace vh::test
