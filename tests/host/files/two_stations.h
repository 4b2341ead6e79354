// Stations for the binary transfer's tests and benchmark: Hosts on simulated TNCs of one
// simulation sharing its air channel, on one virtual clock, each with files held in memory.
//
// Every Host runs only inside its own clock participant (StationPasses), as the program runs
// its main loop: a pass on every step of the clock, and an action handed to it (a menu command,
// a typed key) run there too. So while one station waits in a dialog or a drain, the other's
// passes go on, and no Host is ever entered twice.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "tests/host/core/host_rig.h"
#include "tests/host/files/memory_files.h"
#include "tests/support/station_rig.h"
#include "tests/support/virtual_clock.h"
#include "tools/tncsim/engine.h"

namespace vh::test {

// Thrown when a test's time runs out inside a station's pass (a dialog nobody answers).
struct StationTimeLimit {};

// The main loop of one Host as a participant of the virtual clock.
class StationPasses : public ClockParticipant {
 public:
  explicit StationPasses(Host& host) : host_(host) {}
  std::optional<std::int64_t> NextDeadline() override;
  void AdvanceTo(std::int64_t nowMicros) override;

  // Runs `action` on the Host at its next turn, before its next pass.
  void Do(std::function<void()> action) { actions_.push_back(std::move(action)); }
  bool Idle() const { return actions_.empty(); }

  std::int64_t limitMicros = INT64_MAX;  // StationTimeLimit past this time
  std::uint64_t passes = 0;

 private:
  Host& host_;
  std::deque<std::function<void()>> actions_;
  std::int64_t next_ = 0;
};

// Presses keys when a text shows on a station's screen, as the operator would: each rule
// once, checked on every step of the clock, so also while that station waits in a dialog.
class ScreenOperator : public ClockParticipant {
 public:
  ScreenOperator(Screen& screen, ScriptedInput& keys) : screen_(screen), keys_(keys) {}
  std::optional<std::int64_t> NextDeadline() override { return std::nullopt; }
  void AdvanceTo(std::int64_t nowMicros) override;

  void When(std::string text, std::string keys) { rules_.push_back({std::move(text), keys}); }

 private:
  struct Rule {
    std::string text;
    std::string keys;
    bool done = false;
  };
  Screen& screen_;
  ScriptedInput& keys_;
  std::vector<Rule> rules_;
};

// The configuration both stations start from: 38400 bit/s to the TNC, three Channels on port
// 1, no pacing, files from C:\TX\ and into C:\RX\.
Config TransferStationConfig(const std::string& call);

struct TwoStations {
  // Air at `airBps`; each TNC's serial line at `serialBaud`.
  explicit TwoStations(int airBps = 9600, int serialBaud = 38400,
                       const Config& cfgA = TransferStationConfig("N0AAA"),
                       const Config& cfgB = TransferStationConfig("N0BBB"));
  ~TwoStations();

  // A connects to B on port 1; both have Channel 1 connected and current afterwards.
  bool Connect();
  // A third station C on the same air, connected to B from its Channel 1; returns B's Channel
  // for it, or -1.
  int ConnectThird(const Config& cfg = TransferStationConfig("N0CCC"));
  // Lets the stations run until `done` holds (checked between clock steps) or maxTicks pass.
  bool RunUntil(const std::function<bool()>& done, std::int64_t maxTicks);

  VirtualClock clock;
  tncsim::Sim sim;
  StationRig a;
  StationRig b;
  MemoryFiles filesA;
  MemoryFiles filesB;
  StationPasses passA;
  StationPasses passB;
  ScreenOperator opA;
  ScreenOperator opB;
  // Every key read keeps what the screen shows then, so boxes closed by keys typed ahead are
  // seen too.
  WatchingInput watchA{a.input, a.screen};
  WatchingInput watchB{b.input, b.screen};
  // The third station, once ConnectThird has made it.
  std::unique_ptr<StationRig> c;
  MemoryFiles filesC;
  std::unique_ptr<StationPasses> passC;
  std::unique_ptr<WatchingInput> watchC;
};

// The bytes 0 to 255 over and over, with extra runs of the frame bytes 0xC0 and 0xDB.
std::string EveryByteValue(std::size_t size);

}  // namespace vh::test
