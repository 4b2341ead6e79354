// The platform a program runs on: pointers to the small interfaces behind which every OS
// service sits, and the sources registered for waits. main() builds the Linux set; tests
// build fakes. An interface a program does not use stays null.
#pragma once

#include <string>
#include <vector>

#include "platform/sys/clock.h"
#include "platform/sys/files.h"

namespace vh {

class SerialDevice;
class Screen;
class Input;
class Printer;
class Speaker;
class Shell;
class Memory;

struct Platform {
  Clock* clock = nullptr;
  Files* files = nullptr;
  SerialDevice* serial = nullptr;
  Screen* screen = nullptr;
  Input* input = nullptr;
  Printer* printer = nullptr;
  Speaker* speaker = nullptr;
  Shell* shell = nullptr;
  Memory* memory = nullptr;

  // Sources that can end a wait, registered by the layers that own them (keyboard, serial
  // port, signals). A source must stay alive while it is registered.
  std::vector<const WaitSource*> waitSources;
};

// Ends the program from deep inside: thrown only for the fatal serial write and screen errors,
// caught in main(), which restores the terminal, prints `text` and returns `code`.
struct ProgramExit {
  int code = 255;
  std::string text;
};

// Adds a source for waits; the owner removes it before the source goes away.
void RegisterWaitSource(Platform& platform, const WaitSource* source);
void UnregisterWaitSource(Platform& platform, const WaitSource* source);

// The one way to wait: until maxTicks ticks have passed (without limit when negative) or a
// registered source of one of `kinds` is ready. Returns the kinds found ready, 0 on time-out.
// The screen is rendered first: forced for a wait that can block, at most ~50 times a second
// for a poll (maxTicks 0), so what was drawn is on show while the program waits.
unsigned WaitForEvent(Platform& platform, std::int64_t maxTicks, unsigned kinds);
// The same, but the sources of `unserviced` (not among `kinds`) are left alone while it waits,
// even those serviced in every other wait; they are serviced once as the wait begins and once
// as it ends. For a short wait that lets input gather in the kernel. Without `draw` the screen
// is not rendered first: for a caller that draws at its own pace, whose next drawing wait shows
// everything.
unsigned WaitForEventLeaving(Platform& platform, std::int64_t maxTicks, unsigned kinds,
                             unsigned unserviced, bool draw = true);

// Waits n ticks, ended by nothing but time.
void WaitTicks(Platform& platform, std::int64_t n);

}  // namespace vh
