// The file layer: DOS-style file operations with DOS error numbers. Both programs reach every
// file through it, so names are mapped (dos_path.h) and failures reported the same way
// everywhere. A failed call returns its failure value and leaves the DOS error number in
// LastError(); a successful call sets it to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/dos_path.h"

namespace vh {

enum class FileMode {
  Input,   // read only, from the start
  Output,  // write only, truncated
  Append,  // write only, at the end, created when missing
  Random,  // read and write without truncating, created when missing
};

// What ReplaceContents does with a symbolic link at the name it replaces.
enum class LinkUse {
  kFollow,   // replace the file the link leads to
  kReplace,  // replace the link itself, never its target
};

struct DirEntry {
  std::string name;  // as the directory spells it
  bool isDirectory = false;
  std::int64_t size = 0;
};

class Files {
 public:
  virtual ~Files() = default;

  // The DOS error number of the last call (0 after a success).
  virtual int LastError() const = 0;

  // Whether a file (not a directory) stands at the name; a dangling link counts, as a new file
  // would replace it.
  virtual bool Exists(std::string_view name) = 0;
  // Size in bytes; -1 when the file cannot be examined.
  virtual std::int64_t Size(std::string_view name) = 0;
  // Creates the file, or truncates an existing one, and closes it again. As Open for Output.
  virtual bool Create(std::string_view name) = 0;
  // Opens a file; returns a handle above 0, or 0 on failure. Only a regular file is opened,
  // never waiting for another process: a FIFO, a device, a socket or a directory is error 75.
  // Output replaces a symbolic link at the name by a new file; Input, Append and Random follow
  // one, but only to an existing file (a dangling link is error 53).
  virtual int Open(std::string_view name, FileMode mode) = 0;
  // Reads the next text line: bytes up to a CR, at most maxLen of them. A CR LF pair ends the
  // line and neither byte is kept; a Control-Z as the file's last byte is not text. Returns 0
  // for a line, kDosBufferTooSmall for the first maxLen bytes of a longer line (the rest comes
  // with the next read), kDosInputPastEnd when nothing was left to read, or another DOS error.
  virtual int ReadLine(int handle, std::size_t maxLen, std::string& line) = 0;
  // Reads up to n bytes; returns the count (0 at the end) or -1.
  virtual std::int64_t Read(int handle, void* buffer, std::size_t n) = 0;
  // Writes all n bytes or fails.
  virtual bool Write(int handle, const void* data, std::size_t n) = 0;
  virtual bool Seek(int handle, std::int64_t offset) = 0;
  // Cuts an open file to `length` bytes (or lengthens it with zero bytes); the position stays
  // where it was. A write that failed part-way is taken back with it.
  virtual bool Truncate(int handle, std::int64_t length) = 0;
  // The offset the next read or write uses; -1 on failure.
  virtual std::int64_t Position(int handle) = 0;
  virtual bool Close(int handle) = 0;
  virtual bool Delete(std::string_view name) = 0;
  virtual bool Rename(std::string_view from, std::string_view to) = 0;
  // Replaces the file's whole contents so that a crash or a full disk leaves either the old or
  // the new contents, never a truncated file. A symbolic link at `name` is followed (the
  // operator's own link to a file kept elsewhere) or replaced by the new file, as `links` says.
  virtual bool ReplaceContents(std::string_view name, std::string_view data, LinkUse links) = 0;
  // Free bytes on a drive ('A' to 'Z'); -1 on failure.
  virtual std::int64_t FreeSpace(char drive) = 0;
  // Free bytes on the filesystem that holds the directory `dir` (a directory may be a mount of
  // its own); -1 on failure.
  virtual std::int64_t FreeSpaceAt(std::string_view dir) = 0;
  // What stands at `name` when it is not a regular file: "a FIFO", "a directory", "a device",
  // "a socket"; empty for a regular file, a link that leads to one, a dangling link or nothing.
  virtual std::string KindOf(std::string_view name) = 0;
  // The current drive letter and directory as the operator sees them ("C:\RADIO").
  virtual char CurrentDrive() = 0;
  virtual std::string CurrentDirectory() = 0;
  virtual bool ChangeDirectory(std::string_view dir) = 0;
  virtual bool MakeDirectory(std::string_view dir) = 0;
  // The files and directories matching a mask with an optional directory part ("C:\BUF\*.PAC"),
  // sorted by name. Names starting with a full stop are listed only for masks that do too.
  virtual std::vector<DirEntry> List(std::string_view mask) = 0;
  // When the file was last written, packed as DOS packs it in local time: the date in the high
  // 16 bits, the time in the low 16; 0 when it cannot be told. A layer without file times
  // reports 0 and sets nothing.
  virtual std::uint32_t DosStamp(std::string_view /*name*/) { return 0; }
  // Sets when the file was last written from a packed DOS date and time; false when it cannot.
  virtual bool SetDosStamp(std::string_view /*name*/, std::uint32_t /*stamp*/) { return false; }
};

// The Linux file layer.
class LinuxFiles : public Files {
 public:
  explicit LinuxFiles(DriveMap drives);
  ~LinuxFiles() override;

  int LastError() const override { return lastError_; }
  bool Exists(std::string_view name) override;
  std::int64_t Size(std::string_view name) override;
  bool Create(std::string_view name) override;
  int Open(std::string_view name, FileMode mode) override;
  int ReadLine(int handle, std::size_t maxLen, std::string& line) override;
  std::int64_t Read(int handle, void* buffer, std::size_t n) override;
  bool Write(int handle, const void* data, std::size_t n) override;
  bool Seek(int handle, std::int64_t offset) override;
  bool Truncate(int handle, std::int64_t length) override;
  std::int64_t Position(int handle) override;
  bool Close(int handle) override;
  bool Delete(std::string_view name) override;
  bool Rename(std::string_view from, std::string_view to) override;
  bool ReplaceContents(std::string_view name, std::string_view data, LinkUse links) override;
  std::int64_t FreeSpace(char drive) override;
  std::int64_t FreeSpaceAt(std::string_view dir) override;
  std::string KindOf(std::string_view name) override;
  char CurrentDrive() override;
  std::string CurrentDirectory() override;
  bool ChangeDirectory(std::string_view dir) override;
  bool MakeDirectory(std::string_view dir) override;
  std::vector<DirEntry> List(std::string_view mask) override;
  std::uint32_t DosStamp(std::string_view name) override;
  bool SetDosStamp(std::string_view name, std::uint32_t stamp) override;

  const DriveMap& Drives() const { return drives_; }

 private:
  // An open file: the descriptor and the bytes read ahead for the line reader.
  struct OpenFile {
    int fd = -1;
    std::string readAhead;
    std::size_t readPos = 0;  // first unconsumed byte of readAhead
    bool atEnd = false;       // the descriptor has reported the end of the file
  };

  // What an open may find or make at the name.
  enum class AtName {
    kExisting,           // an existing regular file, a link to one followed
    kExistingOrCreated,  // the same, or a new file where nothing is; never through a link
    kNewFile,            // a regular file emptied, or a new one in place of nothing or a link
  };

  // Opens the regular file at `path` with `flags` (access mode and O_TRUNC/O_APPEND) as
  // `atName` allows; anything else is DOS error 75. Returns the descriptor, or -1 with
  // LastError() set.
  int OpenPath(const std::string& path, int flags, AtName atName);
  bool Fail(int dosError);
  bool FailErrno(int err, const std::string& nativePath);
  bool Ok();
  OpenFile* Find(int handle);
  // Moves the descriptor back to the logical position and drops the read-ahead.
  bool DropReadAhead(OpenFile& f);
  // Makes sure `count` unconsumed bytes are read ahead; false at the end or on error.
  bool FillReadAhead(OpenFile& f, std::size_t count = 1);

  DriveMap drives_;
  int lastError_ = 0;
  int nextHandle_ = 1;
  std::map<int, OpenFile> open_;
};

}  // namespace vh
