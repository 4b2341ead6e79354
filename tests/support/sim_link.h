// Wires a fake serial device to one TNC of an in-process simulation, as a participant of the
// virtual clock: what the program writes reaches the simulated TNC at its line speed, and what
// the TNC sends arrives in the device's input as a kernel buffer would hold it (bounded; the
// rest waits in the line until there is room). Several links may share one simulation.
#pragma once

#include <string>

#include "tests/support/fake_serial_device.h"
#include "tests/support/virtual_clock.h"
#include "tools/tncsim/engine.h"

namespace vh::test {

class SimLink : public ClockParticipant {
 public:
  SimLink(tncsim::Sim& sim, int tnc, FakeSerialDevice& dev) : sim_(sim), tnc_(tnc), dev_(dev) {}

  std::optional<std::int64_t> NextDeadline() override { return tncsim::NextDeadline(sim_); }
  void AdvanceTo(std::int64_t nowMicros) override;

  tncsim::Sim& sim() { return sim_; }
  int tnc() const { return tnc_; }

 private:
  tncsim::Sim& sim_;
  int tnc_;
  FakeSerialDevice& dev_;
  std::string towardsHost_;  // carried by the line, not yet taken into the device's input
};

}  // namespace vh::test
