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
  if (platform.screen != nullptr) platform.screen->Render(maxTicks != 0);
  // The sources that can end this wait, and those serviced in every wait (they only move
  // their bytes).
  std::vector<const WaitSource*> chosen;
  for (const WaitSource* s : platform.waitSources) {
    if ((s->kind & kinds) || s->serviceInEveryWait) chosen.push_back(s);
  }
  return platform.clock->Wait(maxTicks, chosen, kinds) & kinds;
}

void WaitTicks(Platform& platform, std::int64_t n) {
  WaitForEvent(platform, n, 0);
}

}  // namespace vh
