// The orderly way out: the TNC is taken back to its command mode (monitoring off, the end
// command file, the quit frame, a reset), its output drained until its "cmd:" prompt, the
// port closed, a changed configuration offered for saving and the screen left plain.
#pragma once

namespace vh {

struct Host;

enum class ExitMode {
  kAsk,        // the operator's exit: asks while connected and offers to save
  kSignalled,  // SIGHUP or SIGTERM: no questions, nothing saved, the drain capped at ~5 s
};

inline constexpr int kDrainWaitTicks = 18;
inline constexpr int kDrainReadBytes = 512;
inline constexpr double kSignalledDrainSeconds = 5;

// Returns false when the operator chose to stay ("Don't Exit"): the exit request is cleared
// and the main loop goes on. Otherwise the sequence runs to its end and returns true.
bool ExitSequence(Host& host, ExitMode mode);

// Whether a Channel is connecting or connected, or the HF link is up.
bool AnyConnection(const Host& host);

// The last steps, also for a refused configuration: the screen back to 25 plain rows.
void EndScreen(Host& host);

}  // namespace vh
