// Time: the 18.2 Hz tick counter every wait is counted in, a monotonic seconds clock for
// elapsed-time limits, the wall clock for the dates and times the operator sees, and the one
// blocking primitive, Clock::Wait, under every wait of the program. Tests replace the Linux
// clock with a virtual one that jumps from event to event.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vh {

inline constexpr double kTicksPerSecond = 18.2;

// Ticks as microseconds and back; a tick is about 54.9 ms. MicrosToTicks(TicksToMicros(n)) is n.
std::int64_t TicksToMicros(std::int64_t ticks);
std::int64_t MicrosToTicks(std::int64_t micros);

// A broken-down wall-clock time.
struct PcDateTime {
  int year = 0;    // four digits
  int month = 0;   // 1-12
  int day = 0;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-59
};

// What can end a wait besides time. A layer that owns an input registers its source; a wait
// names the kinds it may end on.
enum WakeKind : unsigned {
  kWakeKey = 1u << 0,
  kWakeSerialReadable = 1u << 1,
  kWakeSerialWritable = 1u << 2,
  kWakeSignal = 1u << 3,
  kWakeNetwork = 1u << 4,  // a server's sockets (the AGW clients)
};

struct WaitSource {
  unsigned kind = 0;
  // Polled for `events` (POLLIN, POLLOUT) by the Linux clock; -1 when there is nothing to poll.
  int fd = -1;
  short events = 0;
  // True when input is already waiting in user space (keys the terminal library has buffered,
  // bytes in a ring), so a poll of the descriptor would not see it.
  std::function<bool()> ready;
  // Serviced in every wait, also in waits it cannot end: the serial port keeps moving bytes
  // between its rings and the device while the program waits for time or keys.
  bool serviceInEveryWait = false;
  // Called when a poll found the descriptor ready, before ready(): a source that saves system
  // calls by not asking its device every time is told that there is something to ask for.
  std::function<void()> polledReady = nullptr;
};

// The kinds of the sources whose ready() says input is already waiting in user space. Every
// source's ready() is called, so each can service its input on the way.
unsigned ReadyKinds(const std::vector<const WaitSource*>& sources);

class Clock {
 public:
  virtual ~Clock() = default;
  // Ticks since an arbitrary start; never goes backwards.
  virtual std::int64_t Ticks() = 0;
  // Microseconds since the same start, for pacing finer than a tick.
  virtual std::int64_t Micros() = 0;
  // The wall clock as local time or as UTC.
  virtual PcDateTime Now(bool local) = 0;
  // Blocks until maxTicks ticks have passed (without limit when maxTicks < 0) or a source of
  // one of endKinds is ready; returns those kinds, 0 when the time ran out. The other sources
  // are only serviced: their ready() is called whenever they may have work (their descriptor
  // polled ready) and the wait goes on.
  virtual unsigned Wait(std::int64_t maxTicks, const std::vector<const WaitSource*>& sources,
                        unsigned endKinds = ~0u) = 0;
};

// CLOCK_MONOTONIC in microseconds, for the short timers of the Linux device layers.
std::int64_t MonotonicMicros();

// Seconds elapsed on the monotonic clock since a Micros() reading.
double SecondsSince(Clock& clock, std::int64_t startMicros);

// The real clock: CLOCK_MONOTONIC for ticks, the system's time zone for local time, poll(2)
// for waits.
class LinuxClock : public Clock {
 public:
  LinuxClock();
  std::int64_t Ticks() override;
  std::int64_t Micros() override;
  PcDateTime Now(bool local) override;
  unsigned Wait(std::int64_t maxTicks, const std::vector<const WaitSource*>& sources,
                unsigned endKinds = ~0u) override;

 private:
  std::int64_t startMicros_;
};

}  // namespace vh
