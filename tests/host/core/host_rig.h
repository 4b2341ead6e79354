// A whole station for the terminal's own tests: the station rig (a Host on the fake terminal
// and serial device, wired to an in-process simulated TNC on the virtual clock) with a scratch
// directory as its current directory and drive C:, so configuration and command files are real
// files.
#pragma once

#include <string>
#include <vector>

#include "config/config_file.h"
#include "host/core/host.h"
#include "host/screen/screen_layout.h"
#include "platform/sys/dos_path.h"
#include "platform/sys/files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/snapshot_screen.h"
#include "tests/support/station_rig.h"

namespace vh::test {

inline tncsim::TncConfig TncStartingIn(tncsim::StartState start) {
  tncsim::TncConfig tnc = HostModeTnc();
  tnc.start = start;
  return tnc;
}

// The keyboard as the operator meets it: whenever the program reads a key, what the screen
// shows then is kept, so a dialog answered by a key already typed is seen as well.
class WatchingInput : public Input {
 public:
  WatchingInput(ScriptedInput& keys, SnapshotScreen& screen) : keys_(keys), screen_(screen) {}
  std::optional<InputEvent> Read() override {
    screen_.Render(true);
    return keys_.Read();
  }
  const WaitSource& Source() override { return keys_.Source(); }
  bool MousePresent() override { return true; }

 private:
  ScriptedInput& keys_;
  SnapshotScreen& screen_;
};

struct HostRig {
  explicit HostRig(const tncsim::TncConfig& tnc = HostModeTnc(),
                   const Config& cfg = StationTestConfig())
      : dir("host_rig"),
        cwd(dir.path()),
        files(DriveMapFromEnvironment(dir.path().string())),
        station(cfg, tnc) {
    station.platform.files = &files;
    // Keeps every dialog's text, also the ones gone by the time a call returns.
    screen.grid = station.screen.grid;
    station.platform.screen = &screen;
    AttachInput(station.platform, watching);
    station.host.configName = "VH2PLUS.CFG";
  }

  ~HostRig() { AttachInput(station.platform, station.input); }
  HostRig(const HostRig&) = delete;
  HostRig& operator=(const HostRig&) = delete;

  Host& host() { return station.host; }
  ScriptedInput& keys() { return station.input; }

  // Writes the Host's configuration as VH2PLUS.CFG, for runs that load it.
  void WriteConfig() { ASSERT_TRUE(WriteConfigFile(files, "VH2PLUS.CFG", station.host.config)); }

  // The port open, the tables sized and the screen laid out, as after start-up step 11.
  void OpenAndLayOut() {
    station.Open();
    SetUpScreen(station.host);
  }

  // Frames the TNC received ("C10 text", "D1A text", "Q").
  std::vector<std::string> Frames() const { return station.FramesToTnc(); }
  // The command frames' texts only (what was sent with "C10").
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const std::string& f : Frames()) {
      if (f.rfind("C10", 0) == 0) out.push_back(f.size() > 4 ? f.substr(4) : "");
    }
    return out;
  }
  // The plain text the TNC received outside host mode, joined.
  std::string PlainText() const {
    std::string out;
    for (const tncsim::TraceEntry& e : station.sim.trace.entries) {
      if (e.tnc == station.tnc && e.dir == tncsim::TraceDir::FromHost && !e.framed) out += e.bytes;
    }
    return out;
  }
  // How many forced renders (each wait for the operator or for time) showed `text`.
  int Shown(const std::string& text) const { return screen.Showing(text); }
  std::string Row(int row) const { return RowText(screen.grid, row); }
  tncsim::TncMode TncMode() const { return station.sim.tncs[station.tnc].mode; }

  ScratchDir dir;
  ScopedCurrentDir cwd;
  LinuxFiles files;
  StationRig station;
  SnapshotScreen screen;
  WatchingInput watching{station.input, screen};
};

}  // namespace vh::test
