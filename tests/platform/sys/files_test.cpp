#include "platform/sys/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>

#include "platform/sys/dos_error.h"
#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() {
    DriveMap drives;
    drives.roots[2] = dir_.path().string();
    files_ = std::make_unique<LinuxFiles>(drives);
  }

  void Write(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }
  std::string Read(const std::string& name) { return dir_.Read(name); }

  // Every line read from a file, with its outcome, up to and including the first read that
  // does not return a line.
  std::vector<std::pair<int, std::string>> ReadAllLines(const std::string& content,
                                                        std::size_t maxLen) {
    Write("LINES.TXT", content);
    int h = files_->Open("C:\\LINES.TXT", FileMode::Input);
    EXPECT_GT(h, 0);
    std::vector<std::pair<int, std::string>> out;
    for (int i = 0; i < 10000; ++i) {
      std::string line;
      int rc = files_->ReadLine(h, maxLen, line);
      out.emplace_back(rc, line);
      if (rc != 0 && rc != kDosBufferTooSmall) break;
    }
    files_->Close(h);
    return out;
  }

  test::ScratchDir dir_{"vh-files"};
  test::ScopedCurrentDir inDir_{dir_.path()};
  std::unique_ptr<LinuxFiles> files_;
};

using Lines = std::vector<std::pair<int, std::string>>;

TEST_F(FilesTest, LineReader) {
  struct Case {
    const char* what;
    std::string content;
    std::size_t maxLen;
    Lines want;
  };
  const Case cases[] = {
      {"CR LF lines",
       "MONITOR ON\r\nRING OFF\r\n",
       80,
       {{0, "MONITOR ON"}, {0, "RING OFF"}, {62, ""}}},
      {"last line without its end", "A\r\nB", 80, {{0, "A"}, {0, "B"}, {62, ""}}},
      {"empty lines are lines", "\r\n\r\nX\r\n", 80, {{0, ""}, {0, ""}, {0, "X"}, {62, ""}}},
      {"a bare CR ends a line too", "A\rB\r", 80, {{0, "A"}, {0, "B"}, {62, ""}}},
      {"a bare LF is text", "A\nB\r\n", 80, {{0, "A\nB"}, {62, ""}}},
      {"a long line comes in pieces",
       std::string(100, 'x') + "\r\n",
       80,
       {{83, std::string(80, 'x')}, {0, std::string(20, 'x')}, {62, ""}}},
      {"a line that fills the buffer exactly",
       std::string(80, 'y') + "\r\nZ\r\n",
       80,
       {{0, std::string(80, 'y')}, {0, "Z"}, {62, ""}}},
      {"a final Control-Z is dropped", "A\r\n\x1a", 80, {{0, "A"}, {62, ""}}},
      {"a final Control-Z after text", "A\x1a", 80, {{0, "A"}, {62, ""}}},
      {"a Control-Z inside is text",
       "A\x1a"
       "B\r\n",
       80,
       {{0,
         "A\x1a"
         "B"},
        {62, ""}}},
      {"an empty file", "", 80, {{62, ""}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAllLines(c.content, c.maxLen), c.want) << c.what;
  }
}

TEST_F(FilesTest, LineReaderAcrossItsReadAhead) {
  // Lines that straddle the reader's internal buffer, and a CR LF split across it.
  std::string content;
  Lines want;
  for (int i = 0; i < 700; ++i) {
    std::string line(i % 97, static_cast<char>('a' + i % 26));
    content += line + "\r\n";
    want.emplace_back(0, line);
  }
  content += "\x1a";
  want.emplace_back(62, "");
  EXPECT_EQ(ReadAllLines(content, 128), want);
}

TEST_F(FilesTest, BlocksSeekAndPositionMixWithLineReads) {
  Write("MIX.BIN", "LINE1\r\nABCDEFGHIJ");
  int h = files_->Open("mix.bin", FileMode::Random);
  ASSERT_GT(h, 0);
  std::string line;
  ASSERT_EQ(files_->ReadLine(h, 80, line), 0);
  EXPECT_EQ(files_->Position(h), 7);
  char buf[4];
  ASSERT_EQ(files_->Read(h, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "ABCD");
  EXPECT_EQ(files_->Position(h), 11);
  ASSERT_TRUE(files_->Write(h, "xy", 2));  // lands at the logical position
  ASSERT_TRUE(files_->Seek(h, 0));
  ASSERT_EQ(files_->Read(h, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "LINE");
  EXPECT_EQ(files_->Read(h, buf, 0), 0);
  ASSERT_TRUE(files_->Close(h));
  EXPECT_EQ(Read("MIX.BIN"), "LINE1\r\nABCDxyGHIJ");
  EXPECT_FALSE(files_->Close(h));
  EXPECT_EQ(files_->LastError(), kDosBadFileNumber);
}

TEST_F(FilesTest, TruncateCutsAnOpenFileAndKeepsItsPosition) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    FileMode mode;
    std::int64_t length;
    std::string then;  // written after the cut
    std::string want;
  };
  const Case cases[] = {
      {"shorter", FileMode::Random, 4, "", "ABCD"},
      {"to nothing", FileMode::Random, 0, "", ""},
      {"longer, with zero bytes", FileMode::Random, 12, "", "ABCDEFGHIJ\0\0"s},
      {"the position stays at the start", FileMode::Random, 4, "xy", "xyCD"},
      {"an appending handle writes at the new end", FileMode::Append, 3, "xy", "ABCxy"},
  };
  for (const Case& c : cases) {
    Write("CUT.BIN", "ABCDEFGHIJ");
    const int h = files_->Open("CUT.BIN", c.mode);
    ASSERT_GT(h, 0) << c.what;
    EXPECT_TRUE(files_->Truncate(h, c.length)) << c.what;
    EXPECT_EQ(files_->LastError(), 0) << c.what;
    EXPECT_TRUE(files_->Write(h, c.then.data(), c.then.size())) << c.what;
    files_->Close(h);
    EXPECT_EQ(Read("CUT.BIN"), c.want) << c.what;
  }

  // Bytes the line reader read ahead past the new end are not handed out afterwards.
  Write("CUT.BIN", "LINE1\r\nABCDEFGHIJ");
  const int h = files_->Open("CUT.BIN", FileMode::Random);
  std::string line;
  ASSERT_EQ(files_->ReadLine(h, 80, line), 0);
  ASSERT_TRUE(files_->Truncate(h, 9));
  EXPECT_EQ(files_->Position(h), 7);
  char buf[10];
  ASSERT_EQ(files_->Read(h, buf, sizeof buf), 2);
  EXPECT_EQ(std::string(buf, 2), "AB");
  files_->Close(h);
}

TEST_F(FilesTest, TruncateFailuresCarryTheirDosError) {
  Write("CUT.BIN", "ABCDEFGHIJ");
  const int input = files_->Open("CUT.BIN", FileMode::Input);
  const int random = files_->Open("CUT.BIN", FileMode::Random);
  const int closed = files_->Open("CUT.BIN", FileMode::Random);
  ASSERT_TRUE(files_->Close(closed));
  struct Case {
    const char* what;
    int handle;
    std::int64_t length;
    int dos;
  };
  const Case cases[] = {
      {"a handle open for reading only", input, 2, kDosAccessDenied},
      {"a closed handle", closed, 2, kDosBadFileNumber},
      {"a length below 0", random, -1, 82},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(files_->Truncate(c.handle, c.length)) << c.what;
    EXPECT_EQ(files_->LastError(), c.dos) << c.what;
  }
  files_->Close(input);
  files_->Close(random);
  EXPECT_EQ(Read("CUT.BIN"), "ABCDEFGHIJ");
}

TEST_F(FilesTest, OpenModes) {
  int h = files_->Open("NEW.TXT", FileMode::Output);
  ASSERT_GT(h, 0);
  files_->Write(h, "one", 3);
  files_->Close(h);
  h = files_->Open("new.txt", FileMode::Append);
  files_->Write(h, "two", 3);
  files_->Close(h);
  EXPECT_EQ(Read("NEW.TXT"), "onetwo");
  EXPECT_FALSE(fs::exists(dir_.path() / "new.txt"));  // appended to the existing file
  ASSERT_TRUE(files_->Create("NEW.TXT"));
  EXPECT_EQ(files_->Size("NEW.TXT"), 0);
  EXPECT_EQ(files_->LastError(), 0);
}

TEST_F(FilesTest, FailuresCarryTheirDosError) {
  struct Case {
    const char* name;
    int dos;
  };
  fs::create_directories(dir_.path() / "SUB");
  for (Case c : {Case{"MISSING.TXT", 53}, Case{"NODIR\\MISSING.TXT", 76}, Case{"Q:\\X", 77},
                 Case{"SUB", 75}}) {
    EXPECT_EQ(files_->Open(c.name, FileMode::Input), 0) << c.name;
    EXPECT_EQ(files_->LastError(), c.dos) << c.name;
  }
  EXPECT_FALSE(files_->Exists("MISSING.TXT"));
  EXPECT_EQ(files_->LastError(), 0);    // not finding a file is an answer
  EXPECT_FALSE(files_->Exists("SUB"));  // a directory is not a file
  EXPECT_EQ(files_->Size("MISSING.TXT"), -1);
  EXPECT_EQ(files_->LastError(), 53);
  EXPECT_FALSE(files_->Delete("MISSING.TXT"));
  EXPECT_EQ(files_->LastError(), 53);
}

TEST_F(FilesTest, DeleteRenameAndDirectories) {
  Write("a.txt", "A");
  Write("b.txt", "B");
  EXPECT_FALSE(files_->Rename("A.TXT", "B.TXT"));  // never over an existing file
  EXPECT_EQ(files_->LastError(), 58);
  EXPECT_TRUE(files_->Rename("A.TXT", "C.TXT"));
  EXPECT_EQ(Read("C.TXT"), "A");
  EXPECT_TRUE(files_->Delete("c.TXT"));
  EXPECT_FALSE(fs::exists(dir_.path() / "C.TXT"));

  EXPECT_TRUE(files_->MakeDirectory("C:\\LOGS"));
  EXPECT_FALSE(files_->MakeDirectory("C:\\LOGS"));
  EXPECT_EQ(files_->LastError(), 58);
  EXPECT_TRUE(files_->ChangeDirectory("c:\\logs"));
  EXPECT_EQ(files_->CurrentDirectory(), "C:\\LOGS");
  EXPECT_EQ(files_->CurrentDrive(), 'C');
  EXPECT_FALSE(files_->ChangeDirectory("C:\\NOWHERE"));
  EXPECT_EQ(files_->LastError(), 76);
  EXPECT_GT(files_->FreeSpace('C'), 0);
  EXPECT_EQ(files_->FreeSpace('Q'), -1);
  EXPECT_EQ(files_->LastError(), 77);
}

TEST_F(FilesTest, FailedReplaceLeavesTheOldFileAndNoTemporaryOne) {
  // As the programs run: a write past the limit fails with EFBIG instead of ending them.
  std::signal(SIGXFSZ, SIG_IGN);
  struct Case {
    const char* what;
    std::size_t limit;  // RLIMIT_FSIZE for the save, 0: none
    std::size_t bytes;
    int dosError;
  };
  const Case cases[] = {
      {"past the file-size limit", 4096, 10000, kDosDiskFull},
      {"at a byte past the limit", 4096, 4097, kDosDiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("SAVE.TXT", "old contents\r\n");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok =
        files_->ReplaceContents("C:\\SAVE.TXT", std::string(c.bytes, 'n'), LinkUse::kFollow);
    const int error = files_->LastError();
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, c.dosError);
    EXPECT_EQ(Read("SAVE.TXT"), "old contents\r\n");
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_.path()))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"SAVE.TXT"});
  }
}

TEST_F(FilesTest, ListingByMask) {
  fs::create_directories(dir_.path() / "BUF");
  for (const char* n : {"BUFFER1.PAC", "buffer2.pac", "BUFFER10.PAC", "NOTES.TXT", ".hidden"}) {
    Write(std::string("BUF/") + n, "x");
  }
  auto names = [&](const char* mask) {
    std::vector<std::string> out;
    for (const DirEntry& e : files_->List(mask))
      out.push_back(e.name);
    return out;
  };
  EXPECT_EQ(names("C:\\BUF\\BUFFER?.PAC"),
            (std::vector<std::string>{"BUFFER1.PAC", "buffer2.pac"}));
  EXPECT_EQ(names("buf/*.*"),
            (std::vector<std::string>{"BUFFER1.PAC", "BUFFER10.PAC", "NOTES.TXT", "buffer2.pac"}));
  EXPECT_EQ(names("C:\\BUF\\"), names("buf/*.*"));
  EXPECT_TRUE(names("C:\\NOWHERE\\*.*").empty());
  EXPECT_EQ(files_->LastError(), 76);
}

// One way of opening or replacing a file by name, writing "new" where it writes at all.
struct NamedCall {
  const char* what;
  std::function<bool(Files&, std::string_view)> run;  // true on success
};

// Opens `name` in `mode`, writes "new" unless it reads only, and closes it again.
bool OpenAndWrite(Files& files, std::string_view name, FileMode mode) {
  const int h = files.Open(name, mode);
  if (h == 0) return false;
  const bool ok = mode == FileMode::Input || files.Write(h, "new", 3);
  const int error = files.LastError();
  files.Close(h);
  return ok && error == 0;
}

const std::vector<NamedCall>& EveryCall() {
  static const std::vector<NamedCall> calls = {
      {"Open Input",
       [](Files& f, std::string_view n) { return OpenAndWrite(f, n, FileMode::Input); }},
      {"Open Output",
       [](Files& f, std::string_view n) { return OpenAndWrite(f, n, FileMode::Output); }},
      {"Open Append",
       [](Files& f, std::string_view n) { return OpenAndWrite(f, n, FileMode::Append); }},
      {"Open Random",
       [](Files& f, std::string_view n) { return OpenAndWrite(f, n, FileMode::Random); }},
      {"Create", [](Files& f, std::string_view n) { return f.Create(n); }},
      {"ReplaceContents following links",
       [](Files& f, std::string_view n) { return f.ReplaceContents(n, "new", LinkUse::kFollow); }},
      {"ReplaceContents replacing links",
       [](Files& f, std::string_view n) { return f.ReplaceContents(n, "new", LinkUse::kReplace); }},
  };
  return calls;
}

const NamedCall& CallNamed(std::string_view what) {
  for (const NamedCall& c : EveryCall())
    if (c.what == what) return c;
  throw std::logic_error("no such call");
}

struct Outcome {
  bool returned = false;  // false: it waited for another process until the guard let it go
  bool ok = false;
  int dosError = 0;
};

// Makes the call in another thread, so that one waiting for a FIFO's other end fails the test
// instead of hanging it; such a call is let go by opening `fifo` for both ends.
Outcome Guarded(Files& files, const NamedCall& call, std::string_view name,
                const std::string& fifo) {
  auto done = std::async(std::launch::async, [&] {
    const bool ok = call.run(files, name);
    return Outcome{true, ok, files.LastError()};
  });
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return done.get();
  const int other = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  done.wait();
  if (other >= 0) ::close(other);
  return Outcome{};
}

bool IsLink(const fs::path& p) {
  return fs::is_symlink(fs::symlink_status(p));
}
bool IsRegular(const fs::path& p) {
  return fs::is_regular_file(fs::symlink_status(p));
}

TEST_F(FilesTest, NothingButARegularFileIsOpenedOrReplaced) {
  const std::string fifo = dir_ / "PIPE";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  fs::create_directories(dir_.path() / "SUB");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, (dir_ / "SOCK").c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  DriveMap drives = files_->Drives();
  drives.roots['D' - 'A'] = "/dev";
  files_ = std::make_unique<LinuxFiles>(drives);

  struct Case {
    const char* name;
    const char* kind;
  };
  const Case cases[] = {
      {"PIPE", "a FIFO"},
      {"SUB", "a directory"},
      {"D:\\NULL", "a device"},
      {"SOCK", "a socket"},
  };
  for (const Case& c : cases) {
    for (const NamedCall& call : EveryCall()) {
      SCOPED_TRACE(std::string(c.kind) + ", " + call.what);
      const Outcome got = Guarded(*files_, call, c.name, fifo);
      ASSERT_TRUE(got.returned) << "waited for another process";
      EXPECT_FALSE(got.ok);
      EXPECT_EQ(got.dosError, kDosAccessDenied);
      EXPECT_EQ(files_->KindOf(c.name), c.kind);
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_directory(dir_.path() / "SUB"));
  EXPECT_TRUE(fs::is_socket(dir_ / "SOCK"));
  ::close(sock);
}

TEST_F(FilesTest, ALinkIsFollowedToAFileButReplacedWhenTheFileIsMadeAnew) {
  struct Case {
    const char* call;
    bool linkStays;           // the name is still the link afterwards
    const char* victimAfter;  // the bytes of the file the link led to
    const char* atName;       // the bytes read at the name
  };
  const Case cases[] = {
      {"Open Input", true, "victim", "victim"},
      {"Open Output", false, "victim", "new"},
      {"Create", false, "victim", ""},
      {"Open Append", true, "victimnew", "victimnew"},
      {"Open Random", true, "newtim", "newtim"},
      {"ReplaceContents following links", true, "new", "new"},
      {"ReplaceContents replacing links", false, "victim", "new"},
  };
  const fs::path link = dir_.path() / "LINK.TXT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Write("VICTIM.TXT", "victim");
    fs::remove(link);
    fs::create_symlink("VICTIM.TXT", link);
    EXPECT_TRUE(CallNamed(c.call).run(*files_, "LINK.TXT"));
    EXPECT_EQ(files_->LastError(), 0);
    EXPECT_EQ(Read("VICTIM.TXT"), c.victimAfter);
    EXPECT_EQ(IsLink(link), c.linkStays);
    EXPECT_EQ(IsRegular(link), !c.linkStays);
    EXPECT_EQ(Read("LINK.TXT"), c.atName);
  }
}

TEST_F(FilesTest, ALinkToAFifoIsRefusedWhereFollowedAndReplacedWhereTheFileIsMadeAnew) {
  struct Case {
    const char* call;
    bool replaced;  // false: refused, the link left as it was
  };
  const Case cases[] = {
      {"Open Input", false},
      {"Open Append", false},
      {"Open Random", false},
      {"ReplaceContents following links", false},
      {"Open Output", true},
      {"Create", true},
      {"ReplaceContents replacing links", true},
  };
  const std::string fifo = dir_ / "PIPE";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const fs::path link = dir_.path() / "LINK.TXT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    fs::remove(link);
    fs::create_symlink("PIPE", link);
    EXPECT_EQ(files_->KindOf("LINK.TXT"), "a FIFO");
    const Outcome got = Guarded(*files_, CallNamed(c.call), "LINK.TXT", fifo);
    ASSERT_TRUE(got.returned) << "waited for another process";
    EXPECT_EQ(got.ok, c.replaced);
    EXPECT_EQ(got.dosError, c.replaced ? 0 : kDosAccessDenied);
    EXPECT_EQ(IsRegular(link), c.replaced);
    EXPECT_EQ(files_->KindOf("LINK.TXT"), c.replaced ? "" : "a FIFO");
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
}

TEST_F(FilesTest, NoFileIsCreatedThroughADanglingLink) {
  struct Case {
    const char* call;
    int dosError;  // 0: a regular file now stands at the link's name
  };
  const Case cases[] = {
      {"Open Output", 0},
      {"Create", 0},
      {"ReplaceContents replacing links", 0},
      {"Open Append", kDosFileNotFound},
      {"Open Random", kDosFileNotFound},
      {"Open Input", kDosFileNotFound},
  };
  const fs::path link = dir_.path() / "GHOST.TXT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    fs::remove(link);
    fs::remove(dir_.path() / "TARGET.TXT");
    fs::create_symlink("TARGET.TXT", link);
    EXPECT_TRUE(files_->Exists("GHOST.TXT"));  // so that callers warn before replacing it
    EXPECT_EQ(files_->LastError(), 0);
    EXPECT_EQ(files_->KindOf("GHOST.TXT"), "");
    EXPECT_EQ(CallNamed(c.call).run(*files_, "GHOST.TXT"), c.dosError == 0);
    EXPECT_EQ(files_->LastError(), c.dosError);
    EXPECT_EQ(IsRegular(link), c.dosError == 0);
    EXPECT_EQ(IsLink(link), c.dosError != 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_.path() / "TARGET.TXT")));
  }
}

TEST_F(FilesTest, ReplacingALinkInADirectoryThatTakesNoNewFileLeavesItsTargetAlone) {
  // Only a user whom the directory's permissions stop can show this; root is not one.
  const fs::path locked = dir_.path() / "LOCKED";
  fs::create_directories(locked);
  Write("VICTIM.TXT", "victim");
  fs::permissions(dir_.path() / "VICTIM.TXT", fs::perms(0666));
  fs::create_symlink("../VICTIM.TXT", locked / "LINK.TXT");
  fs::permissions(locked, fs::perms(0555));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const bool ok = files_->ReplaceContents("LOCKED\\LINK.TXT", "new", LinkUse::kReplace);
    ::_exit(ok ? 1 : files_->LastError() == kDosAccessDenied ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  fs::permissions(locked, fs::perms(0755));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: it reported success, 2: another error";
  EXPECT_EQ(Read("VICTIM.TXT"), "victim");
  EXPECT_TRUE(IsLink(locked / "LINK.TXT"));
}

}  // namespace
}  // namespace vh
