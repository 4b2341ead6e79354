// A station for key tests: two ports (Channels 1-5, monitor 6, HF 7), the screen laid out, an
// echo station on the air, and helpers to press a key and read what the TNC got.
#pragma once

#include <string>
#include <vector>

#include "host/commands/key_dispatch.h"
#include "host/screen/screen_layout.h"
#include "tests/support/station_rig.h"

namespace vh::test {

inline Config KeyTestConfig() {
  Config cfg = StationTestConfig();
  cfg.MaxUsers1 = 3;
  cfg.MaxUsers2 = 2;
  cfg.TwoPorts = -1;
  return cfg;
}

struct KeyRig : StationRig {
  explicit KeyRig(const Config& cfg = KeyTestConfig()) : StationRig(cfg) {
    tncsim::StationConfig echo;
    echo.call = "ECHO";
    tncsim::AddStation(sim, echo);
    Open();
    SetUpScreen(host);
  }
  // A key for a box that must be on show first: due a few ticks from now.
  void Later(int key) { input.KeyAt(clock.Ticks() + 3, key); }
  int Press(int key) { return DispatchKey(host, key); }
  // The frames the TNC got since `before` frames, after the line has carried them.
  std::vector<std::string> FramesSince(std::size_t before) {
    Run(5);
    const std::vector<std::string> all = FramesToTnc();
    return {all.begin() + static_cast<long>(std::min(before, all.size())), all.end()};
  }
  void Connected(int channel, int port, int stream) {
    Channel& c = host.channels.channels[channel];
    c.status = kChannelConnected;
    c.portByte = std::to_string(port);
    c.streamByte = std::string(1, static_cast<char>('A' + stream - 1));
    c.statusText = "*** CONNECTED TO K1ABC";
    host.channels.channelMap[stream][port] = channel;
  }
};

}  // namespace vh::test
