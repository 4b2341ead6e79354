// Any bytes as traced frames: the debug trace on rows 3 and 6 and the trace file never crash,
// and every line of the file gives back the bytes it records exactly (the <XX> notation).
// Input: byte 0 chooses per piece whether it was sent or received, the rest is pieces split at
// 0xFF.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "host/link/link_trace.h"
#include "host/link/trace_file.h"
#include "tests/fuzz/support/fuzz_station.h"

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the notation back: "<XX>" with two upper-case hex digits is that byte, any other byte
// stands for itself, so a "<" the writer leaves as it is must not start such a group.
std::string FromNotation(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x20 || text[i] > 0x7E) std::abort();
    if (text[i] == '<' && i + 3 < text.size() && text[i + 3] == '>' && Hex(text[i + 1]) >= 0 &&
        Hex(text[i + 2]) >= 0) {
      out += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vh;
  if (size == 0) return 0;
  static fuzz::Station* st = new fuzz::Station("trace_fuzz");
  Host& host = st->host;
  const std::string path = st->dir + "/trace.txt";
  std::remove(path.c_str());
  host.traceFile = TraceFile{};
  if (!OpenTraceFile(host, path)) std::abort();
  host.trace.on = true;

  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::pair<bool, std::string_view>> pieces;
  std::size_t at = 0;
  for (int n = 0; at <= rest.size(); ++n) {
    std::size_t end = rest.find('\xFF', at);
    if (end == std::string_view::npos) end = rest.size();
    pieces.emplace_back((data[0] >> (n % 8)) & 1, rest.substr(at, end - at));
    at = end + 1;
  }
  for (const auto& [sent, bytes] : pieces) {
    if (sent) {
      TraceSent(host, bytes);
      TraceFileSent(host, bytes);
    } else {
      TraceReceived(host, bytes);
      TraceFileReceived(host, bytes);
    }
  }
  host.traceFile = TraceFile{};  // closes the file

  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);  // the run's first line
  if (line.find("trace started") == std::string::npos) std::abort();
  for (const auto& [sent, bytes] : pieces) {
    if (!std::getline(in, line)) std::abort();
    const std::string_view label = sent ? "VH Sent ===> " : "TNC Sent ==> ";
    const std::size_t from = line.find(label);
    if (from == std::string::npos) std::abort();
    if (FromNotation(std::string_view(line).substr(from + label.size())) != bytes) std::abort();
  }
  if (std::getline(in, line)) std::abort();
  return 0;
}
