#include "host/files/crc32.h"

#include <zlib.h>

namespace vh {

std::string Crc32Update(std::uint32_t& running, std::string_view bytes) {
  // zlib answers a null buffer with the initial value, which would lose the running one.
  if (bytes.empty()) return Crc32Bytes(running);
  running = static_cast<std::uint32_t>(
      crc32_z(running, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
  return Crc32Bytes(running);
}

std::string Crc32Bytes(std::uint32_t crc) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace vh
