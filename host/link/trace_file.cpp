#include "host/link/trace_file.h"

#include <cerrno>
#include <cstring>

#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "platform/version.h"

namespace vh {

namespace {

// The widest line a notice shows on an 80-column screen.
constexpr std::size_t kNoticeWidth = 76;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// A "<" followed by two hex digits and ">" would read back as one byte.
bool LooksLikeHexByte(std::string_view bytes, std::size_t at) {
  return at + 3 < bytes.size() && IsHexDigit(bytes[at + 1]) && IsHexDigit(bytes[at + 2]) &&
         bytes[at + 3] == '>';
}

// The date, the time and the seconds since the start, each followed by a blank.
std::string Stamp(Host& host) {
  Clock* clock = host.platform.clock;
  const PcDateTime now = clock != nullptr ? clock->Now(false) : PcDateTime{};
  const long long micros = clock != nullptr ? static_cast<long long>(clock->Micros()) : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02dZ %lld.%06lld ", now.year,
                now.month, now.day, now.hour, now.minute, now.second, micros / 1000000,
                micros % 1000000);
  return text;
}

// Turns the trace off and keeps the cause for the notice.
void Fail(TraceFile& trace, const char* what, int error) {
  trace.out.reset();
  trace.failure = "The trace file " + trace.path + " ";
  trace.cause = trace.failure.size();
  trace.failure += std::string("cannot be ") + what + " (" + std::strerror(error) + ").";
}

// Appends one line and flushes it; a failure turns the trace off. True when the line is out.
bool WriteLine(TraceFile& trace, const std::string& line) {
  std::FILE* file = trace.out.get();
  errno = 0;
  if (std::fputs(line.c_str(), file) >= 0 && std::fputc('\n', file) != EOF &&
      std::fflush(file) == 0) {
    return true;
  }
  Fail(trace, "written", errno != 0 ? errno : EIO);
  return false;
}

void Append(Host& host, std::string_view label, std::string_view bytes, int status) {
  std::string line = Stamp(host);
  line += label;
  line += ' ';
  line += TraceNotation(bytes);
  if (status != 0) line += "  [not sent: status " + std::to_string(status) + "]";
  if (!WriteLine(host.traceFile, line)) ReportTraceFileFailure(host);
}

}  // namespace

std::string TraceNotation(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && !(c == '<' && LooksLikeHexByte(bytes, i))) {
      out += static_cast<char>(c);
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "<%02X>", c);
    out += hex;
  }
  return out;
}

bool OpenTraceFile(Host& host, const std::string& path) {
  TraceFile& trace = host.traceFile;
  trace.out.reset();
  trace.path = path;
  trace.failure.clear();
  trace.failureReported = false;
  if (path.empty()) return false;
  errno = 0;
  trace.out.reset(std::fopen(path.c_str(), "a"));
  if (!trace.out) {
    Fail(trace, "opened", errno != 0 ? errno : EIO);
    return false;
  }
  return WriteLine(trace, Stamp(host) + "** host " + kVersion + ": trace started");
}

void TraceFileSent(Host& host, std::string_view bytes, int status) {
  if (host.traceFile.out) Append(host, "VH Sent ===>", bytes, status);
}

void TraceFileReceived(Host& host, std::string_view bytes) {
  if (host.traceFile.out) Append(host, "TNC Sent ==>", bytes, 0);
}

void ReportTraceFileFailure(Host& host) {
  TraceFile& trace = host.traceFile;
  if (trace.failure.empty() || trace.failureReported || host.platform.screen == nullptr ||
      host.platform.clock == nullptr) {
    return;
  }
  trace.failureReported = true;
  // The path on lines of its own, broken where the notice would cut it, so the cause shows.
  std::string text = "The trace file";
  const std::string_view path = trace.path;
  for (std::size_t at = 0; at < path.size(); at += kNoticeWidth)
    text += "|" + std::string(path.substr(at, kNoticeWidth));
  text += "|" + trace.failure.substr(trace.cause) + "|The program goes on without its trace file.";
  // It can come up at any frame, also while the operator types: a typed key is not lost.
  HeldNotice(host, text);
}

}  // namespace vh
