// Sounds: the tone patterns of the program, the bell modes, and the speaker they play on. A
// speaker never blocks; on a terminal a pattern sounds as one terminal bell.
#pragma once

#include <cstdint>
#include <vector>

namespace vh {

struct Platform;

struct Tone {
  int hz = 0;
  int ticks = 0;  // duration in clock ticks (1/18.2 s)
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // The normal beep.
  virtual void Beep() = 0;
  // A sequence of tones, started at once; the call returns immediately.
  virtual void Play(const std::vector<Tone>& tones) = 0;
};

// Bell modes: what the BEL byte does in a window.
enum BellMode : int { kBellBeep = 1, kBellTwoTone = 2, kBellSilent = 3 };

// The tones of pattern n (1-10); empty for any other n. The tick of silence that starts
// every pattern is not a tone.
std::vector<Tone> TonePattern(int n);

// The two tones of bell mode 2.
std::vector<Tone> TwoToneBell();

// Plays pattern n on the platform's speaker; nothing for an unknown n or without a speaker.
void PlayTone(Platform& platform, int n);

// Sounds the bell the way the mode says; silent stays silent.
void SoundBell(Platform& platform, int bellMode);

// The terminal's speaker: the bell of the terminal the session runs on. A pattern rings once;
// a sound asked for while an earlier pattern would still be playing is dropped, so a burst of
// received data does not turn into a burst of bells.
struct TerminalSession;

class TerminalSpeaker : public Speaker {
 public:
  explicit TerminalSpeaker(TerminalSession& session) : session_(session) {}
  void Beep() override;
  void Play(const std::vector<Tone>& tones) override;

 private:
  bool Ring(std::int64_t busyMicros);
  TerminalSession& session_;
  std::int64_t busyUntil_ = 0;
};

}  // namespace vh
