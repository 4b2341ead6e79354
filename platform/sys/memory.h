// Free memory, for the commands that refuse to load a text they could not hold.
#pragma once

#include <cstdint>

namespace vh {

class Memory {
 public:
  virtual ~Memory() = default;
  // Bytes the program could still take; -1 when the platform cannot tell.
  virtual std::int64_t FreeBytes() = 0;
};

// Linux: MemAvailable of /proc/meminfo, the kernel's estimate of what can be had without
// swapping.
class LinuxMemory : public Memory {
 public:
  std::int64_t FreeBytes() override;
};

// Reads MemAvailable (in kB) from meminfo text; -1 when it is not there.
std::int64_t MemAvailableBytes(const char* meminfoText);

}  // namespace vh
