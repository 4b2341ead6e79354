#include "tests/host/files/two_stations.h"

#include "host/channels/switch_channel.h"
#include "host/commands/connect.h"
#include "host/core/main_loop.h"
#include "host/screen/screen_layout.h"

namespace vh::test {

namespace {

// Passes in a row while each found something to do, before the clock moves on.
constexpr int kBusyPasses = 64;

tncsim::SimConfig AirAt(int airBps) {
  tncsim::SimConfig cfg;
  cfg.airBps = {0, airBps, airBps};
  return cfg;
}

tncsim::TncConfig TncFor(const Config& cfg, int baud) {
  tncsim::TncConfig tnc = HostModeTnc(FieldText(cfg.StationId).substr(3));
  tnc.baud = baud;
  return tnc;
}

Config AtBaud(Config cfg, int baud) {
  cfg.CommSpeed = EncodeCommSpeed(baud);
  return cfg;
}

}  // namespace

std::optional<std::int64_t> StationPasses::NextDeadline() {
  return next_;
}

void StationPasses::AdvanceTo(std::int64_t nowMicros) {
  if (nowMicros > limitMicros) throw StationTimeLimit{};
  while (!actions_.empty()) {
    std::function<void()> action = std::move(actions_.front());
    actions_.pop_front();
    action();
  }
  for (int i = 0; i < kBusyPasses; ++i) {
    ++passes;
    if (!MainLoopPass(host_)) break;
  }
  // An idle main loop waits a tick for a key or the line; the clock comes back sooner when
  // the line or a key has something.
  next_ = host_.platform.clock->Micros() + TicksToMicros(1);
}

void ScreenOperator::AdvanceTo(std::int64_t) {
  for (Rule& r : rules_) {
    if (r.done) continue;
    bool shown = false;
    for (int row = 1; row <= screen_.grid.rows && !shown; ++row)
      shown = RowText(screen_.grid, row).find(r.text) != std::string::npos;
    if (!shown) continue;
    r.done = true;
    keys_.Text(r.keys);
  }
}

Config TransferStationConfig(const std::string& call) {
  Config cfg = StationTestConfig();
  cfg.CommSpeed = EncodeCommSpeed(38400);
  cfg.MaxUsers1 = 3;
  cfg.PacingSeconds = 0;
  cfg.PacketLenBinary = 128;
  cfg.BinaryWait = 10;
  cfg.BinaryAutoAccept = 0;
  SetFieldText(cfg.StationId, "DE " + call);
  SetFieldText(cfg.ReceiveDir, "C:\\RX\\");
  SetFieldText(cfg.TransmitDir, "C:\\TX\\");
  return cfg;
}

TwoStations::TwoStations(int airBps, int serialBaud, const Config& cfgA, const Config& cfgB)
    : sim(tncsim::MakeSim(AirAt(airBps))),
      a(clock, sim, TncFor(cfgA, serialBaud), AtBaud(cfgA, serialBaud)),
      b(clock, sim, TncFor(cfgB, serialBaud), AtBaud(cfgB, serialBaud)),
      passA(a.host),
      passB(b.host),
      opA(a.screen, a.input),
      opB(b.screen, b.input) {
  for (StationRig* s : {&a, &b}) {
    s->platform.files = s == &a ? &filesA : &filesB;
    AttachInput(s->platform, s == &a ? watchA : watchB);
    s->Open();
    SetUpScreen(s->host);
  }
  clock.AddParticipant(&opA);
  clock.AddParticipant(&opB);
  clock.AddParticipant(&passA);
  clock.AddParticipant(&passB);
}

TwoStations::~TwoStations() {
  if (passC) {
    clock.RemoveParticipant(passC.get());
    AttachInput(c->platform, c->input);
  }
  AttachInput(a.platform, a.input);
  AttachInput(b.platform, b.input);
  clock.RemoveParticipant(&passB);
  clock.RemoveParticipant(&passA);
  clock.RemoveParticipant(&opB);
  clock.RemoveParticipant(&opA);
}

bool TwoStations::Connect() {
  const std::string call = FieldText(b.host.config.StationId).substr(3);
  // From the shown Channel 1, which the connect then takes.
  passA.Do([this, call] {
    SwitchChannel(a.host, 1);
    ConnectOnPort(a.host, 1, call);
  });
  const bool up = RunUntil(
      [&] {
        return a.host.channels.channels[1].status == kChannelConnected &&
               b.host.channels.channels[1].status == kChannelConnected;
      },
      400);
  if (!up) return false;
  // B was told of the connect by a notice: let it close before anyone types.
  RunUntil([] { return false; }, 40);
  for (StationPasses* p : {&passA, &passB}) {
    Host& h = p == &passA ? a.host : b.host;
    p->Do([&h] { SwitchChannel(h, 1); });
  }
  RunUntil([] { return false; }, 5);
  return a.host.link.currentChannel == 1 && b.host.link.currentChannel == 1;
}

int TwoStations::ConnectThird(const Config& cfg) {
  const int baud = DecodeCommSpeed(a.host.config.CommSpeed);
  c = std::make_unique<StationRig>(clock, sim, TncFor(cfg, baud), AtBaud(cfg, baud));
  c->platform.files = &filesC;
  watchC = std::make_unique<WatchingInput>(c->input, c->screen);
  AttachInput(c->platform, *watchC);
  c->Open();
  SetUpScreen(c->host);
  passC = std::make_unique<StationPasses>(c->host);
  clock.AddParticipant(passC.get());
  const std::string call = FieldText(b.host.config.StationId).substr(3);
  passC->Do([this, call] {
    SwitchChannel(c->host, 1);
    ConnectOnPort(c->host, 1, call);
  });
  int channel = -1;
  const bool up = RunUntil(
      [&] {
        if (c->host.channels.channels[1].status != kChannelConnected) return false;
        for (int i = 2; i <= 3; ++i) {
          if (b.host.channels.channels[static_cast<std::size_t>(i)].status == kChannelConnected)
            channel = i;
        }
        return channel != -1;
      },
      400);
  if (!up) return -1;
  RunUntil([] { return false; }, 40);
  return channel;
}

bool TwoStations::RunUntil(const std::function<bool()>& done, std::int64_t maxTicks) {
  const std::int64_t end = clock.Micros() + TicksToMicros(maxTicks);
  // Well past the end: only a station stuck in a dialog meets it.
  passA.limitMicros = passB.limitMicros = end + TicksToMicros(maxTicks) + 60'000'000;
  while (!done()) {
    if (clock.Micros() >= end) return false;
    clock.AdvanceBy(TicksToMicros(1) / 4);
  }
  return true;
}

std::string EveryByteValue(std::size_t size) {
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; out.size() < size; ++i) {
    out += static_cast<char>(i % 256);
    if (i % 97 == 0) out += "\xC0\xC0\xDB\xDB\xC0";
  }
  out.resize(size);
  return out;
}

}  // namespace vh::test
