#include "config/config_limits.h"

#include <algorithm>

namespace vh {

namespace {

// Rows the layout always takes besides the three windows (menu bar, receive window minimum,
// separators, status and activity lines).
constexpr int kFixedRows = 7;

}  // namespace

int UsableMaxUsers1(const Config& cfg) {
  return std::clamp<int>(cfg.MaxUsers1, 0, kMaxUsersPerPort);
}

int UsableMaxUsers2(const Config& cfg) {
  if (cfg.TwoPorts == 0) return 0;
  return std::clamp<int>(cfg.MaxUsers2, 0, kMaxUsersPerPort);
}

int ConnectionChannelCount(const Config& cfg) {
  return std::min(UsableMaxUsers1(cfg) + UsableMaxUsers2(cfg), kMaxConnectionChannels);
}

int UsableScrollbackLines(const Config& cfg) {
  return std::clamp<int>(cfg.ScrollbackLines, kMinScrollbackLines, kMaxScrollbackLines);
}

int UsableScreenLines(const Config& cfg) {
  switch (cfg.ScreenLines) {
    case 43:
    case 50:
      return cfg.ScreenLines;
    default:
      return 25;
  }
}

WindowLines UsableWindowLines(const Config& cfg) {
  const int rows = UsableScreenLines(cfg);
  WindowLines w;
  w.transmit = std::max<int>(cfg.XmitWindowLines, 2);
  w.monitor = cfg.MonitorWindowLines < 2 ? 0 : cfg.MonitorWindowLines;
  w.hf = cfg.AllModes == 0 ? 0 : std::max<int>(cfg.HfWindowLines, 2);

  int excess = w.transmit + w.monitor + w.hf + kFixedRows - rows;
  if (excess > 0) {
    // Shrink the monitor window, dropping it when less than 2 rows would remain.
    int keep = w.monitor - excess;
    int taken = keep >= 2 ? excess : w.monitor;
    w.monitor -= taken;
    excess -= taken;
  }
  if (excess > 0 && w.hf > 0) {
    int taken = std::min(excess, w.hf - 2);
    w.hf -= taken;
    excess -= taken;
  }
  if (excess > 0) w.transmit = std::max(2, w.transmit - excess);
  return w;
}

}  // namespace vh
