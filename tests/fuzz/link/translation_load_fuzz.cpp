// Any bytes as the receive and transmit translation files: loading never crashes, reads past a
// line or hangs, whatever notices it shows, and the number parser gives whole numbers.
// Input: byte 0 bit 0 turns the receive file on, bit 1 the transmit file; the rest is split at
// the first 0xFF into HOST.XLR and HOST.XLT.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/link/translation.h"
#include "tests/fuzz/support/fuzz_station.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vh;
  if (size == 0) return 0;
  static fuzz::Station* st = new fuzz::Station("translation_load_fuzz");
  Host& host = st->host;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = rest.find('\xFF');
  const std::string_view receive = rest.substr(0, split);
  const std::string_view transmit =
      split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
  fuzz::WriteFile(st->dir + "/HOST.XLR", receive);
  fuzz::WriteFile(st->dir + "/HOST.XLT", transmit);
  host.config.RecvTranslate = data[0] & 1;
  host.config.XmitTranslate = (data[0] >> 1) & 1;
  st->TopUpKeys();
  try {
    LoadTranslationTables(host);
  } catch (const test::ScriptExhausted&) {
  }
  const double n = ParseTranslationNumber(receive);
  if (std::isnan(n) || n != std::nearbyint(n)) std::abort();
  return 0;
}
