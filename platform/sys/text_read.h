// The most the program takes from one text file it reads line by line. A name linked to an
// endless source (/dev/zero, a FIFO that never closes) would otherwise be read until memory runs
// out; past the limit the reader stops, uses what it has and says so once, naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vh {

inline constexpr std::int64_t kTextReadLimit = std::int64_t{1} << 20;  // 1 MiB

// Counts what one file has given so far.
class TextReadBudget {
 public:
  // Books one line (or piece of one) as ReadLine returned it, with a byte for its end: false
  // once the file has given more than the limit, and the line is then not to be used.
  bool Take(std::string_view line) {
    used_ += static_cast<std::int64_t>(line.size()) + 1;
    return used_ <= kTextReadLimit;
  }
  bool Exhausted() const { return used_ > kTextReadLimit; }

 private:
  std::int64_t used_ = 0;
};

// The one notice of a file cut at the limit.
inline std::string TextReadLimitNotice(std::string_view name) {
  return "Only the first 1 MiB of " + std::string(name) + " was read";
}

// The notice of a name that stands for something other than a file (`kind`, as the file layer's
// KindOf gives it: "a FIFO", "a device" ...), which is not read.
inline std::string NotAFileNotice(std::string_view name, std::string_view kind) {
  return std::string(name) + " is " + std::string(kind) + ", not a file: it is not read";
}

}  // namespace vh
