#include "tests/support/virtual_clock.h"

#include <time.h>

#include <algorithm>

namespace vh::test {

VirtualClock::VirtualClock(PcDateTime startUtc, int localOffsetSeconds)
    : localOffset_(localOffsetSeconds) {
  tm parts{};
  parts.tm_year = startUtc.year - 1900;
  parts.tm_mon = startUtc.month - 1;
  parts.tm_mday = startUtc.day;
  parts.tm_hour = startUtc.hour;
  parts.tm_min = startUtc.minute;
  parts.tm_sec = startUtc.second;
  startEpoch_ = static_cast<std::int64_t>(timegm(&parts));
}

void VirtualClock::AddParticipant(ClockParticipant* p) {
  entries_.push_back({p, false});
}

void VirtualClock::RemoveParticipant(ClockParticipant* p) {
  std::erase_if(entries_, [p](const Entry& e) { return e.participant == p; });
}

std::int64_t VirtualClock::Ticks() {
  return MicrosToTicks(now_);
}

PcDateTime VirtualClock::Now(bool local) {
  time_t t = static_cast<time_t>(startEpoch_ + now_ / 1000000 + (local ? localOffset_ : 0));
  tm parts;
  gmtime_r(&t, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

void VirtualClock::AdvanceParticipants() {
  // Index loop: a participant may add or remove participants while it runs.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].busy) continue;
    ClockParticipant* p = entries_[i].participant;
    entries_[i].busy = true;
    p->AdvanceTo(now_);
    for (Entry& e : entries_) {
      if (e.participant == p) e.busy = false;
    }
  }
}

std::optional<std::int64_t> VirtualClock::EarliestDeadline() {
  std::optional<std::int64_t> earliest;
  for (const Entry& e : entries_) {
    if (e.busy) continue;
    if (std::optional<std::int64_t> d = e.participant->NextDeadline()) {
      if (!earliest || *d < *earliest) earliest = d;
    }
  }
  return earliest;
}

unsigned VirtualClock::Wait(std::int64_t maxTicks, const std::vector<const WaitSource*>& sources,
                            unsigned endKinds) {
  const std::optional<std::int64_t> end =
      maxTicks < 0 ? std::nullopt : std::optional<std::int64_t>(now_ + TicksToMicros(maxTicks));
  AdvanceParticipants();
  for (;;) {
    if (unsigned kinds = ReadyKinds(sources) & endKinds) return kinds;
    if (end && now_ >= *end) return 0;
    std::optional<std::int64_t> next = EarliestDeadline();
    if (end && (!next || *end < *next)) next = end;
    if (!next) {
      bool forKey = (endKinds & kWakeKey) &&
                    std::any_of(sources.begin(), sources.end(),
                                [](const WaitSource* s) { return (s->kind & kWakeKey) != 0; });
      if (forKey) throw ScriptExhausted{};
      throw Stalled{};
    }
    // Time always moves on, so a participant that keeps reporting a past deadline cannot hold
    // the clock still.
    now_ = std::max(*next, now_ + 1);
    AdvanceParticipants();
  }
}

void VirtualClock::AdvanceBy(std::int64_t micros) {
  const std::int64_t end = now_ + micros;
  for (;;) {
    AdvanceParticipants();
    std::optional<std::int64_t> next = EarliestDeadline();
    if (!next || *next >= end) break;
    now_ = std::max(*next, now_ + 1);
  }
  now_ = end;
  AdvanceParticipants();
}

}  // namespace vh::test
