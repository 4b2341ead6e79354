// A file layer held in memory, for the transfer tests and the receiver's fuzz target: files
// are byte strings by name, and a test can make the disk full, refuse creates or opens, fail
// writes, and see which names were written and which handles are still open.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/dos_error.h"
#include "platform/sys/files.h"

namespace vh::test {

class MemoryFiles : public Files {
 public:
  int LastError() const override { return lastError_; }
  bool Exists(std::string_view name) override;
  std::int64_t Size(std::string_view name) override;
  bool Create(std::string_view name) override;
  int Open(std::string_view name, FileMode mode) override;
  int ReadLine(int handle, std::size_t maxLen, std::string& line) override;
  std::int64_t Read(int handle, void* buffer, std::size_t n) override;
  bool Write(int handle, const void* data, std::size_t n) override;
  bool Seek(int handle, std::int64_t offset) override;
  bool Truncate(int handle, std::int64_t length) override {
    OpenFile* f = Find(handle);
    if (f == nullptr || f->mode == FileMode::Input || length < 0) return Fail(kDosBadFileNumber);
    files[f->name].resize(static_cast<std::size_t>(length), '\0');
    // An appending handle writes at the end, wherever that now is.
    if (f->mode == FileMode::Append) f->position = length;
    return Ok();
  }
  std::int64_t Position(int handle) override;
  bool Close(int handle) override;
  bool Delete(std::string_view name) override;
  bool Rename(std::string_view from, std::string_view to) override;
  bool ReplaceContents(std::string_view name, std::string_view data, LinkUse links) override;
  std::int64_t FreeSpace(char drive) override;
  std::int64_t FreeSpaceAt(std::string_view dir) override;
  std::string KindOf(std::string_view name) override;
  char CurrentDrive() override { return 'C'; }
  std::string CurrentDirectory() override { return "C:\\"; }
  bool ChangeDirectory(std::string_view) override { return true; }
  bool MakeDirectory(std::string_view) override { return true; }
  std::vector<DirEntry> List(std::string_view mask) override;
  std::uint32_t DosStamp(std::string_view name) override {
    const auto it = stamps.find(std::string(name));
    return it == stamps.end() ? 0 : it->second;
  }
  bool SetDosStamp(std::string_view name, std::uint32_t stamp) override {
    stamps[std::string(name)] = stamp;
    return true;
  }

  std::size_t OpenCount() const { return open_.size(); }

  std::map<std::string, std::string> files;     // contents by name as the program spelled it
  std::set<std::string> written;                // every name created or opened for writing
  std::int64_t freeSpace = 1 << 30;             // what FreeSpace reports (-1: cannot tell)
  int createFailures = 0;                       // the next this many creates fail (disk full)
  int openFailures = 0;                         // the next this many opens fail (access denied)
  std::int64_t writeLimit = -1;                 // a write that would pass this size fails
  std::map<std::string, std::uint32_t> stamps;  // DOS date and time given, by name

 private:
  struct OpenFile {
    std::string name;
    FileMode mode = FileMode::Input;
    std::int64_t position = 0;
  };
  bool Fail(int dosError);
  bool Ok();
  OpenFile* Find(int handle);

  int lastError_ = 0;
  int nextHandle_ = 1;
  std::map<int, OpenFile> open_;
};

}  // namespace vh::test
