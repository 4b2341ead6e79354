// The transfer's CRC-32: the standard check value, and the running value across blocks.
#include "host/files/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace vh {
namespace {

std::uint32_t CrcOf(std::string_view bytes) {
  std::uint32_t running = 0;
  Crc32Update(running, bytes);
  return running;
}

TEST(Crc32Update, GivesTheStandardValuesLeastSignificantByteFirst) {
  struct Case {
    const char* what;
    std::string bytes;
    std::uint32_t crc;
  };
  const Case cases[] = {
      {"the check string", "123456789", 0xCBF43926u},
      {"nothing", "", 0x00000000u},
      {"one zero byte", std::string(1, '\0'), 0xD202EF8Du},
      {"the frame bytes", "\xC0\xDB", 0x9B22CEEDu},
      {"a sentence", "The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const Case& c : cases) {
    std::uint32_t running = 0;
    const std::string out = Crc32Update(running, c.bytes);
    EXPECT_EQ(running, c.crc) << c.what;
    const std::string le{static_cast<char>(c.crc & 0xFF), static_cast<char>((c.crc >> 8) & 0xFF),
                         static_cast<char>((c.crc >> 16) & 0xFF),
                         static_cast<char>((c.crc >> 24) & 0xFF)};
    EXPECT_EQ(out, le) << c.what;
  }
}

TEST(Crc32Update, RunningValueAcrossBlocksEqualsTheWholeFile) {
  std::string file;
  for (int i = 0; i < 1000; ++i)
    file += static_cast<char>(i * 7 % 256);
  const std::uint32_t whole = CrcOf(file);
  for (std::size_t block : {1u, 25u, 128u, 255u, 999u}) {
    std::uint32_t running = 0;
    std::string last;
    for (std::size_t at = 0; at < file.size(); at += block)
      last = Crc32Update(running, std::string_view(file).substr(at, block));
    EXPECT_EQ(running, whole) << "blocks of " << block;
    EXPECT_EQ(last, Crc32Bytes(whole)) << "blocks of " << block;
  }
  // An empty block in the middle changes nothing (and does not start the CRC again).
  std::uint32_t running = 0;
  Crc32Update(running, "1234");
  Crc32Update(running, "");
  Crc32Update(running, "56789");
  EXPECT_EQ(running, 0xCBF43926u);
}

}  // namespace
}  // namespace vh
