// Free memory as a test sets it.
#pragma once

#include "platform/sys/memory.h"

namespace vh::test {

class FixedMemory : public Memory {
 public:
  std::int64_t FreeBytes() override { return free; }
  std::int64_t free = std::int64_t{1} << 30;
};

}  // namespace vh::test
