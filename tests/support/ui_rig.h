// A platform made of fakes for screen, keyboard, speaker and clock, wired together: what a
// test of anything that draws or waits for keys needs.
#pragma once

#include "platform/platform.h"
#include "tests/support/memory_screen.h"
#include "tests/support/recording_speaker.h"
#include "tests/support/scripted_input.h"
#include "tests/support/virtual_clock.h"

namespace vh::test {

struct UiRig {
  VirtualClock clock;
  MemoryScreen screen;
  ScriptedInput input;
  RecordingSpeaker speaker;
  Platform platform;

  UiRig() {
    platform.clock = &clock;
    platform.screen = &screen;
    platform.speaker = &speaker;
    clock.AddParticipant(&input);
    AttachInput(platform, input);
  }
  ~UiRig() {
    DetachInput(platform);
    clock.RemoveParticipant(&input);
  }
  UiRig(const UiRig&) = delete;
  UiRig& operator=(const UiRig&) = delete;

  std::string Row(int row, int left = 1, int right = 80) const {
    return RowText(screen.grid, row, left, right);
  }
};

}  // namespace vh::test
