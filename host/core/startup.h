// The program from start to end: the start-up steps in their order (configuration, quick
// connects, Channel tables, the start-up pause, the port, the screen, the TNC, the menu bar,
// the maximum users and the start command file), the main loop and the exit sequence, with
// the handlers for termination signals and unexpected errors around them.
#pragma once

#include <string>

namespace vh {

struct Host;

inline constexpr int kStartupPauseTicks = 300;
// An unexpected error is a failed run, and says so to whatever started the program.
inline constexpr int kUnexpectedErrorExit = 1;
inline constexpr const char* kStartupHint =
    "Starting...  Press any key to start now, D to start with the debug trace.";

// How a run ended: the exit code and a text to print once the terminal is given back.
struct RunOutcome {
  int code = 0;
  std::string text;
};

// Runs the whole program on a Host whose platform and configuration name are set.
// ProgramExit (the fatal serial and screen errors) passes through to the caller.
RunOutcome RunHost(Host& host);

// Start-up step 5: reads and checks the configuration; false (after its message box) when it
// is missing or of another version.
bool LoadHostConfig(Host& host);

// Start-up step 8: up to 300 ticks for a key; "D" turns the debug trace on.
void StartupPause(Host& host);

// Start-up step 10, for machines that need it: waits for Enter.
void Bios8088Pause(Host& host);

}  // namespace vh
