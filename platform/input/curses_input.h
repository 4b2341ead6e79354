// The keyboard and mouse of the terminal session, read through ncurses: wget_wch results go
// through the key decoder, mouse presses through getmouse, a resize sets the session's flag
// so the renderer redraws. Everything ncurses has buffered is moved into the queue whenever
// the wait source is asked, so a poll of stdin never misses keys that already arrived. A read
// right after a drain that found nothing does not ask the terminal again (see Read).
#pragma once

#include <cstdint>
#include <deque>

#include "platform/input/input.h"
#include "platform/input/key_decode.h"
#include "platform/screen/terminal.h"

namespace vh {

class CursesInput : public Input {
 public:
  // The session must be open: the extra sequences are taught to its ncurses.
  explicit CursesInput(TerminalSession& session);

  std::optional<InputEvent> Read() override;
  const WaitSource& Source() override { return source_; }
  bool MousePresent() override;

 private:
  void Drain();

  TerminalSession& session_;
  KeyDecoder decoder_;
  std::deque<InputEvent> queue_;
  WaitSource source_;
  std::int64_t lastEmptyDrainMicros_ = INT64_MIN / 2;  // when a drain last found nothing
};

}  // namespace vh
