// The set-up program's one pass: backdrop, welcome, the configuration read, the questions in
// their fixed order (each shows the current value and stores its answer into the record at
// once), the save and the closing notice. Nothing is written before the save, so a set-up
// ended early leaves an existing file as it was.
#pragma once

#include <string>

#include "config/config.h"
#include "platform/platform.h"

namespace vh {

// The set-up's own version text, which the welcome box and the closing notice name.
std::string SetupVersion();

struct Setup {
  std::string configName;  // the file read at the start and offered for the save
  Config config{};         // the record the questions work on
  bool saved = false;      // the save wrote the file
};

// How the program ends: its exit status and a line for standard output once the terminal is
// restored (empty for none).
struct SetupOutcome {
  int code = 0;
  std::string text;
};

// Runs the whole set-up on the platform (screen, input, clock and files are needed).
SetupOutcome RunSetup(Platform& platform, Setup& setup);

// The questions from the time settings (step 3) to the 8088 fix (step 28), without the welcome,
// the read and the save. Typed answers and lists start from cfg; so do the boxes when `loaded`
// (cfg is a record read from the file), while a new record's boxes start on their first
// answer. Throws SetupEnded when the operator leaves with Escape.
void AskQuestions(Platform& platform, Config& cfg, bool loaded);

}  // namespace vh
