#include "host/core/startup.h"

#include <new>
#include <stdexcept>

#include "config/config_file.h"
#include "host/commands/keyboard.h"
#include "host/commands/settings.h"
#include "host/core/host.h"
#include "host/core/main_loop.h"
#include "host/core/shutdown.h"
#include "host/core/signals.h"
#include "host/core/unexpected_error.h"
#include "host/files/command_files.h"
#include "host/files/menu_bar_def.h"
#include "host/files/quick_connect.h"
#include "host/history/watch_words.h"
#include "host/link/detect_tnc.h"
#include "host/link/port_check.h"
#include "host/link/serial_port.h"
#include "host/link/tnc_hold.h"
#include "host/link/trace_file.h"
#include "host/screen/screen_layout.h"
#include "platform/input/keys.h"
#include "platform/screen/screen.h"
#include "platform/sys/dos_error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu_bar.h"
#include "platform/ui/widgets.h"

namespace vh {

namespace {

// Raised when the scrollback buffers do not fit, so that only this failure runs the recovery.
struct ScrollbackTooLarge {};

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Step 7: the Channel tables and the run's copies of the HF defaults.
void SetUpChannels(Host& host) {
  const Config& cfg = host.config;
  ResetLinkState(host.link, cfg);
  host.hf.rttyShift = cfg.RttyShift;
  host.hf.rttySpeed = cfg.RttySpeed;
  host.hf.asciiShift = cfg.AsciiShift;
  host.hf.asciiSpeed = cfg.AsciiSpeed;
  host.callExchange = Upper(Trimmed(FieldText(cfg.StationId)));
  try {
    SizeChannelTables(host.channels, cfg);
  } catch (const std::bad_alloc&) {
    throw ScrollbackTooLarge{};
  } catch (const std::length_error&) {
    throw ScrollbackTooLarge{};
  }
}

// Steps 1 to 14 and the main loop. Returns the exit code.
int RunProgram(Host& host) {
  Platform& platform = host.platform;
  // Steps 1 and 2: the tables and constants are the modules' own; nothing runs yet.
  host.transfers = TransferState{};
  host.link.pendingConnect = PendingConnect{};
  // Step 4.
  if (platform.screen != nullptr) {
    ClearGrid(platform.screen->grid, kDefaultAttr);
    platform.screen->cursor.visible = false;
  }
  if (!LoadHostConfig(host)) {
    EndScreen(host);
    return 0;
  }
  LoadWatchWords(host);
  // From the start: the TNC's answers during its set-up, and what comes before the main loop
  // runs, are kept too (the writer is a thread of its own: nothing here waits for it).
  StartHistory(host);
  const std::string quickNotice = LoadQuickConnect(*platform.files, host.quickConnect);
  if (!quickNotice.empty()) PassingNotice(host, quickNotice, host.config.MessageDelay);
  SetUpChannels(host);
  StartupPause(host);
  if (CheckAndOpenPort(host) != 0) {
    ExitSequence(host, ExitMode::kAsk);
    return 0;
  }
  if (host.config.Bios8088Fix != 0) Bios8088Pause(host);
  SetUpScreen(host);
  ReportTraceFileFailure(host);
  host.tncLink = DetectTnc(host);
  BuildMenuBar(platform, host.menuBar, host.config, kProgramVersion);
  if (host.tncLink == 0) {
    ExitSequence(host, ExitMode::kAsk);
    return 0;
  }
  ApplyConfiguredMenuColours(host.menuBar, host.config);
  DrawMenuBar(platform, host.menuBar);
  RedrawStatus(host);
  SendMaxusers(host);
  if (platform.files->Exists(kStartCommandFile)) SendCommandFileByName(host, kStartCommandFile);
  StartAgwServer(host);
  host.transmit.pendingKey = kKeyRedraw;
  RunMainLoop(host);
  return 0;
}

class SignalWatch {
 public:
  explicit SignalWatch(Host& host) : host_(host) { WatchSignals(host_); }
  ~SignalWatch() { UnwatchSignals(host_); }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  Host& host_;
};

// A refused configuration: a box on rows 3 to `bottom`, columns 20 to 60, with "OK".
void ConfigRefusal(Host& host, const std::string& text, int bottom) {
  MessageBox(host.platform,
             MessageBoxSpec{text, 3, 20, bottom, 60, kPlaceWordWrap, 0x70, {"OK", "", ""}});
}

}  // namespace

bool LoadHostConfig(Host& host) {
  const ConfigLoadResult result = LoadConfig(*host.platform.files, host.configName, host.config);
  switch (result.outcome) {
    case ConfigLoadOutcome::Loaded:
      return true;
    case ConfigLoadOutcome::NotFound:
      ConfigRefusal(
          host, "        File " + host.configName + " not found.|              Run RIGPREP.", 6);
      return false;
    case ConfigLoadOutcome::OtherVersion:
      ConfigRefusal(host, "Incorrect config version. Run RIGPREP.", 5);
      return false;
    case ConfigLoadOutcome::ReadError:
      // Unreadable is no configuration either; say why rather than guess at a version.
      MessageBox(host.platform,
                 "Error loading " + host.configName + " | " + DosErrorText(result.dosError),
                 {"OK", "", ""});
      return false;
  }
  return false;
}

void StartupPause(Host& host) {
  Platform& platform = host.platform;
  if (platform.screen != nullptr) {
    CellGrid& grid = platform.screen->grid;
    const int col = (kScreenCols - static_cast<int>(std::string_view(kStartupHint).size())) / 2 + 1;
    PutText(grid, grid.rows / 2, col, kStartupHint, kDefaultAttr);
  }
  for (int tick = 0; tick < kStartupPauseTicks; ++tick) {
    WaitForEvent(platform, 1, kWakeKey);
    const std::optional<InputEvent> e = platform.input->Read();
    if (!e || e->kind != InputKind::kKey) continue;
    if (e->key == 'D' || e->key == 'd') host.trace.on = true;
    break;
  }
  if (platform.screen != nullptr) ClearGrid(platform.screen->grid, kDefaultAttr);
}

void Bios8088Pause(Host& host) {
  Platform& platform = host.platform;
  PrintAt(platform, "Press ENTER to continue...", 24, 25, kDefaultAttr);
  for (;;) {
    const InputEvent e = ReadInputEvent(platform);
    if (e.kind == InputKind::kKey && e.key == kKeyEnter) break;
  }
}

namespace {

RunOutcome RunGuarded(Host& host) {
  try {
    return RunOutcome{RunProgram(host), ""};
  } catch (const TerminationSignal& s) {
    // Whichever signal came, the terminal itself tells whether it is still there.
    if (host.run.terminalGone) host.run.terminalGone(host);
    ExitSequence(host, ExitMode::kSignalled);
    return RunOutcome{0, ""};
  } catch (const ScrollbackTooLarge&) {
    return RunOutcome{0, RecoverScrollbackSize(host)};
  }
}

}  // namespace

RunOutcome RunHost(Host& host) {
  SignalWatch watch(host);
  try {
    return RunGuarded(host);
  } catch (const std::exception& e) {
    // Nothing more goes to the TNC: the port is simply let go.
    SerialRemoveHooks(host);
    return RunOutcome{kUnexpectedErrorExit, UnexpectedErrorText(ClassifyError(e))};
  }
}

}  // namespace vh
