// The keyboard and mouse as the program sees them: a queue of events, each a key code (see
// keys.h) or a mouse press with the cell under the pointer, read without waiting. Waits for
// input go through WaitForEvent with the input's wait source registered on the platform.
#pragma once

#include <optional>

#include "platform/platform.h"
#include "platform/sys/clock.h"

namespace vh {

enum class InputKind { kKey, kMouse, kResize };

inline constexpr int kMouseLeft = 1;
inline constexpr int kMouseRight = 2;

struct InputEvent {
  InputKind kind = InputKind::kKey;
  int key = 0;         // kKey: the key code
  bool shift = false;  // kKey: Shift was held (for keys whose code does not say so)
  int button = 0;      // kMouse: kMouseLeft or kMouseRight
  int row = 0;         // kMouse: the cell under the pointer, 1-based
  int col = 0;
};

class Input {
 public:
  virtual ~Input() = default;
  // The next event, or nothing when none is waiting. Never blocks.
  virtual std::optional<InputEvent> Read() = 0;
  // Of kind kWakeKey; ready whenever Read would return an event.
  virtual const WaitSource& Source() = 0;
  // Whether a mouse can be used at all.
  virtual bool MousePresent() = 0;
};

// Makes `input` the platform's keyboard and registers its wait source.
inline void DetachInput(Platform& platform) {
  if (platform.input != nullptr) UnregisterWaitSource(platform, &platform.input->Source());
  platform.input = nullptr;
}
inline void AttachInput(Platform& platform, Input& input) {
  DetachInput(platform);
  platform.input = &input;
  RegisterWaitSource(platform, &input.Source());
}

inline InputEvent KeyEvent(int code, bool shift = false) {
  return InputEvent{InputKind::kKey, code, shift, 0, 0, 0};
}
inline InputEvent MouseEvent(int button, int row, int col) {
  return InputEvent{InputKind::kMouse, 0, false, button, row, col};
}

}  // namespace vh
