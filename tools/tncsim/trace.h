// The decoded record of everything that crossed a simulated TNC's serial line.
//
// One entry per frame (either direction), per stretch of plain text (command mode), per piece of
// input thrown away, and per notable event. Tests read the entries; people read the file, one
// line per entry:
//
//   12.345678 tnc1 <- C1A "Connect W1AW"       host to TNC
//   12.347000 tnc1 -> S1A "*** CONNECTED to W1AW"
//   12.400000 tnc1 !! outside frame "INT HOST<0D>"
//   12.500000 tnc1 <- text "INT HOST<0D>"        plain text in command mode
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tncsim {

enum class TraceDir {
  FromHost,  // a frame or text the host sent
  ToHost,    // a frame or text the TNC sent
  Dropped,   // input the TNC ignored, with the reason in `note`
  Event,     // something that happened without a serial byte (air link, control socket)
};

struct TraceEntry {
  int64_t timeUs = 0;
  int tnc = 0;  // index of the TNC in the simulation
  TraceDir dir = TraceDir::Event;
  bool framed = true;  // false: plain text of command mode
  /// For frames the body: type, port, stream and the unstuffed payload. For text the text.
  std::string bytes;
  std::string note;
};

struct Trace {
  std::vector<TraceEntry> entries;
  std::ostream* file = nullptr;  // also written here, one line per entry, when set
  std::vector<std::string> tncNames;
};

/// Records an entry and writes it to the file when one is set.
void AddTrace(Trace& trace, TraceEntry entry);

/// The entry as one line of the trace file (no newline).
std::string FormatTrace(const Trace& trace, const TraceEntry& entry);

}  // namespace tncsim
