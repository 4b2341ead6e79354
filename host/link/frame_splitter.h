// The receive side's first stage: cuts the bytes read from the port into frames, one step per
// main-loop pass, so that a burst of frames is worked off over several passes with the keyboard
// served in between. A step either opens a frame at a FEND, or closes one at the next FEND and
// hands its bytes over, so a frame costs two steps.
//
// The receive text is bounded: a frame longer than kMaxFrameBytes is dropped, and the
// splitter picks up again at the next FEND. Bytes outside frames, and empty frames (doubled
// FENDs), are discarded without a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vh {

struct Host;

inline constexpr std::size_t kMaxFrameBytes = 64 * 1024;

struct FrameSplitterState {
  std::string text;       // bytes read but not consumed, from `start` on
  std::size_t start = 0;  // consumed bytes are skipped, not erased, until it pays to compact
  std::size_t clean = 0;  // text[start, clean) is known to hold no FEND: not searched again
  bool inFrame = false;   // the FEND that opens a frame has been consumed
  std::uint64_t framesDropped = 0;  // frames dropped for their length
};

enum class SplitResult {
  Idle,      // nothing to do until more bytes arrive
  Progress,  // bytes consumed, no frame yet
  Frame,     // a frame is complete
};

// Adds bytes read from the port to the receive text.
void AppendReceived(FrameSplitterState& s, std::string_view bytes);
// The bytes not consumed yet.
std::string_view ReceiveText(const FrameSplitterState& s);

// One step. On Frame, `frame` is the bytes between the FENDs, valid until the next call.
SplitResult SplitStep(FrameSplitterState& s, std::string_view& frame);

// True while the receive text holds a frame that further steps will complete without more
// input; the main loop then leaves the port unread, so a burst of small frames fills the ring
// (and trips the flow control) instead of growing the receive text.
bool FrameSplitterHasCompleteFrame(const FrameSplitterState& s);

// The main loop's step: SplitStep on the Host's splitter, a completed frame going straight to
// ProcessFrame. Returns whether anything was consumed.
bool FrameSplitter(Host& host);

}  // namespace vh
