// A Host on the fake terminal with its Channel tables sized: what the screen tests need. The
// colours are all different, so a test can tell which one a cell was drawn in.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/host.h"
#include "tests/support/ui_rig.h"

namespace vh::test {

// A configuration's clock settings: the PC clock on local time or UTC, the UTC offset, daylight
// saving, and the zone names EST and EDT.
inline Config WithClock(Config cfg, bool pcLocal, int utcOffset, bool daylight) {
  cfg.TimeFlags = pcLocal ? 1 : 0;
  cfg.UtcOffset = static_cast<std::int16_t>(utcOffset);
  cfg.DaylightSaving = daylight ? -1 : 0;
  SetFieldText(cfg.StandardZone, "EST");
  SetFieldText(cfg.DaylightZone, "EDT");
  return cfg;
}

inline Config ScreenTestConfig() {
  Config cfg;
  SetConfigDefaults(cfg);
  cfg.XmitColor = 0x1E;
  cfg.ReceiveColor = 0x2F;
  cfg.MonitorColors = 0x4C3B;  // port 1 0x3B, port 2 0x4C
  cfg.HfWindowColor = 0x5D;
  cfg.HfEchoColor = 0x6A;
  cfg.StatusColor = 0x74;
  cfg.MonitorWindowLines = 0;
  cfg.NewDataBar = -1;
  cfg.MessageDelay = 1;
  return cfg;
}

struct ScreenRig {
  UiRig ui;
  Host host{.config = ScreenTestConfig(), .platform = ui.platform};

  ScreenRig() {
    SizeChannelTables(host.channels, host.config);
    ResetLinkState(host.link, host.config);
  }
  ScreenRig(const ScreenRig&) = delete;
  ScreenRig& operator=(const ScreenRig&) = delete;

  std::string Row(int row, int left = 1, int right = 80) const { return ui.Row(row, left, right); }
  std::uint8_t AttrAt(int row, int col) const { return ReadCell(ui.screen.grid, row, col).attr; }
  // Whether every cell of the row has the attribute.
  bool RowIn(int row, std::uint8_t attr) const {
    for (int col = 1; col <= 80; ++col)
      if (AttrAt(row, col) != attr) return false;
    return true;
  }
};

}  // namespace vh::test
