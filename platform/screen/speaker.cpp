#include "platform/screen/speaker.h"

#include <curses.h>
#include <time.h>

#include "platform/platform.h"
#include "platform/screen/terminal.h"

namespace vh {

namespace {

std::int64_t NowMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::vector<Tone> Steps(int from, int step, int count) {
  std::vector<Tone> tones;
  for (int i = 0; i < count; ++i)
    tones.push_back({from + i * step, 1});
  return tones;
}

}  // namespace

std::vector<Tone> TonePattern(int n) {
  switch (n) {
    case 1:
      return {{100, 5}};
    case 2:
      return {{200, 5}};
    case 3:
      return {{400, 5}};
    case 4:
      return {{800, 5}};
    case 5:
      return {{1600, 5}};
    case 6:
      return {{659, 1}, {523, 1}, {659, 1}, {523, 1}};
    case 7:
      return Steps(300, 50, 10);
    case 8:
      return Steps(1000, 100, 8);
    case 9:
      return {{200, 1}, {400, 1}, {800, 1}, {1600, 1}, {3200, 1}, {6400, 1}};
    case 10:
      return {{220, 1}, {330, 1}, {440, 1}, {660, 1}, {880, 1}, {1319, 1}, {1760, 1}};
    default:
      return {};
  }
}

std::vector<Tone> TwoToneBell() {
  return {{880, 1}, {660, 1}};
}

void PlayTone(Platform& platform, int n) {
  std::vector<Tone> tones = TonePattern(n);
  if (tones.empty() || platform.speaker == nullptr) return;
  platform.speaker->Play(tones);
}

void SoundBell(Platform& platform, int bellMode) {
  if (platform.speaker == nullptr) return;
  if (bellMode == kBellBeep) platform.speaker->Beep();
  if (bellMode == kBellTwoTone) platform.speaker->Play(TwoToneBell());
}

bool TerminalSpeaker::Ring(std::int64_t busyMicros) {
  const std::int64_t now = NowMicros();
  if (now < busyUntil_ || !session_.active) return false;
  busyUntil_ = now + busyMicros;
  beep();
  return true;
}

void TerminalSpeaker::Beep() {
  Ring(TicksToMicros(2));
}

void TerminalSpeaker::Play(const std::vector<Tone>& tones) {
  std::int64_t ticks = 1;  // the tick of silence before the tones
  for (const Tone& t : tones)
    ticks += t.ticks;
  Ring(TicksToMicros(ticks));
}

}  // namespace vh
