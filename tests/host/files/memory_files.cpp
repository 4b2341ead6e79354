#include "tests/host/files/memory_files.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/dos_error.h"

namespace vh::test {

bool MemoryFiles::Fail(int dosError) {
  lastError_ = dosError;
  return false;
}

bool MemoryFiles::Ok() {
  lastError_ = kDosOk;
  return true;
}

MemoryFiles::OpenFile* MemoryFiles::Find(int handle) {
  const auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

bool MemoryFiles::Exists(std::string_view name) {
  Ok();
  return files.contains(std::string(name));
}

std::int64_t MemoryFiles::Size(std::string_view name) {
  const auto it = files.find(std::string(name));
  if (it == files.end()) {
    Fail(kDosFileNotFound);
    return -1;
  }
  Ok();
  return static_cast<std::int64_t>(it->second.size());
}

bool MemoryFiles::Create(std::string_view name) {
  if (createFailures > 0) {
    --createFailures;
    return Fail(kDosDiskFull);
  }
  files[std::string(name)].clear();
  written.insert(std::string(name));
  return Ok();
}

int MemoryFiles::Open(std::string_view name, FileMode mode) {
  if (openFailures > 0) {
    --openFailures;
    Fail(kDosAccessDenied);
    return 0;
  }
  const std::string key(name);
  if (mode == FileMode::Input && !files.contains(key)) {
    Fail(kDosFileNotFound);
    return 0;
  }
  if (mode == FileMode::Output) files[key].clear();
  if (mode != FileMode::Input) {
    files[key];
    written.insert(key);
  }
  const int handle = nextHandle_++;
  open_[handle] = OpenFile{
      key, mode, mode == FileMode::Append ? static_cast<std::int64_t>(files[key].size()) : 0};
  Ok();
  return handle;
}

int MemoryFiles::ReadLine(int handle, std::size_t maxLen, std::string& line) {
  OpenFile* f = Find(handle);
  line.clear();
  if (f == nullptr) return kDosBadFileNumber;
  const std::string& data = files[f->name];
  auto at = static_cast<std::size_t>(f->position);
  if (at >= data.size()) return kDosInputPastEnd;
  while (at < data.size() && data[at] != '\r' && line.size() < maxLen)
    line += data[at++];
  if (at < data.size() && data[at] == '\r') {
    ++at;
    if (at < data.size() && data[at] == '\n') ++at;
  }
  f->position = static_cast<std::int64_t>(at);
  return kDosOk;
}

std::int64_t MemoryFiles::Read(int handle, void* buffer, std::size_t n) {
  OpenFile* f = Find(handle);
  if (f == nullptr) {
    Fail(kDosBadFileNumber);
    return -1;
  }
  const std::string& data = files[f->name];
  const auto at = static_cast<std::size_t>(
      std::min<std::int64_t>(f->position, static_cast<std::int64_t>(data.size())));
  const std::size_t count = std::min(n, data.size() - at);
  if (count > 0) std::memcpy(buffer, data.data() + at, count);
  f->position = static_cast<std::int64_t>(at + count);
  Ok();
  return static_cast<std::int64_t>(count);
}

bool MemoryFiles::Write(int handle, const void* data, std::size_t n) {
  OpenFile* f = Find(handle);
  if (f == nullptr || f->mode == FileMode::Input) return Fail(kDosBadFileNumber);
  std::string& contents = files[f->name];
  const auto end = static_cast<std::int64_t>(f->position + static_cast<std::int64_t>(n));
  if (writeLimit >= 0 && end > writeLimit) return Fail(kDosDiskFull);
  if (static_cast<std::int64_t>(contents.size()) < end)
    contents.resize(static_cast<std::size_t>(end));
  if (n > 0) std::memcpy(contents.data() + f->position, data, n);
  f->position = end;
  return Ok();
}

bool MemoryFiles::Seek(int handle, std::int64_t offset) {
  OpenFile* f = Find(handle);
  if (f == nullptr || offset < 0) return Fail(kDosBadFileNumber);
  f->position = offset;
  return Ok();
}

std::int64_t MemoryFiles::Position(int handle) {
  OpenFile* f = Find(handle);
  if (f == nullptr) {
    Fail(kDosBadFileNumber);
    return -1;
  }
  Ok();
  return f->position;
}

bool MemoryFiles::Close(int handle) {
  if (open_.erase(handle) == 0) return Fail(kDosBadFileNumber);
  return Ok();
}

bool MemoryFiles::Delete(std::string_view name) {
  if (files.erase(std::string(name)) == 0) return Fail(kDosFileNotFound);
  return Ok();
}

bool MemoryFiles::Rename(std::string_view from, std::string_view to) {
  const auto it = files.find(std::string(from));
  if (it == files.end()) return Fail(kDosFileNotFound);
  files[std::string(to)] = it->second;
  files.erase(std::string(from));
  return Ok();
}

bool MemoryFiles::ReplaceContents(std::string_view name, std::string_view data, LinkUse) {
  files[std::string(name)] = std::string(data);
  written.insert(std::string(name));
  return Ok();
}

std::int64_t MemoryFiles::FreeSpace(char) {
  Ok();
  return freeSpace;
}

// Memory holds one filesystem: every directory has the same room.
std::int64_t MemoryFiles::FreeSpaceAt(std::string_view) {
  Ok();
  return freeSpace;
}

// Memory holds plain files only.
std::string MemoryFiles::KindOf(std::string_view) {
  Ok();
  return {};
}

std::vector<DirEntry> MemoryFiles::List(std::string_view) {
  std::vector<DirEntry> out;
  for (const auto& [name, data] : files)
    out.push_back(DirEntry{name, false, static_cast<std::int64_t>(data.size())});
  Ok();
  return out;
}

}  // namespace vh::test
