#include "tools/tncsim/trace.h"

#include <cstdio>

#include "tools/tncsim/frames.h"

namespace tncsim {

void AddTrace(Trace& trace, TraceEntry entry) {
  if (trace.file) {
    *trace.file << FormatTrace(trace, entry) << '\n';
    trace.file->flush();
  }
  trace.entries.push_back(std::move(entry));
}

std::string FormatTrace(const Trace& trace, const TraceEntry& e) {
  char time[32];
  std::snprintf(time, sizeof time, "%lld.%06lld", static_cast<long long>(e.timeUs / 1'000'000),
                static_cast<long long>(e.timeUs % 1'000'000));
  std::string line = time;
  line += ' ';
  if (e.tnc < 0) {
    line += "sim";
  } else if (e.tnc < static_cast<int>(trace.tncNames.size())) {
    line += trace.tncNames[e.tnc];
  } else {
    line += "tnc" + std::to_string(e.tnc + 1);
  }
  switch (e.dir) {
    case TraceDir::FromHost:
      line += " <- ";
      break;
    case TraceDir::ToHost:
      line += " -> ";
      break;
    case TraceDir::Dropped:
      line += " !! " + e.note + ' ';
      break;
    case TraceDir::Event:
      line += " ** " + e.note;
      return line;
  }
  if (e.dir != TraceDir::Dropped) {
    if (!e.framed) {
      line += "text ";
    } else if (e.bytes.size() >= 3) {
      line += Printable(e.bytes.substr(0, 3)) + ' ';
    } else {
      line += Printable(e.bytes) + ' ';
      return line;
    }
  }
  std::string_view payload = e.bytes;
  if (e.framed && e.dir != TraceDir::Dropped) payload.remove_prefix(3);
  line += '"' + Printable(payload) + '"';
  if (!e.note.empty() && e.dir != TraceDir::Dropped) line += "  (" + e.note + ')';
  return line;
}

}  // namespace tncsim
