// The debug trace: with it on (the "D" key in the start-up pause), every frame sent is shown
// on screen row 3 and every frame or answer received on row 6, each followed by a short pause
// so that a person can read along:
//
//   row 3  col 1 "VH Sent ===>"  col 13 the frame, then "<========"   pause 6 ticks
//   row 6  col 1 "TNC Sent ==>"  col 13 the text,  then "<========"   pause 4 ticks
//
// in black on light grey (112). The bytes are shown as glyphs, FENDs included.
#pragma once

#include <string_view>

namespace vh {

struct Host;

struct TraceState {
  bool on = false;
};

void TraceSent(Host& host, std::string_view frame);
void TraceReceived(Host& host, std::string_view text);

}  // namespace vh
