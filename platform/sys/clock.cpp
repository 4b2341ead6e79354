/*
 * Counts microseconds from the clock's construction, derives ticks from them by integer
 * arithmetic, and waits on poll. A wait alternates between asking the sources for input already
 * held in user space and polling their descriptors. The deadline is fixed once at the start, so
 * interrupted or fruitless rounds do not lengthen the wait.
 */
#include "platform/sys/clock.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

namespace vh {

std::int64_t MonotonicMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// 18.2 ticks a second is 91 ticks in 5 seconds, so integer arithmetic does. Ticks round up to
// microseconds, so that a wait of n ticks always reads as n ticks on the counter.
std::int64_t TicksToMicros(std::int64_t ticks) {
  // One tick gives 5000090 / 91 = 54946, and 54946 * 91 / 5000000 is 1 again; rounded down, 54945
  // would read as 0 ticks.
  return (ticks * 5000000 + 90) / 91;
}
std::int64_t MicrosToTicks(std::int64_t micros) {
  return micros * 91 / 5000000;
}

unsigned ReadyKinds(const std::vector<const WaitSource*>& sources) {
  unsigned kinds = 0;
  for (const WaitSource* s : sources) {
    if (s->ready && s->ready()) kinds |= s->kind;
  }
  return kinds;
}

double SecondsSince(Clock& clock, std::int64_t startMicros) {
  return static_cast<double>(clock.Micros() - startMicros) / 1e6;
}

LinuxClock::LinuxClock() : startMicros_(MonotonicMicros()) {}

std::int64_t LinuxClock::Micros() {
  return MonotonicMicros() - startMicros_;
}

std::int64_t LinuxClock::Ticks() {
  return MicrosToTicks(Micros());
}

PcDateTime LinuxClock::Now(bool local) {
  time_t t = time(nullptr);
  tm parts;
  if (local) {
    localtime_r(&t, &parts);
  } else {
    gmtime_r(&t, &parts);
  }
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

unsigned LinuxClock::Wait(std::int64_t maxTicks, const std::vector<const WaitSource*>& sources,
                          unsigned endKinds) {
  const std::int64_t end = maxTicks < 0 ? -1 : Micros() + TicksToMicros(maxTicks);
  std::vector<pollfd> fds;
  std::vector<const WaitSource*> polled;
  for (;;) {
    // Asked before each poll, because poll would sleep on input that has already left the
    // descriptor. After a timeout this also gives the sources a last chance before 0 is returned.
    if (unsigned kinds = ReadyKinds(sources) & endKinds) return kinds;
    int timeoutMs = -1;
    if (end >= 0) {
      std::int64_t left = end - Micros();
      if (left <= 0) return 0;
      // Rounded up: with 400 microseconds left, a timeout of 0 ms would make the loop spin until
      // the deadline.
      timeoutMs = static_cast<int>((left + 999) / 1000);
    }
    // Built afresh each round: servicing a source may change what it wants polled.
    fds.clear();
    polled.clear();
    for (const WaitSource* s : sources) {
      if (s->fd >= 0) {
        fds.push_back({s->fd, s->events, 0});
        polled.push_back(s);
      }
    }
    int n = poll(fds.data(), fds.size(), timeoutMs);
    if (n < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    unsigned kinds = 0;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      if (polled[i]->polledReady) polled[i]->polledReady();
      // A source that cannot end this wait still gets its ready() call, so its input is serviced
      // and the wait goes on.
      if (polled[i]->kind & endKinds) {
        kinds |= polled[i]->kind & endKinds;
      } else if (polled[i]->ready) {
        polled[i]->ready();
      }
    }
    if (kinds != 0) return kinds | (ReadyKinds(sources) & endKinds);
  }
}

}  // namespace vh
