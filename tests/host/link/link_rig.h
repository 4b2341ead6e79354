// A Host on the fake serial device and the fake terminal, in virtual time: what the link's
// tests need.
#pragma once

#include <string>
#include <vector>

#include "host/core/host.h"
#include "tests/support/fake_serial_device.h"
#include "tests/support/snapshot_screen.h"
#include "tests/support/ui_rig.h"

namespace vh::test {

inline Config LinkTestConfig() {
  Config cfg;
  SetConfigDefaults(cfg);
  cfg.CommPort = 1;
  cfg.CommSpeed = 9600;
  cfg.MessageDelay = 1;
  return cfg;
}

struct LinkRig {
  UiRig ui;
  SnapshotScreen screen;
  FakeSerialDevice dev;
  Host host{.config = LinkTestConfig(), .platform = ui.platform};
  int redraws = 0;

  LinkRig() {
    ui.platform.serial = &dev;
    ui.platform.screen = &screen;
    host.ui.redrawStatus = [this](Host&) { ++redraws; };
  }
  LinkRig(const LinkRig&) = delete;
  LinkRig& operator=(const LinkRig&) = delete;

  std::string Row(int row, int left = 1, int right = 80) const {
    return RowText(screen.grid, row, left, right);
  }

  // Opens the configured port the way the start-up does.
  void Open(int speed = 9600) {
    ASSERT_EQ(SerialSetBufferSizes(host, 1, 3072), 0);
    ASSERT_EQ(SerialOpen(host, 1, speed, 0, 1, 8), 0);
    ASSERT_EQ(SerialEnableCtsHandshake(host, 1), 0);
  }
};

}  // namespace vh::test
