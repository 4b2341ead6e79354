#include "host/link/process_frame.h"

#include "host/channels/dispatch.h"
#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/link_trace.h"
#include "host/link/link_ui.h"
#include "host/link/trace_file.h"

namespace vh {

int DecodePort(char c) {
  return c >= '0' && c <= '2' ? c - '0' : -1;
}

int DecodeStream(char c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : 0;
}

bool DecodeFrame(std::string_view frame, ReceivedFrame& out) {
  if (frame.size() < 3) return false;
  out.type = frame[0];
  out.portByte = frame[1];
  out.streamByte = frame[2];
  out.port = DecodePort(frame[1]);
  out.stream = DecodeStream(frame[2]);
  out.payload = UnescapeFrameData(frame.substr(3));
  return true;
}

std::string NormaliseLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') continue;
    out += c;
    if (c == '\r') out += '\n';
  }
  return out;
}

int HfStateFromQuery(char c) {
  switch (c) {
    case 'D':
      return 8;
    case 'H':
      return 12;
    case 'J':
      return 17;
    default:
      return -1;
  }
}

void ProcessFrame(Host& host, std::string_view frame) {
  if (frame.empty()) return;
  if (host.traceFile.out) TraceFileReceived(host, frame);
  if (frame.size() >= 2 && frame[0] == '?' && frame[1] == '0') {
    if (frame.size() >= 3) {
      if (int state = HfStateFromQuery(frame[2]); state >= 0) host.link.hfState = state;
    }
    LinkRedrawStatus(host);
    return;
  }
  if (host.trace.on) TraceReceived(host, frame);
  ReceivedFrame f;
  // A frame too short for its header is line noise; acting on it could, say, read a lone "S"
  // as a TNC reset.
  if (!DecodeFrame(frame, f)) return;
  ++host.framesProcessed;
  const int channel = LookupChannel(host.channels, f.stream, f.port);
  DispatchFrame(host, f, channel);
}

}  // namespace vh
