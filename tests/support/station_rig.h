// A station for tests in one process: a Host on the fake terminal and a fake serial device
// wired to a TNC of an in-process simulation, all on one virtual clock. Two rigs may share the
// clock and the simulation, as two stations on one air channel.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "tests/support/fake_serial_device.h"
#include "tests/support/snapshot_screen.h"
#include "tests/support/recording_speaker.h"
#include "tests/support/scripted_input.h"
#include "tests/support/sim_link.h"
#include "tests/support/virtual_clock.h"
#include "tools/tncsim/engine.h"

namespace vh::test {

// The configuration a station starts from: the set-up defaults, port 1 at 9600 bit/s, notices
// of one second.
Config StationTestConfig();

// The simulated TNC a station talks to: already in host mode, its clock set.
tncsim::TncConfig HostModeTnc(const std::string& call = "N0CALL");

struct StationRig {
  // A station with its own clock and simulation.
  explicit StationRig(const Config& cfg = StationTestConfig(),
                      const tncsim::TncConfig& tnc = HostModeTnc());
  // A station on a shared clock and simulation.
  StationRig(VirtualClock& clock, tncsim::Sim& sim, const tncsim::TncConfig& tnc,
             const Config& cfg = StationTestConfig());
  ~StationRig();
  StationRig(const StationRig&) = delete;
  StationRig& operator=(const StationRig&) = delete;

  // Opens the port and sizes the Channel tables, as the start-up does before detection.
  void Open();
  // Runs receive passes (waiting a tick after each pass that did nothing) until `done` holds
  // or maxTicks have passed; returns whether it held.
  bool RunUntil(const std::function<bool()>& done, std::int64_t maxTicks);
  // Lets time pass with receive passes running.
  void Run(std::int64_t ticks);

  std::string Row(int row, int left = 1, int right = 80) const;
  // The frames the TNC received from the program, decoded, as "C10 text" / "D1A text" / "Q".
  std::vector<std::string> FramesToTnc() const;

  std::unique_ptr<VirtualClock> ownClock;
  std::unique_ptr<tncsim::Sim> ownSim;
  VirtualClock& clock;
  tncsim::Sim& sim;
  int tnc;
  SnapshotScreen screen;
  ScriptedInput input;
  RecordingSpeaker speaker;
  FakeSerialDevice dev;
  Platform platform;
  SimLink link;
  Host host;

 private:
  void Wire();  // the fakes onto the platform and the clock
};

}  // namespace vh::test
