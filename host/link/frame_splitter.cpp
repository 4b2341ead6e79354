#include "host/link/frame_splitter.h"

#include <algorithm>
#include <cstring>

#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/process_frame.h"

namespace vh {

namespace {

constexpr std::size_t kCompactAfter = 4096;

std::size_t FindFend(std::string_view v, std::size_t from) {
  if (from >= v.size()) return std::string_view::npos;
  const void* hit = std::memchr(v.data() + from, kFend, v.size() - from);
  return hit == nullptr ? std::string_view::npos : static_cast<const char*>(hit) - v.data();
}

// The first FEND not consumed yet, as an index into the text; the bytes already known to hold
// none are skipped, so a long frame arriving in small reads is not searched over and over.
std::size_t FirstFend(const FrameSplitterState& s) {
  return FindFend(s.text, std::max(s.start, s.clean));
}

void Discard(FrameSplitterState& s) {
  s.text.clear();
  s.start = 0;
  s.clean = 0;
}

}  // namespace

void AppendReceived(FrameSplitterState& s, std::string_view bytes) {
  if (s.start == s.text.size()) {
    Discard(s);
  } else if (s.start > kCompactAfter && s.start > s.text.size() / 2) {
    s.text.erase(0, s.start);
    s.clean = s.clean > s.start ? s.clean - s.start : 0;
    s.start = 0;
  }
  s.text.append(bytes);
}

std::string_view ReceiveText(const FrameSplitterState& s) {
  return std::string_view(s.text).substr(s.start);
}

SplitResult SplitStep(FrameSplitterState& s, std::string_view& frame) {
  const std::size_t size = s.text.size() - s.start;
  if (size <= 2 && !s.inFrame) return SplitResult::Idle;
  const std::size_t i = FirstFend(s);

  if (!s.inFrame) {
    if (i == std::string::npos) {
      // Everything before the first FEND is thrown away when that FEND comes; doing it now
      // keeps line noise from piling up.
      Discard(s);
      return SplitResult::Progress;
    }
    const std::size_t j = FindFend(s.text, i + 1);
    // Two FENDs in a row: the first goes, the second may open the next frame.
    if (j != i + 1) s.inFrame = true;
    s.start = i + 1;
    return SplitResult::Progress;
  }

  if (i == std::string::npos) {
    if (size <= kMaxFrameBytes) {
      s.clean = s.text.size();
      return SplitResult::Idle;
    }
    // Too long to be a frame: drop it and wait for the next FEND.
    Discard(s);
    s.inFrame = false;
    ++s.framesDropped;
    return SplitResult::Progress;
  }
  const std::size_t length = i - s.start;
  const std::size_t first = s.start;
  s.start = i + 1;
  if (length == 0) return SplitResult::Progress;  // an empty frame; this FEND opens the next one
  s.inFrame = false;
  if (length > kMaxFrameBytes) {
    ++s.framesDropped;
    return SplitResult::Progress;
  }
  frame = std::string_view(s.text).substr(first, length);
  return SplitResult::Frame;
}

bool FrameSplitterHasCompleteFrame(const FrameSplitterState& s) {
  const std::size_t i = FirstFend(s);
  if (i == std::string::npos) return false;
  if (s.inFrame) return true;
  return s.text.size() - s.start > 2 && FindFend(s.text, i + 1) != std::string::npos;
}

bool FrameSplitter(Host& host) {
  std::string_view frame;
  const SplitResult r = SplitStep(host.splitter, frame);
  // A copy: what the frame sets off may read the port and move the receive text.
  if (r == SplitResult::Frame) ProcessFrame(host, std::string(frame));
  return r != SplitResult::Idle;
}

}  // namespace vh
