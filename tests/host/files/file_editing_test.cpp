// Editing and deleting files on a station whose scratch directory is the current one and drive
// C:: the line loader, splitter and saver, and the File menu's commands driven by scripted keys
// through their dialogs and the editor, with real files.
#include "host/files/file_editing.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/input/keys.h"
#include "platform/sys/dos_error.h"
#include "tests/host/core/host_rig.h"
#include "tests/support/fixed_memory.h"

namespace vh::test {
namespace {

namespace fs = std::filesystem;

TEST(SplitLongLines, CutsAtTheFirstLfOrAt255) {
  const std::string x255(255, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> split;
  };
  const std::vector<Case> cases = {
      {"short lines stay", {"a", "", "b\nc"}, {"a", "", "b\nc"}},
      {"255 stays whole", {x255}, {x255}},
      {"256 is cut after 255", {x255 + "y"}, {x255, "y"}},
      {"300 without LF: 255 and 45", {std::string(300, 'x')}, {x255, std::string(45, 'x')}},
      {"after the first LF",
       {"ab\n" + std::string(300, 'y')},
       {"ab\n", std::string(255, 'y'), std::string(45, 'y')}},
      {"an LF as the 255th byte",
       {std::string(254, 'x') + "\n" + std::string(10, 'y')},
       {std::string(254, 'x') + "\n", std::string(10, 'y')}},
      {"an LF as the 256th byte is too late",
       {x255 + "\n" + std::string(10, 'y')},
       {x255, "\n" + std::string(10, 'y')}},
      {"the rest cut again, at its own LF",
       {std::string(300, 'x') + "\n" + std::string(300, 'z')},
       {x255, std::string(45, 'x') + "\n", std::string(255, 'z'), std::string(45, 'z')}},
      {"600: three pieces", {std::string(600, 'x')}, {x255, x255, std::string(90, 'x')}},
      {"lines after a cut keep their order",
       {"first", std::string(256, 'x'), "last"},
       {"first", x255, "x", "last"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.lines;
    SplitLongLines(lines);
    EXPECT_EQ(lines, c.split) << c.what;
  }
}

TEST(TextLinesContents, EachLineEndsInCrLfUpToTheLastNonEmptyOne) {
  struct Case {
    std::vector<std::string> lines;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{"line"}, "line\r\n"},
      {{"a", "", "b", "", ""}, "a\r\n\r\nb\r\n"},
      {{"", "a"}, "\r\na\r\n"},
      {{"", "", ""}, ""},
      {{}, ""},
      {{"b\nc"}, "b\nc\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextLinesContents(c.lines), c.text);
  }
}

TEST(LoadTextLines, SplitsAtCrLfAndKeepsLongLinesWhole) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"CR LF lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"the last line without an end", "one\r\ntwo", {"one", "two"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"a lone CR ends a line, an LF is text", "a\rb\nc\r\n", {"a", "b\nc"}},
      {"a long line in one piece",
       std::string(10000, 'q') + "\r\nz",
       {std::string(10000, 'q'), "z"}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("vh-load");
    dir.Write("T.TXT", c.bytes);
    LinuxFiles files{DriveMap{}};
    std::vector<std::string> lines = {"stale"};
    EXPECT_EQ(LoadTextLines(files, dir / "T.TXT", lines), kDosOk);
    EXPECT_EQ(lines, c.lines);
  }
  ScratchDir dir("vh-load");
  LinuxFiles files{DriveMap{}};
  std::vector<std::string> lines;
  EXPECT_EQ(LoadTextLines(files, dir / "MISSING.TXT", lines), kDosFileNotFound);
}

TEST(LoadTextLines, StopsAfterTheFilesFirstMebibyteAndSaysSo) {
  ScratchDir dir("vh-load");
  std::string text;
  for (int i = 0; i < 120000; ++i)
    text += "line " + std::to_string(i) + "\r\n";  // some 1.4 MB
  dir.Write("T.TXT", text);
  LinuxFiles files{DriveMap{}};
  std::vector<std::string> lines;
  bool cut = false;
  EXPECT_EQ(LoadTextLines(files, dir / "T.TXT", lines, &cut), kDosOk);
  EXPECT_TRUE(cut);
  ASSERT_GT(lines.size(), 1000u);
  std::size_t bytes = 0;
  for (const std::string& line : lines)
    bytes += line.size();
  EXPECT_LE(bytes, std::size_t{1} << 20);
  EXPECT_GT(bytes, 900000u);
  EXPECT_EQ(lines[1000], "line 1000");
}

TEST(LoadTextLines, AnEndlessDeviceIsNotReadAtAll) {
  ScratchDir dir("vh-load");
  std::filesystem::create_symlink("/dev/zero", dir.path() / "T.TXT");
  LinuxFiles files{DriveMap{}};
  std::vector<std::string> lines;
  EXPECT_EQ(LoadTextLines(files, dir / "T.TXT", lines), kDosAccessDenied);
  EXPECT_TRUE(lines.empty());
}

TEST(SaveTextLines, ReplacesTheFileWhole) {
  ScratchDir dir("vh-save");
  dir.Write("T.TXT", "old contents\r\n");
  LinuxFiles files{DriveMap{}};
  ASSERT_TRUE(SaveTextLines(files, dir / "T.TXT", {"new", "", "text", ""}));
  EXPECT_EQ(dir.Read("T.TXT"), "new\r\n\r\ntext\r\n");
  EXPECT_FALSE(SaveTextLines(files, dir / "NODIR/T.TXT", {"x"}));
  EXPECT_EQ(files.LastError(), kDosPathNotFound);
}

struct EditRig : HostRig {
  EditRig() { SetFieldText(host().config.BufferDir, "C:\\"); }
  std::string Bytes(const std::string& name) const { return dir.Read(name); }
  bool Has(const std::string& name) const { return fs::exists(dir.path() / name); }
  void Type(const std::string& text) { keys().Text(text); }
  void Press(std::initializer_list<int> ks) {
    for (int k : ks)
      keys().Key(k);
  }
  // Runs EditFile and says whether the script was used up.
  bool Edit(const std::string& directory, const std::string& name) {
    EditFile(host(), directory, name, cancelled);
    return keys().Left() == 0;
  }
  bool cancelled = false;
};

TEST(EditFile, ANewFileIsCreatedOnlyWhenSaved) {
  struct Case {
    const char* what;
    std::function<void(EditRig&)> keys;
    bool written;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"typed and saved",
       [](EditRig& r) {
         r.Press({kKeyEnter});  // "Create"
         r.Type("line");
         r.Press({kKeyEscape, kKeyEnter});  // leave, "Save"
       },
       true, "line\r\n"},
      {"two lines, the empty ones after them dropped",
       [](EditRig& r) {
         r.Press({kKeyEnter});
         r.Type("one");
         r.Press({kKeyEnter, kKeyEnter});
         r.Type("three");
         r.Press({kKeyEnter, kKeyEnter, kKeyEscape, kKeyEnter});
       },
       true, "one\r\n\r\nthree\r\n"},
      {"typed, Don't Save",
       [](EditRig& r) {
         r.Press({kKeyEnter});
         r.Type("line");
         r.Press({kKeyEscape, kKeyTab, kKeyEnter});
       },
       false, ""},
      {"typed, Esc on the question",
       [](EditRig& r) {
         r.Press({kKeyEnter});
         r.Type("line");
         r.Press({kKeyEscape, kKeyEscape});
       },
       false, ""},
      {"nothing changed",
       [](EditRig& r) {
         r.Press({kKeyEnter, kKeyEscape});
       },
       false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditRig rig;
    c.keys(rig);
    EXPECT_TRUE(rig.Edit("", "new.txt"));
    EXPECT_FALSE(rig.cancelled);
    EXPECT_GT(rig.Shown("File not found"), 0);
    EXPECT_GT(rig.Shown(" Edit File: NEW.TXT - F1 Help - Esc Quit "), 0);
    EXPECT_EQ(rig.Shown("Save changes to this file?") > 0,
              std::string(c.what) != "nothing changed");
    EXPECT_EQ(rig.Has("NEW.TXT"), c.written);
    EXPECT_EQ(rig.Bytes("NEW.TXT"), c.bytes);
  }
}

TEST(EditFile, CreateDeclinedEndsTheCommand) {
  for (int k : {kKeyEscape, kKeyTab}) {
    EditRig rig;
    rig.Press({k});
    if (k == kKeyTab) rig.Press({kKeyEnter});  // "Cancel"
    EXPECT_TRUE(rig.Edit("", "new.txt"));
    EXPECT_TRUE(rig.cancelled);
    EXPECT_EQ(rig.Shown("Edit File:"), 0);
    EXPECT_FALSE(rig.Has("NEW.TXT"));
  }
}

TEST(EditFile, LongLinesAreShownAndSavedSplit) {
  struct Case {
    const char* what;
    std::string bytes;
    std::function<void(EditRig&)> keys;
    std::string saved;
  };
  const std::vector<Case> cases = {
      {"300 characters without LF", std::string(300, 'x') + "\r\nend\r\n",
       [](EditRig& r) {
         r.Press({kKeyDown, kKeyDown, kKeyEnd});
         r.Type("!");
         r.Press({kKeyEscape, kKeyEnter});
       },
       std::string(255, 'x') + "\r\n" + std::string(45, 'x') + "\r\nend!\r\n"},
      {"cut after the LF", "abc\n" + std::string(297, 'y'),
       [](EditRig& r) {
         r.Type("Z");
         r.Press({kKeyEscape, kKeyEnter});
       },
       "Zabc\n\r\n" + std::string(255, 'y') + "\r\n" + std::string(42, 'y') + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditRig rig;
    rig.dir.Write("LONG.TXT", c.bytes);
    c.keys(rig);
    EXPECT_TRUE(rig.Edit("", "long.txt"));
    EXPECT_EQ(rig.Bytes("LONG.TXT"), c.saved);
  }
  // On screen: the first text row full, the second holding the 45 that were cut off.
  EditRig rig;
  rig.dir.Write("LONG.TXT", std::string(300, 'x'));
  rig.Press({kKeyEscape});
  EXPECT_TRUE(rig.Edit("", "LONG.TXT"));
  EXPECT_GT(rig.Shown("\n " + std::string(78, 'x') + "\x18"), 0);
  EXPECT_GT(rig.Shown("\n " + std::string(45, 'x') + "   "), 0);
  EXPECT_EQ(rig.Bytes("LONG.TXT"), std::string(300, 'x')) << "unchanged, so not saved";
}

TEST(EditFile, TheTitleLineAndTheEditorsColours) {
  struct Case {
    int displayType;
    std::uint8_t attr;
  };
  for (const Case& c :
       {Case{kDisplayColour, 23}, Case{3, 23}, Case{kDisplayMonochrome, 7}, Case{4, 7}}) {
    SCOPED_TRACE(c.displayType);
    EditRig rig;
    rig.screen.displayType = c.displayType;
    rig.host().config.EditorColor = 23;
    CellGrid& grid = rig.host().platform.screen->grid;
    PutText(grid, 1, 1, "the terminal's own screen", 0x1F);
    PutText(grid, 20, 1, "more of it", 0x1F);
    const CellGrid before = grid;
    const ScreenCursor cursor = rig.host().platform.screen->cursor;
    rig.dir.Write("A.TXT", "text\r\n");
    rig.Type("!");
    rig.Press({kKeyEscape, kKeyTab, kKeyEnter});  // "Don't Save"
    EXPECT_TRUE(rig.Edit("", "a.txt"));
    // The last render is the question over the editor.
    const CellGrid& shown = rig.screen.lastForced;
    const std::string title = " Edit File: A.TXT - F1 Help - Esc Quit ";
    EXPECT_EQ(RowText(shown, 1), title + std::string(80 - title.size(), ' '));
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(ReadCell(shown, 1, col).attr, 112) << col;
    }
    EXPECT_EQ(RowText(shown, 3, 1, 6), " !text");
    EXPECT_EQ(ReadCell(shown, 3, 2).attr, c.attr);
    EXPECT_EQ(ReadCell(shown, 3, 1).attr, c.attr) << "the margin in the text's colour";
    EXPECT_TRUE(grid.cells == before.cells) << "the terminal's screen is back";
    EXPECT_EQ(rig.host().platform.screen->cursor.visible, cursor.visible);
  }
}

TEST(EditFile, NamesThatAreNotValidAreRefused) {
  struct Case {
    std::string dir, name;
  };
  for (const Case& c :
       {Case{"", "bad*name"}, Case{"", "A.B.C"}, Case{"C:\\", "\\X.TXT"}, Case{"C:\\", "SUB\\"},
        Case{"C:\\\\", "X.TXT"}, Case{"", std::string(65, 'A')}}) {
    SCOPED_TRACE(c.dir + c.name);
    EditRig rig;
    rig.Press({kKeyEnter});
    EXPECT_TRUE(rig.Edit(c.dir, c.name));
    EXPECT_GT(rig.Shown("That is an invalid filename."), 0);
    EXPECT_EQ(rig.Shown("File not found"), 0);
  }
  // A typed name is held to the same rules.
  EditRig rig;
  rig.Type("no good.txt");
  rig.Press({kKeyEnter, kKeyEnter});
  EXPECT_TRUE(rig.Edit("", ""));
  EXPECT_GT(rig.Shown("That is an invalid filename."), 0);
}

TEST(EditFile, SizeAndMemoryLimits) {
  struct Case {
    const char* what;
    std::int64_t size;
    std::int64_t freeBeyondSize;  // free memory minus the file's size
    const char* refusal;          // nullptr: the editor opens
  };
  const std::vector<Case> cases = {
      {"65534 bytes open", 65534, 66000, nullptr},
      {"65535 bytes are too big", 65535, 1 << 20, "Sorry, that file is too big."},
      {"memory short by a byte", 1000, 65999, "Not enough memory!"},
      {"memory short for a new file", -1, 65999, "Not enough memory!"},
      {"memory enough for a new file", -1, 66000, nullptr},
      {"memory short wins over too big", 70000, 0, "Not enough memory!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditRig rig;
    FixedMemory memory;
    memory.free = std::max<std::int64_t>(c.size, 0) + c.freeBeyondSize;
    rig.host().platform.memory = &memory;
    if (c.size >= 0) {
      std::string bytes;
      while (static_cast<std::int64_t>(bytes.size()) < c.size)
        bytes += std::string(98, 'm') + "\r\n";
      bytes.resize(static_cast<std::size_t>(c.size), 'm');
      rig.dir.Write("BIG.TXT", bytes);
    } else {
      rig.Press({kKeyEnter});  // "Create"
    }
    rig.Press({c.refusal != nullptr ? kKeyEnter : kKeyEscape});
    EXPECT_TRUE(rig.Edit("", "BIG.TXT"));
    rig.host().platform.memory = nullptr;
    if (c.refusal != nullptr) {
      EXPECT_GT(rig.Shown(c.refusal), 0);
      EXPECT_EQ(rig.Shown("Edit File:"), 0);
    } else {
      EXPECT_GT(rig.Shown(" Edit File: BIG.TXT"), 0);
    }
  }
  // The whole refusal text, its second line after the "|".
  EditRig rig;
  rig.dir.Write("BIG.TXT", std::string(70000, 'b'));
  rig.Press({kKeyEnter});
  EXPECT_TRUE(rig.Edit("", "BIG.TXT"));
  EXPECT_GT(rig.Shown("Must be less than 64K!"), 0);
}

TEST(EditFile, AFailedSaveSaysWhyAndLeavesTheOldFile) {
  {
    SCOPED_TRACE("a disk with no room");
    std::signal(SIGXFSZ, SIG_IGN);
    EditRig rig;
    const std::string old = std::string(150, 'o') + "\r\n";
    rig.dir.Write("OLD.TXT", old);
    rig.Type(std::string(100, 'n'));
    rig.Press({kKeyEscape, kKeyEnter, kKeyEnter});  // leave, "Save", the error
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool used = rig.Edit("", "OLD.TXT");
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(used);
    EXPECT_GT(rig.Shown("An error occurred: Disk is full"), 0);
    EXPECT_EQ(rig.Bytes("OLD.TXT"), old);
    // Nor is the save's temporary file left behind.
    for (const auto& e : std::filesystem::directory_iterator(rig.dir.path()))
      EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
  }
  {
    SCOPED_TRACE("a directory that is not there");
    EditRig rig;
    rig.Press({kKeyEnter});  // "Create"
    rig.Type("x");
    rig.Press({kKeyEscape, kKeyEnter, kKeyEnter});
    EXPECT_TRUE(rig.Edit("NODIR\\", "X.TXT"));
    EXPECT_GT(rig.Shown("An error occurred: Path not found"), 0);
  }
}

TEST(EditFile, ANewNameIsAskedUntilItIsValid) {
  EditRig rig;
  rig.dir.Write("A.TXT", "a\r\n");
  rig.Type("!");
  rig.Press({kKeyEscape, kKeyTab, kKeyTab, kKeyEnter});  // "New Name"
  // The box holds the current name; a name that is not valid is refused and asked again.
  for (int i = 0; i < 5; ++i)
    rig.Press({kKeyBackspace});
  rig.Type("b*.txt");
  rig.Press({kKeyEnter, kKeyEnter});
  for (int i = 0; i < 5; ++i)
    rig.Press({kKeyBackspace});
  rig.Type("b.txt");
  rig.Press({kKeyEnter});
  EXPECT_TRUE(rig.Edit("", "a.txt"));
  EXPECT_FALSE(rig.cancelled);
  EXPECT_GT(rig.Shown("That is an invalid filename."), 0);
  EXPECT_EQ(rig.Bytes("B.TXT"), "!a\r\n");
  EXPECT_EQ(rig.Bytes("A.TXT"), "a\r\n");
  EXPECT_FALSE(rig.Has("b*.txt"));
}

TEST(EditFile, ACancelledNewNameSavesNothing) {
  EditRig rig;
  rig.dir.Write("A.TXT", "a\r\n");
  rig.Type("!");
  rig.Press({kKeyEscape, kKeyTab, kKeyTab, kKeyEnter, kKeyEscape});
  EXPECT_TRUE(rig.Edit("", "A.TXT"));
  EXPECT_TRUE(rig.cancelled);
  EXPECT_EQ(rig.Bytes("A.TXT"), "a\r\n");
}

TEST(EditFile, NonameIsSavedUnderANameAskedFor) {
  EditRig rig;
  rig.Press({kKeyEnter});  // "Create"
  rig.Type("text");
  rig.Press({kKeyEscape, kKeyEnter});  // "Save"
  for (int i = 0; i < 6; ++i)
    rig.Press({kKeyBackspace});
  rig.Type("named.txt");
  rig.Press({kKeyEnter});
  EXPECT_TRUE(rig.Edit("", "noname"));
  EXPECT_GT(rig.Shown("Enter a filename :"), 0);
  EXPECT_FALSE(rig.Has("NONAME"));
  EXPECT_EQ(rig.Bytes("NAMED.TXT"), "text\r\n");
}

TEST(EditFile, WithoutANameItAsksOrPicks) {
  {
    SCOPED_TRACE("typed");
    EditRig rig;
    rig.dir.Write("TYPED.TXT", "t\r\n");
    rig.Type("typed.txt");
    rig.Press({kKeyEnter, kKeyEscape});
    EXPECT_TRUE(rig.Edit("", ""));
    EXPECT_GT(rig.Shown(" Edit File: TYPED.TXT - F1"), 0);
  }
  {
    SCOPED_TRACE("picked, as the directory spells it");
    EditRig rig;
    rig.dir.Write("first.txt", "1\r\n");
    rig.dir.Write("second.txt", "2\r\n");
    rig.Press({kKeyEnter, kKeyEnter, kKeyRight, kKeyEnter});  // empty name, "*.*", the second
    rig.Type("+");
    rig.Press({kKeyEscape, kKeyEnter});
    EXPECT_TRUE(rig.Edit("", ""));
    EXPECT_GT(rig.Shown(" Edit File: second.txt - F1"), 0);
    EXPECT_EQ(rig.Bytes("second.txt"), "+2\r\n");
  }
  for (int k : {kKeyEscape, kKeyEnter}) {
    SCOPED_TRACE(k == kKeyEscape ? "Esc on the name" : "nothing picked");
    EditRig rig;
    rig.Press({k});
    if (k == kKeyEnter) rig.Press({kKeyEscape});  // Esc in the mask box
    EXPECT_TRUE(rig.Edit("", ""));
    EXPECT_TRUE(rig.cancelled);
    EXPECT_EQ(rig.Shown("Edit File:"), 0);
  }
}

TEST(EditFile, HoldsTheTncAsTheFlowHoldAndReleasesItAtTheEnd) {
  EditRig rig;
  rig.OpenAndLayOut();
  rig.dir.Write("A.TXT", "a\r\n");
  ASSERT_TRUE(rig.station.dev.rts);
  rig.Press({kKeyEscape});
  EXPECT_TRUE(rig.Edit("", "A.TXT"));
  EXPECT_FALSE(rig.host().link.rtsHold);
  EXPECT_TRUE(rig.station.dev.rts);
  // Ended early, the hold stays for the receive flow control to release.
  rig.Press({kKeyEnter});
  EXPECT_TRUE(rig.Edit("", "BAD NAME"));
  EXPECT_TRUE(rig.host().link.rtsHold);
  EXPECT_FALSE(rig.station.dev.rts);
  rig.station.Run(2);
  EXPECT_FALSE(rig.host().link.rtsHold);
  EXPECT_TRUE(rig.station.dev.rts);
}

TEST(EditBuffer, EditsTheAnswerInTheBufferDirectory) {
  struct Case {
    const char* what;
    std::string bufferDir;
    std::string file;  // where the buffer file is
    std::string title;
  };
  const std::vector<Case> cases = {
      {"the drive's root", "C:\\", "BUFFER1.PAC", " Edit File: C:\\BUFFER1.PAC - F1 Help"},
      {"a directory", "  C:\\BUF\\ ", "BUF/BUFFER1.PAC", " Edit File: C:\\BUF\\BUFFER1.PAC - F1"},
      {"a directory without its backslash", "C:\\BUF", "BUF/BUFFER1.PAC",
       " Edit File: C:\\BUF\\BUFFER1.PAC - F1"},
      {"none", "", "BUFFER1.PAC", " Edit File: BUFFER1.PAC - F1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditRig rig;
    SetFieldText(rig.host().config.BufferDir, c.bufferDir);
    fs::create_directory(rig.dir.path() / "BUF");
    rig.dir.Write(c.file, "CQ CQ\r\n");
    rig.Type("1.pac ");
    rig.Press({kKeyEnter});
    rig.Type("de ");
    rig.Press({kKeyEscape, kKeyEnter});
    EditBuffer(rig.host());
    EXPECT_EQ(rig.keys().Left(), 0u);
    EXPECT_GT(rig.Shown("Enter a buffer file name without a path."), 0);
    EXPECT_GT(rig.Shown("(EX: BUFFER1.PAC):BUFFER"), 0);
    EXPECT_GT(rig.Shown(c.title), 0);
    EXPECT_EQ(rig.Bytes(c.file), "de CQ CQ\r\n");
  }
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Esc" : "an empty answer");
    EditRig rig;
    if (!escape) {
      for (int i = 0; i < 6; ++i)
        rig.Press({kKeyBackspace});
    }
    rig.Press({escape ? kKeyEscape : kKeyEnter});
    EditBuffer(rig.host());
    EXPECT_EQ(rig.keys().Left(), 0u);
    EXPECT_EQ(rig.Shown("Edit File:"), 0);
    EXPECT_EQ(rig.Shown("File not found"), 0);
  }
}

TEST(DeleteFile, AsksBeforeDeleting) {
  struct Case {
    const char* what;
    std::function<void(EditRig&)> keys;
    const char* shown;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"Delete",
       [](EditRig& r) {
         r.Type("gone.txt");
         r.Press({kKeyEnter, kKeyEnter});
       },
       "Delete File: GONE.TXT", false},
      {"Don't Delete",
       [](EditRig& r) {
         r.Type("gone.txt");
         r.Press({kKeyEnter, kKeyTab, kKeyEnter});
       },
       "Delete File: GONE.TXT", true},
      {"Esc on the question",
       [](EditRig& r) {
         r.Type("gone.txt");
         r.Press({kKeyEnter, kKeyEscape});
       },
       "Delete File: GONE.TXT", true},
      {"picked and deleted",
       [](EditRig& r) {
         r.Press({kKeyEnter, kKeyEnter, kKeyRight, kKeyEnter, kKeyEnter});
       },
       "Delete File: GONE.TXT", false},
      {"not found",
       [](EditRig& r) {
         r.Type("nothere.txt");
         r.Press({kKeyEnter, kKeyEnter});
       },
       "File not found", true},
      {"not valid",
       [](EditRig& r) {
         r.Type("gone .txt");
         r.Press({kKeyEnter, kKeyEnter});
       },
       "That is an invalid filename.", true},
      {"Esc on the name", [](EditRig& r) { r.Press({kKeyEscape}); }, nullptr, true},
      {"nothing picked",
       [](EditRig& r) {
         r.Press({kKeyEnter, kKeyEscape});
       },
       nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditRig rig;
    rig.dir.Write("ALSO.TXT", "a\r\n");
    rig.dir.Write("GONE.TXT", "g\r\n");
    c.keys(rig);
    DeleteFile(rig.host());
    EXPECT_EQ(rig.keys().Left(), 0u);
    if (c.shown != nullptr) {
      EXPECT_GT(rig.Shown(c.shown), 0);
    } else {
      EXPECT_EQ(rig.Shown("Delete File:"), 0);
    }
    EXPECT_EQ(rig.Has("GONE.TXT"), c.kept);
    EXPECT_TRUE(rig.Has("ALSO.TXT"));
  }
}

TEST(DeleteFile, TheQuestionShowsTheNamesLast20Characters) {
  EditRig rig;
  fs::create_directory(rig.dir.path() / "LONGDIRECTORYNAME");
  rig.dir.Write("LONGDIRECTORYNAME/FILE.TXT", "x");
  rig.Type("c:\\longdirectoryname\\file.txt");
  rig.Press({kKeyEnter, kKeyEnter});
  DeleteFile(rig.host());
  EXPECT_GT(rig.Shown("Delete File: RECTORYNAME\\FILE.TXT"), 0);
  EXPECT_EQ(rig.Shown("LONGDI"), 0);
  EXPECT_FALSE(rig.Has("LONGDIRECTORYNAME/FILE.TXT"));
}

TEST(DeleteFile, APickedNameIsTheVeryFileListed) {
  // Two names that differ only in case: the one picked goes, the other stays.
  EditRig rig;
  rig.dir.Write("NOTE.TXT", "upper");
  rig.dir.Write("note.txt", "lower");
  rig.Press({kKeyEnter, kKeyEnter, kKeyRight, kKeyEnter, kKeyEnter});
  DeleteFile(rig.host());
  EXPECT_GT(rig.Shown("Delete File: note.txt"), 0);
  EXPECT_TRUE(rig.Has("NOTE.TXT"));
  EXPECT_FALSE(rig.Has("note.txt"));
}

}  // namespace
}  // namespace vh::test
