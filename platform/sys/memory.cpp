#include "platform/sys/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vh {

std::int64_t MemAvailableBytes(const char* text) {
  const char* at = std::strstr(text, "MemAvailable:");
  if (at == nullptr) return -1;
  const char* number = at + std::strlen("MemAvailable:");
  char* end = nullptr;
  const long long kb = std::strtoll(number, &end, 10);
  if (end == number || kb < 0) return -1;
  return static_cast<std::int64_t>(kb) * 1024;
}

std::int64_t LinuxMemory::FreeBytes() {
  std::FILE* f = std::fopen("/proc/meminfo", "re");
  if (f == nullptr) return -1;
  std::string text(4096, '\0');
  const std::size_t n = std::fread(text.data(), 1, text.size() - 1, f);
  std::fclose(f);
  text.resize(n);
  return MemAvailableBytes(text.c_str());
}

}  // namespace vh
