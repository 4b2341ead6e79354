#include <algorithm>

#include "platform/platform.h"
#include "platform/screen/screen.h"

namespace vh {

void RegisterWaitSource(Platform& platform, const WaitSource* source) {
  auto& s = platform.waitSources;
  if (std::find(s.begin(), s.end(), source) == s.end()) s.push_back(source);
}

void UnregisterWaitSource(Platform& platform, const WaitSource* source) {
  auto& s = platform.waitSources;
  s.erase(std::remove(s.begin(), s.end(), source), s.end());
}

unsigned WaitForEvent(Platform& platform, std::int64_t maxTicks, unsigned kinds) {
  return WaitForEventLeaving(platform, maxTicks, kinds, 0);
}

unsigned WaitForEventLeaving(Platform& platform, std::int64_t maxTicks, unsigned kinds,
                             unsigned unserviced, bool draw) {
  if (draw && platform.screen != nullptr) platform.screen->Render(maxTicks != 0);
  // The sources that can end this wait, and those serviced in every wait (they only move
  // their bytes).
  std::vector<const WaitSource*> chosen;
  std::vector<const WaitSource*> left;
  chosen.reserve(platform.waitSources.size());
  for (const WaitSource* s : platform.waitSources) {
    if (s->kind & kinds) {
      chosen.push_back(s);
    } else if (s->serviceInEveryWait) {
      (s->kind & unserviced ? left : chosen).push_back(s);
    }
  }
  ReadyKinds(left);
  const unsigned woke = platform.clock->Wait(maxTicks, chosen, kinds) & kinds;
  ReadyKinds(left);
  return woke;
}

void WaitTicks(Platform& platform, std::int64_t n) {
  WaitForEvent(platform, n, 0);
}

}  // namespace vh
