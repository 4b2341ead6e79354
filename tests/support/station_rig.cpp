#include "tests/support/station_rig.h"

#include <gtest/gtest.h>

#include "host/channels/channel_tables.h"
#include "host/link/receive_pass.h"
#include "host/link/serial_port.h"
#include "platform/screen/screen.h"

namespace vh::test {

Config StationTestConfig() {
  Config cfg;
  SetConfigDefaults(cfg);
  cfg.CommPort = 1;
  cfg.CommSpeed = 9600;
  cfg.MessageDelay = 1;
  SetFieldText(cfg.StationId, "DE N0CALL");
  return cfg;
}

tncsim::TncConfig HostModeTnc(const std::string& call) {
  tncsim::TncConfig tnc;
  tnc.myCall = call;
  tnc.start = tncsim::StartState::Host;
  tnc.baud = 9600;
  tnc.clockAtStart = 1767268800;  // 2026-01-01 12:00:00 UTC, the virtual clock's start
  return tnc;
}

StationRig::StationRig(const Config& cfg, const tncsim::TncConfig& tncConfig)
    : ownClock(std::make_unique<VirtualClock>()),
      ownSim(std::make_unique<tncsim::Sim>(tncsim::MakeSim(tncsim::SimConfig{}))),
      clock(*ownClock),
      sim(*ownSim),
      tnc(tncsim::AddTnc(sim, tncConfig)),
      link(sim, tnc, dev),
      host{.config = cfg, .platform = platform} {
  Wire();
}

StationRig::StationRig(VirtualClock& sharedClock, tncsim::Sim& sharedSim,
                       const tncsim::TncConfig& tncConfig, const Config& cfg)
    : clock(sharedClock),
      sim(sharedSim),
      tnc(tncsim::AddTnc(sim, tncConfig)),
      link(sim, tnc, dev),
      host{.config = cfg, .platform = platform} {
  Wire();
}

void StationRig::Wire() {
  platform.clock = &clock;
  platform.screen = &screen;
  platform.speaker = &speaker;
  platform.serial = &dev;
  clock.AddParticipant(&input);
  clock.AddParticipant(&link);
  AttachInput(platform, input);
}

StationRig::~StationRig() {
  SerialRemoveHooks(host);
  DetachInput(platform);
  clock.RemoveParticipant(&link);
  clock.RemoveParticipant(&input);
}

void StationRig::Open() {
  ASSERT_EQ(SerialSetBufferSizes(host, 1, 3072), 0);
  ASSERT_EQ(SerialOpen(host, 1, host.config.CommSpeed, 0, 1, 8), 0);
  ASSERT_EQ(SerialEnableCtsHandshake(host, 1), 0);
  SizeChannelTables(host.channels, host.config);
  ResetLinkState(host.link, host.config);
}

bool StationRig::RunUntil(const std::function<bool()>& done, std::int64_t maxTicks) {
  const std::int64_t end = clock.Micros() + TicksToMicros(maxTicks);
  while (!done()) {
    if (clock.Micros() >= end) return false;
    // Keys are for the dialogs to take: waiting on them here would end every wait at once
    // while a key is queued.
    if (!ReceivePass(host)) WaitForEvent(platform, 1, kWakeSerialReadable);
  }
  return true;
}

void StationRig::Run(std::int64_t ticks) {
  RunUntil([] { return false; }, ticks);
}

std::string StationRig::Row(int row, int left, int right) const {
  return RowText(screen.grid, row, left, right);
}

std::vector<std::string> StationRig::FramesToTnc() const {
  std::vector<std::string> out;
  for (const tncsim::TraceEntry& e : sim.trace.entries) {
    if (e.tnc != tnc || e.dir != tncsim::TraceDir::FromHost || !e.framed) continue;
    if (e.bytes.size() <= 3) {
      // One-letter frames ([X], [?]) are traced padded to a header's length.
      std::string frame = e.bytes;
      while (!frame.empty() && frame.back() == ' ') frame.pop_back();
      out.push_back(frame);
    } else {
      out.push_back(e.bytes.substr(0, 3) + " " + e.bytes.substr(3));
    }
  }
  return out;
}

}  // namespace vh::test
