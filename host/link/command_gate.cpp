/*
 * Counts the terminal's command frames and queues its frames while the gate is closed. The state
 * is all in host.gate: HoldAtGate raises the count, TerminalCommandAnswered and the timeout in
 * TerminalCommandOwed lower it, and OpenCommandGate drains the queue.
 */
#include "host/link/command_gate.h"

#include "host/core/host.h"
#include "host/link/frames.h"

namespace vh {

namespace {

bool IsCommandFrame(std::string_view frame) {
  return frame.size() >= 5 && frame[0] == kFend && frame[1] == 'C';
}

}  // namespace

bool HoldAtGate(Host& host, std::string_view frame) {
  CommandGate& g = host.gate;
  if (g.closed) {
    g.held.emplace_back(frame);
    return true;
  }
  if (IsCommandFrame(frame)) {
    ++g.terminalOwed;
    g.terminalSentAt = host.platform.clock->Ticks();
  }
  return false;
}

void CloseCommandGate(Host& host) {
  host.gate.closed = true;
}

void OpenCommandGate(Host& host) {
  CommandGate& g = host.gate;
  g.closed = false;
  // Tests closed on each round, so the remaining frames stay queued in order if a send closes the
  // gate again.
  while (!g.held.empty() && !g.closed) {
    const std::string frame = std::move(g.held.front());
    g.held.pop_front();
    SendFrame(host, frame);
  }
}

void TerminalCommandAnswered(Host& host) {
  if (host.gate.terminalOwed > 0) --host.gate.terminalOwed;
}

bool TerminalCommandOwed(Host& host) {
  CommandGate& g = host.gate;
  if (g.terminalOwed > 0 && host.platform.clock->Ticks() - g.terminalSentAt >= kCommandOwedTicks) {
    g.terminalOwed = 0;
  }
  return g.terminalOwed > 0;
}

}  // namespace vh
