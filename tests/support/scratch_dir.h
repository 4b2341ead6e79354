// A fresh directory for one test, removed again afterwards. Its name holds the process id and
// the test's name, so tests running side by side under ctest -j never share one.
#pragma once

#include <filesystem>
#include <string>

namespace vh::test {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of an entry inside the directory.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  // The whole contents of a file inside the directory ("" when it cannot be read).
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// Makes a directory the current one for its lifetime.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace vh::test
