// Scripted keyboard and mouse for tests in virtual time. Events are taken in the order they
// were added; an untimed event is there for the next wait for a key, a timed one from its tick
// on. As a participant of the virtual clock it makes a wait for a key jump to the next timed
// event, and leaves the clock nothing to wait for once the script is used up, so a dialog
// that waits for a key nobody will press ends the test with ScriptExhausted.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/input/input.h"
#include "tests/support/virtual_clock.h"

namespace vh::test {

class ScriptedInput : public Input, public ClockParticipant {
 public:
  ScriptedInput();

  // Untimed: taken by the next read.
  void Key(int code, bool shift = false);
  void Text(std::string_view bytes);  // one key per byte
  void Click(int button, int row, int col);
  // Timed: readable from tick `tick` on.
  void KeyAt(std::int64_t tick, int code);
  void ClickAt(std::int64_t tick, int button, int row, int col);

  std::optional<InputEvent> Read() override;
  const WaitSource& Source() override { return source_; }
  bool MousePresent() override { return true; }

  std::optional<std::int64_t> NextDeadline() override;
  void AdvanceTo(std::int64_t nowMicros) override { now_ = nowMicros; }

  std::size_t Left() const { return script_.size(); }
  void Clear() { script_.clear(); }  // every event not yet taken is dropped

 private:
  struct Entry {
    InputEvent event;
    std::optional<std::int64_t> atMicros;
  };
  bool HeadDue() const;

  std::deque<Entry> script_;
  std::int64_t now_ = 0;
  WaitSource source_;
};

}  // namespace vh::test
