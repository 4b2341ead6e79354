// The CRC-32 that closes every binary transfer: the reflected CRC of IEEE 802.3 (polynomial
// 0xEDB88320, start and final exclusive-or 0xFFFFFFFF), kept as a running value across the
// blocks of a file. zlib computes it; its crc32() takes and gives the finished value, which is
// exactly the running value both ends keep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vh {

// Continues the CRC in `running` over `bytes` (0 starts a new one), stores the finished CRC of
// everything fed so far back into `running`, and returns it as 4 bytes, least significant
// first, as it travels in the CRC message.
std::string Crc32Update(std::uint32_t& running, std::string_view bytes);

// The 4 bytes of a CRC as they travel, least significant first.
std::string Crc32Bytes(std::uint32_t crc);

}  // namespace vh
