#include "host/link/trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "platform/version.h"

namespace vh {

namespace {

// The widest line a notice shows on an 80-column screen.
constexpr std::size_t kNoticeWidth = 76;
// What a slow reader may leave waiting: a few long frames' lines.
constexpr std::size_t kBacklogLimit = 256 * 1024;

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
void Fail(TraceFile& trace, const std::string& what) {
  trace.out.reset();
  trace.backlog.clear();
  trace.failure = "The trace file " + trace.path + " ";
  trace.cause = trace.failure.size();
  trace.failure += what;
}

void Fail(TraceFile& trace, const char* what, int error) {
  Fail(trace, std::string("cannot be ") + what + " (" + std::strerror(error) + ").");
}

// Hands the backlog to the file as far as it takes it; false on a failure other than a full
// pipe or terminal.
bool Drain(TraceFile& trace) {
  while (!trace.backlog.empty()) {
    const ssize_t n = ::write(trace.out.fd, trace.backlog.data(), trace.backlog.size());
    if (n > 0) {
      trace.backlog.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && trace.reader) return true;
    Fail(trace, "written", n < 0 ? errno : EIO);
    return false;
  }
  return true;
}

// Appends one line and hands it on; a failure turns the trace off. True when the trace is on.
bool WriteLine(TraceFile& trace, const std::string& line) {
  if (!trace.backlog.empty() && trace.backlog.size() + line.size() + 1 > kBacklogLimit) {
    // The reader is far behind: this line goes, the ones waiting stay whole.
    ++trace.dropped;
    return Drain(trace);
  }
  trace.backlog += line;
  trace.backlog += '\n';
  return Drain(trace);
}

// What stands at `fd` when the trace cannot be written there; empty for a regular file, a FIFO
// or a terminal.
std::string Refusal(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return "cannot be examined.";
  if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || ::isatty(fd)) return {};
  if (S_ISDIR(st.st_mode)) return "is a directory, not a file.";
  if (S_ISSOCK(st.st_mode)) return "is a socket, not a file.";
  return "is a device, neither a file nor a terminal.";
}

void Append(Host& host, std::string_view label, std::string_view bytes, int status) {
  std::string line = Stamp(host);
  line += label;
  line += ' ';
  line += TraceNotation(bytes);
  if (status != 0) line += "  [not sent: status " + std::to_string(status) + "]";
  const long long droppedBefore = host.traceFile.dropped;
  if (!WriteLine(host.traceFile, line) || (host.traceFile.dropped > droppedBefore)) {
    ReportTraceFileFailure(host);
  }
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

void TraceOutput::reset(int next) {
  if (fd >= 0) ::close(fd);
  fd = next;
}

bool OpenTraceFile(Host& host, const std::string& path) {
  TraceFile& trace = host.traceFile;
  trace.out.reset();
  trace.path = path;
  trace.failure.clear();
  trace.failureReported = false;
  trace.backlog.clear();
  trace.dropped = 0;
  trace.dropReported = false;
  if (path.empty()) return false;
  // Without O_NONBLOCK a FIFO's open waits for a reader, for good if none comes.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ENXIO) {
      Fail(trace, "is a FIFO that nobody reads: it cannot be opened.");
    } else {
      Fail(trace, "opened", errno);
    }
    return false;
  }
  if (const std::string refusal = Refusal(fd); !refusal.empty()) {
    ::close(fd);
    Fail(trace, refusal);
    return false;
  }
  struct stat st;
  trace.reader = ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
  // A regular file is written to the end of every line, as before; only a reader may lag.
  if (!trace.reader) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  trace.out.reset(fd);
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
  if (host.platform.screen == nullptr || host.platform.clock == nullptr) return;
  // The path on lines of its own, broken where the notice would cut it, so the cause shows.
  std::string text = "The trace file";
  const std::string_view path = trace.path;
  for (std::size_t at = 0; at < path.size(); at += kNoticeWidth)
    text += "|" + std::string(path.substr(at, kNoticeWidth));
  if (trace.dropped > 0 && !trace.dropReported && trace.out) {
    trace.dropReported = true;
    // It can come up at any frame, also while the operator types: a typed key is not lost.
    HeldNotice(host, text + "|is read too slowly: lines are left out while its reader is behind.");
    return;
  }
  if (trace.failure.empty() || trace.failureReported) return;
  trace.failureReported = true;
  text += "|" + trace.failure.substr(trace.cause) + "|The program goes on without its trace file.";
  HeldNotice(host, text);
}

}  // namespace vh
