#include "tools/tncsim/frames.h"

#include <cstdio>

namespace tncsim {

namespace {

// Raw bytes kept of a frame for the trace of a discarded frame; the rest is only counted.
constexpr size_t kRawKept = 64;

// Ends the frame being read, reporting it as a frame or as discarded input.
void CloseFrame(FrameDecoder& d, std::vector<DecodedItem>& out) {
  DecodedItem item;
  if (d.broken || d.escape) {
    item.kind = DecodedItem::Kind::Discarded;
    item.reason = "broken stuffing";
    item.bytes = d.raw;
  } else if (d.oversized) {
    item.kind = DecodedItem::Kind::Discarded;
    item.reason = "oversized frame";
    item.bytes = d.raw;
  } else {
    item.bytes = d.body;
  }
  out.push_back(std::move(item));
  d.inFrame = false;
  d.escape = false;
  d.broken = false;
  d.oversized = false;
  d.body.clear();
  d.raw.clear();
}

// Adds one unstuffed byte to the frame, unless the frame has grown past the limit.
void AddBodyByte(FrameDecoder& d, char byte) {
  if (d.body.size() >= kMaxFrameBytes) {
    d.oversized = true;
    return;
  }
  d.body.push_back(byte);
}

}  // namespace

std::string StuffPayload(std::string_view plain) {
  std::string out;
  out.reserve(plain.size() + 8);
  for (char c : plain) {
    if (c == kFend) {
      out += kFesc;
      out += kTfend;
    } else if (c == kFesc) {
      out += kFesc;
      out += kTfesc;
    } else {
      out += c;
    }
  }
  return out;
}

std::string EncodeFrame(char type, char port, char stream, std::string_view payload) {
  std::string out;
  out.reserve(payload.size() + 8);
  out += kFend;
  out += type;
  out += port;
  out += stream;
  out += StuffPayload(payload);
  out += kFend;
  return out;
}

std::string EncodeBareFrame(std::string_view body) {
  std::string out;
  out += kFend;
  out += body;
  out += kFend;
  return out;
}

void FlushOutside(FrameDecoder& d, std::vector<DecodedItem>& out) {
  if (d.outside.empty()) return;
  DecodedItem item;
  item.kind = DecodedItem::Kind::Discarded;
  item.reason = "outside frame";
  item.bytes = std::move(d.outside);
  d.outside.clear();
  out.push_back(std::move(item));
}

void FeedByte(FrameDecoder& d, char byte, std::vector<DecodedItem>& out) {
  if (!d.inFrame) {
    if (byte == kFend) {
      FlushOutside(d, out);
      d.inFrame = true;
    } else if (d.outside.size() < kRawKept) {
      d.outside.push_back(byte);
    }
    return;
  }
  if (byte == kFend) {
    // Back-to-back FENDs: the second one opens the frame, nothing is lost.
    if (d.body.empty() && d.raw.empty()) return;
    CloseFrame(d, out);
    return;
  }
  if (d.raw.size() < kRawKept) d.raw.push_back(byte);
  if (d.escape) {
    d.escape = false;
    if (byte == kTfend) {
      AddBodyByte(d, kFend);
    } else if (byte == kTfesc) {
      AddBodyByte(d, kFesc);
    } else {
      d.broken = true;
    }
    return;
  }
  // Only the payload is stuffed; a FESC inside the three header bytes is taken as it is.
  if (byte == kFesc && d.body.size() >= 3) {
    d.escape = true;
    return;
  }
  AddBodyByte(d, byte);
}

std::string Printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace tncsim
