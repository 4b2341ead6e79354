// A speaker that writes down what it was asked to play.
#pragma once

#include <vector>

#include "platform/screen/speaker.h"

namespace vh::test {

class RecordingSpeaker : public Speaker {
 public:
  void Beep() override { ++beeps; }
  void Play(const std::vector<Tone>& tones) override { played.push_back(tones); }

  int beeps = 0;
  std::vector<std::vector<Tone>> played;
};

}  // namespace vh::test
