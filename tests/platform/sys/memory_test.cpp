#include "platform/sys/memory.h"

#include <gtest/gtest.h>

namespace vh {
namespace {

TEST(MemAvailable, ReadFromMeminfoText) {
  const struct {
    const char* text;
    std::int64_t bytes;
  } cases[] = {
      {"MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    2048 kB\n", 2048 * 1024},
      {"MemAvailable: 0 kB\n", 0},
      {"MemTotal: 1000 kB\n", -1},  // an old kernel without the line
      {"MemAvailable: kB\n", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MemAvailableBytes(c.text), c.bytes) << c.text;
  LinuxMemory memory;
  EXPECT_GT(memory.FreeBytes(), 0);
}

}  // namespace
}  // namespace vh
