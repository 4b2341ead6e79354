// Any record the loader accepts, taken as far as a start-up takes it: the Channel tables sized
// from it, the screen laid out with its colours, the menu bar built, the status lines drawn,
// the MAXUSERS command built and sent, and the save path made from HomeDir. Nothing crashes;
// the windows fit the screen; MAXUSERS names the counts the tables were sized with; the save
// path ends with the file name and keeps a bare name inside HomeDir.
// Input: the 504-byte record (the version field is set to the current one, so that the loader's
// checks of the other fields are what decides), then the configuration name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "config/config_limits.h"
#include "host/commands/settings.h"
#include "host/files/menu_bar_def.h"
#include "host/link/frames.h"
#include "tests/fuzz/support/fuzz_station.h"

namespace {

using namespace vh;

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kConfigSize) return 0;
  static test::VirtualClock* clock = new test::VirtualClock;
  static test::MemoryScreen* screen = new test::MemoryScreen;
  static test::ScriptedInput* input = [] {
    auto* in = new test::ScriptedInput;
    clock->AddParticipant(in);
    return in;
  }();
  static test::FakeSerialDevice* dev = [] {
    auto* d = new test::FakeSerialDevice;
    d->outputCapacity = 1 << 30;
    for (int port = 1; port <= 16; ++port)
      d->presentPorts.insert(port);
    return d;
  }();
  static const std::string dir = fuzz::EnterScratchDir("config_setup_fuzz");
  static LinuxFiles* files = [] {
    DriveMap drives;
    drives.roots['C' - 'A'] = dir;
    return new LinuxFiles(drives);
  }();
  static Platform* platform = [] {
    auto* p = new Platform;
    p->clock = clock;
    p->screen = screen;
    p->serial = dev;
    p->files = files;
    AttachInput(*p, *input);
    return p;
  }();

  std::string record(reinterpret_cast<const char*>(data), kConfigSize);
  {
    Config current;
    SetConfigDefaults(current);
    const std::string defaults = ConfigBytes(current);
    record.replace(offsetof(Config, ConfigVersion), sizeof current.ConfigVersion, defaults,
                   offsetof(Config, ConfigVersion), sizeof current.ConfigVersion);
  }
  fuzz::WriteFile(dir + "/VH2PLUS.CFG", record);
  const std::string name(reinterpret_cast<const char*>(data) + kConfigSize, size - kConfigSize);

  Config cfg;
  SetConfigDefaults(cfg);
  Host host{.config = cfg, .platform = *platform};
  if (LoadConfig(*files, "VH2PLUS.CFG", host.config).outcome != ConfigLoadOutcome::Loaded) return 0;

  while (input->Left() < 32)
    input->Key(13);
  dev->output.clear();
  SizeChannelTables(host.channels, host.config);
  ResetLinkState(host.link, host.config);
  // A port that does not open ends a start-up before these steps.
  if (SerialOpen(host, host.config.CommPort, 9600, 0, 1, 8) != 0) return 0;
  try {
    SetUpScreen(host);
    BuildMenuBar(*platform, host.menuBar, host.config, "0.0");
    ApplyConfiguredMenuColours(host.menuBar, host.config);
    DrawMenuBar(*platform, host.menuBar);
    RedrawStatus(host);
    SendMaxusers(host);
  } catch (const test::ScriptExhausted&) {
    return 0;
  }

  const ChannelTables& t = host.channels;
  if (t.connectionCount > kMaxConnectionChannels || t.connectionCount < 0) std::abort();
  if (t.connectionCount != ConnectionChannelCount(host.config)) std::abort();
  const ScreenLayout& l = host.screen.layout;
  if (l.rows != 25 && l.rows != 43 && l.rows != 50) std::abort();
  if (screen->grid.rows != l.rows) std::abort();

  // The first frame: FEND "C10" "MAXUSERS " counts FEND.
  const std::string head = std::string{kFend} + "C10MAXUSERS ";
  const std::string& out = dev->output;
  if (!out.starts_with(head)) std::abort();
  const std::size_t end = out.find(kFend, head.size());
  if (end == std::string::npos) std::abort();
  const std::string_view counts = std::string_view(out).substr(head.size(), end - head.size());
  const std::size_t slash = counts.find('/');
  if (!AllDigits(counts.substr(0, slash))) std::abort();
  if (slash != std::string_view::npos && !AllDigits(counts.substr(slash + 1))) std::abort();
  if ((slash != std::string_view::npos) != t.twoPorts) std::abort();

  if (!name.empty()) {
    const std::string target = HostConfigSaveTarget(host.config, name);
    if (!target.ends_with(name)) std::abort();
    if (name.find_first_of("\\/:") == std::string::npos) {
      std::string home(host.config.HomeDir, sizeof host.config.HomeDir);
      while (!home.empty() && home.back() == ' ')
        home.pop_back();
      if (!target.starts_with(home)) std::abort();
    }
  }
  return 0;
}
