// Any bytes as a command file (HOSTBEG.TXT and the like): sending it never crashes, and what
// reaches the TNC is command frames for port 1 only, each line exactly one frame, a payload
// that unstuffs to at most 80 bytes with no line end, never a raw FEND, and the empty command
// last. Input: byte 0 bit 0 turns on the translation of commands through a table that makes
// letters into FEND and FESC; the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/files/command_files.h"
#include "host/link/frames.h"
#include "tests/fuzz/support/fuzz_station.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vh;
  if (size == 0) return 0;
  static fuzz::Station* st = new fuzz::Station("command_file_fuzz");
  Host& host = st->host;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::WriteFile(st->dir + "/HOSTBEG.TXT", file);
  host.config.CmdsTranslate = data[0] & 1;
  host.translation.transmit = TranslationTables::IdentityTable();
  host.translation.transmit['A'] = 0xC0;
  host.translation.transmit['B'] = 0xDB;
  st->dev.output.clear();
  st->TopUpKeys();
  try {
    SendCommandFileByName(host, kStartCommandFile);
  } catch (const test::ScriptExhausted&) {
    return 0;  // a box nobody answered: what was sent is cut short
  }

  const std::string& out = st->dev.output;
  if (file.empty()) {
    if (!out.empty()) std::abort();  // an empty file is refused, not sent
    return 0;
  }
  std::size_t frames = 0;
  std::string last = "x";
  for (std::size_t at = 0; at < out.size();) {
    if (out[at] != kFend) std::abort();
    const std::size_t end = out.find(kFend, at + 1);
    if (end == std::string::npos) std::abort();
    const std::string_view frame = std::string_view(out).substr(at + 1, end - at - 1);
    if (!frame.starts_with("C10")) std::abort();
    const std::string payload = UnescapeFrameData(frame.substr(3));
    if (EscapeFrameData(payload) != frame.substr(3)) std::abort();
    if (payload.size() > kCommandLineLength) std::abort();
    if (host.config.CmdsTranslate == 0 && payload.find('\r') != std::string::npos) std::abort();
    last = payload;
    ++frames;
    at = end + 1;
  }
  if (frames == 0 || !last.empty()) std::abort();
  return 0;
}
