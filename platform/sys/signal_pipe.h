// Signals turned into a wait source: the handler only writes the signal number into a
// self-pipe (the one piece of process-wide state the programs have), and the program reads it
// back in its own time, inside a wait, where it may restore the terminal or the TNC in order.
#pragma once

#include <initializer_list>

namespace vh {

// Creates the pipe (once per process) and routes each of `signals` into it. False when the pipe
// or a handler cannot be set up.
bool InstallSignalPipe(std::initializer_list<int> signals);

// What the handler does: records the signal in the pipe. Async-signal-safe; tests call it to
// stand in for a real signal.
void NoteSignal(int signal);

// The last signal number waiting in the pipe (the pipe is emptied), 0 when none.
int TakeSignal();

// The pipe's read end, for a wait source; -1 when there is no pipe.
int SignalPipeFd();

}  // namespace vh
