#include "host/link/frames.h"

#include <cstring>

#include "host/core/host.h"
#include "host/link/command_gate.h"
#include "host/link/link_trace.h"
#include "host/link/link_ui.h"
#include "host/link/serial_port.h"
#include "host/link/trace_file.h"

namespace vh {

namespace {

constexpr long kDrainLow = 100;

// One pass of the receiver's unstuffing: every `escaped` after FESC becomes `plain`; the
// search goes on behind the byte produced, so a produced byte never pairs again.
std::string ReplacePairs(std::string_view in, char escaped, char plain) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const void* hit = std::memchr(in.data() + i, kFesc, in.size() - i);
    if (hit == nullptr) {
      out.append(in.substr(i));
      break;
    }
    const std::size_t at = static_cast<const char*>(hit) - in.data();
    out.append(in.substr(i, at - i));
    if (at + 1 < in.size() && in[at + 1] == escaped) {
      out.push_back(plain);
      i = at + 2;
    } else {
      out.push_back(kFesc);
      i = at + 1;
    }
  }
  return out;
}

char UnprotoPortByte(const Host& host) {
  const char c = host.config.UnprotoPort[0];
  return c == '2' ? '2' : '1';
}

}  // namespace

std::string EscapeFrameData(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == kFesc) {
      out += kFesc;
      out += kTfesc;
    } else if (c == kFend) {
      out += kFesc;
      out += kTfend;
    } else {
      out += c;
    }
  }
  return out;
}

std::string HostModeFrame(char type, char port, char stream, std::string_view payload) {
  std::string frame;
  frame.reserve(payload.size() + 5);
  frame += kFend;
  frame += type;
  frame += port;
  frame += stream;
  frame += payload;
  frame += kFend;
  return frame;
}

std::string UnescapeFrameData(std::string_view text) {
  if (std::memchr(text.data(), kFesc, text.size()) == nullptr) return std::string(text);
  // Two passes in this order, as the TNC's own decoder does: they differ from a one-pass
  // decoder only on malformed pairs, and those must come out the same way.
  return ReplacePairs(ReplacePairs(text, kTfend, kFend), kTfesc, kFesc);
}

void SendFrame(Host& host, std::string_view frame) {
  if (HoldAtGate(host, frame)) return;
  SendFramePastGate(host, frame);
}

void SendFramePastGate(Host& host, std::string_view frame) {
  const int port = host.config.CommPort;
  for (;;) {
    const int status = SerialWrite(host, port, frame);
    if (status == kSerialOk) break;
    if (status != kSerialTransmitFull) {
      if (host.traceFile.out) TraceFileSent(host, frame, status);
      throw ProgramExit{255, SerialFailureText(host, status, port)};
    }
    // Until the line has taken bytes (or a tick has passed: CTS may be holding it).
    WaitForEvent(host.platform, 1, kWakeSerialWritable);
  }
  if (host.traceFile.out) TraceFileSent(host, frame);
  if (host.trace.on) TraceSent(host, frame);
}

void SendTncCommand(Host& host, int port, std::string_view text) {
  SendFrame(host, HostModeFrame('C', port == 1 ? '1' : '2', '0', text));
}

int SendChannelData(Host& host, int channel, std::string_view payload) {
  const Channel& ch = host.channels.channels.at(static_cast<std::size_t>(channel));
  const std::string frame =
      HostModeFrame('D', ch.portByte.empty() ? UnprotoPortByte(host) : ch.portByte[0],
                    ch.streamByte.empty() ? '0' : ch.streamByte[0], payload);
  if (HoldAtGate(host, frame)) return kSerialOk;
  if (host.trace.on) TraceSent(host, frame);
  const int status = SerialWrite(host, host.config.CommPort, frame);
  if (host.traceFile.out) TraceFileSent(host, frame, status);
  return status;
}

void SendQuitHostMode(Host& host) {
  SendFrame(host, std::string{kFend, 'Q', kFend});
}

void WaitTransmitDrain(Host& host, long threshold) {
  const int port = host.config.CommPort;
  if (SerialTransmitStatus(host, port).waiting <= threshold) return;
  host.link.drainFlow = true;
  LinkRedrawStatus(host);
  // A port that closes or fails meanwhile reports a status and nothing waiting: no hang.
  while (SerialTransmitStatus(host, port).waiting >= kDrainLow && host.serial.status == kSerialOk) {
    WaitTicks(host.platform, 1);
  }
  host.link.drainFlow = false;
  LinkRedrawStatus(host);
}

}  // namespace vh
