// One TNC command outstanding at a time. The TNC answers every command frame with one "C"
// frame and says nothing of which command it answers, so a command of the AGW server (a
// client's connect, the UNPROTO steps of its unproto frames, its STATUS) is sent only while
// no command of the terminal's is unanswered, and while it is out the gate is closed: every
// frame the terminal sends meanwhile (commands, data, uploads) waits here in order and goes
// out as the answer arrives, so the terminal's own sequences (a command, then the data it
// prepares) keep their order.
//
// The terminal's commands are counted as they go out and as answers come; a count that no
// answer has lowered for kCommandOwedTicks is forgotten (a command the TNC never answered
// must not stop the server for good).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace vh {

struct Host;

inline constexpr std::int64_t kCommandOwedTicks = 55;  // about three seconds

struct CommandGate {
  bool closed = false;              // the server has a command out
  std::deque<std::string> held;     // the terminal's frames meanwhile, oldest first
  long terminalOwed = 0;            // the terminal's commands not answered yet
  std::int64_t terminalSentAt = 0;  // Clock::Ticks() of the last of them
};

// Called with every frame the terminal writes: true when the gate is closed and the frame now
// waits in it; otherwise the frame goes out and a command frame is counted.
bool HoldAtGate(Host& host, std::string_view frame);
void CloseCommandGate(Host& host);
// Opens the gate and sends what waited in it, in order.
void OpenCommandGate(Host& host);
// A command answer the server did not take: one of the terminal's commands is answered.
void TerminalCommandAnswered(Host& host);
// Whether a command of the terminal's is still unanswered (and not yet forgotten).
bool TerminalCommandOwed(Host& host);

}  // namespace vh
