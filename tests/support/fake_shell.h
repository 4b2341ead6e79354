// A command interpreter for tests in virtual time: it "runs" for a set time on the virtual
// clock (as a participant, so a wait for its end jumps there), records what the program showed
// and handed it, and lets a test look at the program's state while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/shell.h"
#include "tests/support/virtual_clock.h"

namespace vh::test {

class FakeShell : public Shell, public ClockParticipant {
 public:
  explicit FakeShell(VirtualClock& clock) : clock_(clock) {
    source_.kind = kWakeSignal;
    source_.ready = [this] { return Ended(); };
    clock_.AddParticipant(this);
  }
  ~FakeShell() override { clock_.RemoveParticipant(this); }
  FakeShell(const FakeShell&) = delete;
  FakeShell& operator=(const FakeShell&) = delete;

  // Settings.
  std::string failStart;               // when set, Start fails with this text
  std::int64_t runMicros = 2'000'000;  // how long the interpreter runs
  std::function<void()> whileRunning;  // called once it has started

  // What the program did.
  int starts = 0;
  int finishes = 0;
  int endedBeforeFinish = 0;  // Finish calls that came after the end, as they must
  std::vector<std::string> banner;

  bool Start(const std::vector<std::string>& lines, std::string& error) override {
    ++starts;
    banner = lines;
    if (!failStart.empty()) {
      error = failStart;
      return false;
    }
    running_ = true;
    end_ = clock_.Micros() + runMicros;
    if (whileRunning) whileRunning();
    return true;
  }
  const WaitSource& Source() override { return source_; }
  bool Ended() override { return !running_ || now_ >= end_; }
  void Finish() override {
    ++finishes;
    if (Ended()) ++endedBeforeFinish;
    running_ = false;
  }

  std::optional<std::int64_t> NextDeadline() override {
    if (!running_ || now_ >= end_) return std::nullopt;
    return end_;
  }
  void AdvanceTo(std::int64_t nowMicros) override { now_ = nowMicros; }

 private:
  VirtualClock& clock_;
  WaitSource source_;
  bool running_ = false;
  std::int64_t end_ = 0;
  std::int64_t now_ = 0;
};

}  // namespace vh::test
