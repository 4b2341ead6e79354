// One station on fakes for the fuzz targets that need a Host: virtual time, a memory screen,
// scripted keys, a fake serial device with the port open, real files in a scratch directory
// that is the current directory (or files the target brings), and the screen laid out. Built
// once per process and reused: a target puts back what its input changed, from a snapshot.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/core/host.h"
#include "host/link/serial_port.h"
#include "host/screen/screen_layout.h"
#include "platform/sys/files.h"
#include "tests/support/fake_serial_device.h"
#include "tests/support/memory_screen.h"
#include "tests/support/scripted_input.h"
#include "tests/support/virtual_clock.h"

namespace vh::fuzz {

// A directory of its own for this process, made the current one: the targets' bare file names
// (HOST.XLR, HOST.QCK ...) land there. In memory where the system has it: some targets write a
// file for every input.
inline std::string EnterScratchDir(std::string_view target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base =
      fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path dir = base / (std::string(target) + "-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  return dir.string();
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

struct Station {
  test::VirtualClock clock;
  test::MemoryScreen screen;
  test::ScriptedInput input;
  test::FakeSerialDevice dev;
  std::string dir;
  LinuxFiles files;
  Platform platform;
  Config cfg;
  Host host{.config = cfg, .platform = platform};

  // `configure` changes the settings before the tables are sized and the screen laid out;
  // `ownFiles`, when given, takes the place of the scratch directory's files.
  explicit Station(std::string_view target, void (*configure)(Config&) = nullptr,
                   Files* ownFiles = nullptr)
      : dir(EnterScratchDir(target)), files([&] {
          DriveMap drives;
          drives.roots['C' - 'A'] = dir;
          return drives;
        }()) {
    dev.outputCapacity = 1 << 30;
    screen.keepForced = false;
    platform.clock = &clock;
    platform.screen = &screen;
    platform.serial = &dev;
    platform.files = ownFiles != nullptr ? ownFiles : &files;
    clock.AddParticipant(&input);
    AttachInput(platform, input);
    SetConfigDefaults(host.config);
    host.config.MaxUsers1 = 4;
    host.config.ScrollbackLines = 25;
    host.config.MessageDelay = 1;
    if (configure != nullptr) configure(host.config);
    SizeChannelTables(host.channels, host.config);
    ResetLinkState(host.link, host.config);
    if (SerialOpen(host, 1, 9600, 0, 1, 8) != 0) std::abort();
    SetUpScreen(host);
  }

  // Enough Enter presses to close every box an input may open; a box beyond them ends the
  // input with ScriptExhausted.
  void TopUpKeys(std::size_t keys = 64) {
    while (input.Left() < keys)
      input.Key(13);
  }
};

// The state an input can change, as set-up (and whatever the target did after it) left it.
struct Snapshot {
  Config config;
  FrameSplitterState splitter;
  TraceState trace;
  TranslationTables translation;
  ChannelTables channels;
  LinkState link;
  ScreenState screen;
  TransmitState transmit;
  HfModeState hf;
  TransferState transfers;
  CellGrid grid;
};

inline Snapshot TakeSnapshot(const Station& s) {
  const Host& h = s.host;
  return Snapshot{h.config, h.splitter, h.trace,     h.translation, h.channels,   h.link,
                  h.screen, h.transmit, h.hf,        h.transfers,   s.screen.grid};
}

// Back to the snapshot: a file a receive left open is closed and the sent bytes dropped. The
// keys are left to the target.
inline void PutBack(Station& s, const Snapshot& saved) {
  Host& host = s.host;
  if (host.transfers.binaryReceive.file != 0) {
    s.platform.files->Close(host.transfers.binaryReceive.file);
  }
  host.config = saved.config;
  host.splitter = saved.splitter;
  host.framesProcessed = 0;
  host.trace = saved.trace;
  host.translation = saved.translation;
  // Only the slots the tables were sized for are ever touched: copying all of them cost more
  // than most inputs.
  for (int c = 0; c <= HfChannel(saved.channels); ++c)
    host.channels.channels[c] = saved.channels.channels[c];
  host.channels.channelMap = saved.channels.channelMap;
  host.link = saved.link;
  host.screen = saved.screen;
  host.transmit = saved.transmit;
  host.hf = saved.hf;
  host.transfers = saved.transfers;
  host.callExchange.clear();
  host.exitRequest = false;
  s.screen.grid = saved.grid;
  s.dev.output.clear();
}

}  // namespace vh::fuzz
