#include "tests/support/scripted_input.h"

namespace vh::test {

namespace {

// The first moment at which the clock reads `tick` ticks.
std::int64_t TickStart(std::int64_t tick) {
  return (tick * 5000000 + 90) / 91;
}

}  // namespace

ScriptedInput::ScriptedInput() {
  source_.kind = kWakeKey;
  source_.ready = [this] { return HeadDue(); };
}

void ScriptedInput::Key(int code, bool shift) {
  script_.push_back({KeyEvent(code, shift), {}});
}

void ScriptedInput::Text(std::string_view bytes) {
  for (unsigned char b : bytes)
    Key(b);
}

void ScriptedInput::Click(int button, int row, int col) {
  script_.push_back({MouseEvent(button, row, col), {}});
}

void ScriptedInput::KeyAt(std::int64_t tick, int code) {
  script_.push_back({KeyEvent(code), TickStart(tick)});
}

void ScriptedInput::ClickAt(std::int64_t tick, int button, int row, int col) {
  script_.push_back({MouseEvent(button, row, col), TickStart(tick)});
}

bool ScriptedInput::HeadDue() const {
  return !script_.empty() && (!script_.front().atMicros || *script_.front().atMicros <= now_);
}

std::optional<InputEvent> ScriptedInput::Read() {
  if (!HeadDue()) return std::nullopt;
  InputEvent e = script_.front().event;
  script_.pop_front();
  return e;
}

std::optional<std::int64_t> ScriptedInput::NextDeadline() {
  if (script_.empty() || !script_.front().atMicros) return std::nullopt;
  if (*script_.front().atMicros <= now_) return std::nullopt;
  return script_.front().atMicros;
}

}  // namespace vh::test
