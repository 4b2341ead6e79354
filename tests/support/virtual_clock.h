// A clock for tests in virtual time. A wait does not sleep: it jumps straight to the earliest of
// its own end and the next deadline of any participant (a simulated TNC, the scripted keyboard,
// another station), advances every participant to that moment, and returns as soon as a source
// it waits on is ready. A wait that nothing could ever end throws instead of hanging the test.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sys/clock.h"

namespace vh::test {

// Thrown by a wait for a key when no key is due and nothing else could ever end the wait.
struct ScriptExhausted {};
// Thrown by any other wait that has no end, no source ready and no deadline left.
struct Stalled {};

class ClockParticipant {
 public:
  virtual ~ClockParticipant() = default;
  // The earliest moment at which it has something to do, or nullopt when nothing is pending.
  virtual std::optional<std::int64_t> NextDeadline() = 0;
  // Acts on everything due up to nowMicros.
  virtual void AdvanceTo(std::int64_t nowMicros) = 0;
};

class VirtualClock : public Clock {
 public:
  // The wall clock starts at this UTC time; local time is UTC plus localOffsetSeconds.
  explicit VirtualClock(PcDateTime startUtc = {2026, 1, 1, 12, 0, 0}, int localOffsetSeconds = 0);

  void AddParticipant(ClockParticipant* p);
  void RemoveParticipant(ClockParticipant* p);

  std::int64_t Ticks() override;
  std::int64_t Micros() override { return now_; }
  PcDateTime Now(bool local) override;
  unsigned Wait(std::int64_t maxTicks, const std::vector<const WaitSource*>& sources,
                unsigned endKinds = ~0u) override;

  // Lets virtual time pass, advancing the participants, with no source to end it early.
  void AdvanceBy(std::int64_t micros);

 private:
  struct Entry {
    ClockParticipant* participant;
    bool busy;  // inside its own AdvanceTo: a nested wait must not advance it again
  };

  void AdvanceParticipants();
  std::optional<std::int64_t> EarliestDeadline();

  std::int64_t now_ = 0;
  std::int64_t startEpoch_;
  int localOffset_;
  std::vector<Entry> entries_;
};

}  // namespace vh::test
