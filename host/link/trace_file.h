// The trace file: with the environment variable VARNHOLD_TRACE naming a file, every frame sent
// to the TNC and every frame received from it is appended to that file, one line each, flushed
// as it is written, so that a TNC that misbehaves can be studied from the record afterwards (also
// when the program ends abruptly). Off, it costs each frame one test of `out`.
//
// LINE LAYOUT (fields separated by one blank)
//
//   Field      Example                  Content
//   date       2026-01-01               UTC date from the wall clock
//   time       12:00:03Z                UTC time to the second
//   seconds    3.296703                 seconds since the program started, monotonic, to the us
//   direction  "VH Sent ===>"           the debug trace's label: bytes sent to the TNC,
//              "TNC Sent ==>"           or bytes received from it
//   bytes      <C0>C10MONITOR ON<C0>    the bytes the debug trace shows (see below)
//   note       [not sent: status -8]    only for a frame the port did not take
//
// The bytes are those of the debug trace on rows 3 and 6: a sent frame with its FENDs and its
// payload stuffed, a received frame as the bytes between its FENDs (still stuffed). While the
// program finds the TNC and sets it up, and while it drains the TNC on the way out, it reads the
// port directly: those lines hold the bytes as they were read, FENDs and all, and before host
// mode the plain text of the host-mode entry. A byte outside 0x20..0x7E is written as <XX> in
// upper-case hex (FEND <C0>, CR <0D>); a "<" that would read as such a byte is written <3C>, so
// every line gives back its bytes exactly. The frames "?0" of the HF link reports, which the
// debug trace leaves out, are written too.
//
// A run's first line reads "... ** host VERSION: trace started". A file that cannot be opened or
// written never stops the program: the trace is off from then on, and the operator is told once
// in a notice.
#pragma once

#include <string>
#include <string_view>

namespace vh {

struct Host;

// The trace's descriptor, closed with its owner; false while the trace is off.
struct TraceOutput {
  int fd = -1;
  TraceOutput() = default;
  TraceOutput(const TraceOutput&) = delete;
  TraceOutput& operator=(const TraceOutput&) = delete;
  TraceOutput(TraceOutput&& other) noexcept : fd(other.fd) { other.fd = -1; }
  TraceOutput& operator=(TraceOutput&& other) noexcept {
    if (this != &other) {
      reset(other.fd);
      other.fd = -1;
    }
    return *this;
  }
  ~TraceOutput() { reset(); }
  explicit operator bool() const { return fd >= 0; }
  // Closes the descriptor held and takes `next` (-1: none).
  void reset(int next = -1);
};

struct TraceFile {
  TraceOutput out;        // the open file; off while the trace is off
  std::string path;       // as VARNHOLD_TRACE named it
  std::string failure;    // why the file cannot be opened or written; empty while all is well
  std::size_t cause = 0;  // where in `failure` the words after the path begin
  bool failureReported = false;  // the notice about `failure` has been shown
  // A FIFO or a terminal is written without waiting for its reader: what it cannot take at
  // once waits here (a line is never torn), and a line that would make this too long is
  // dropped, reported once.
  bool reader = false;    // the file is a FIFO or a terminal
  std::string backlog;    // bytes of whole lines not yet taken by the reader
  long long dropped = 0;  // lines dropped while the reader was behind
  bool dropReported = false;
};

// Opens `path` for appending and writes the run's first line. False (with `failure` set) when
// the file cannot be opened or written. Nothing here waits for another process: a FIFO without
// a reader, or anything else that is neither a regular file, a FIFO nor a terminal, is refused.
// An empty path leaves the trace off without a word.
bool OpenTraceFile(Host& host, const std::string& path);

// Appends a line for bytes sent to the TNC; `status` is the port's answer to the write, and a
// frame it did not take (any status but 0) is marked so.
void TraceFileSent(Host& host, std::string_view bytes, int status = 0);
// Appends a line for bytes received from the TNC.
void TraceFileReceived(Host& host, std::string_view bytes);

// Shows the notice about a trace file that cannot be written, once per run, and the one about
// lines dropped for a slow reader; nothing when the file is well or the notice was shown.
// Needs the screen.
void ReportTraceFileFailure(Host& host);

// The bytes in the file's notation: printable ASCII as itself, any other byte as <XX>.
std::string TraceNotation(std::string_view bytes);

}  // namespace vh
