#include "host/core/shutdown.h"

#include "host/channels/switch_channel.h"
#include "host/commands/capture.h"
#include "host/commands/settings.h"
#include "host/core/host.h"
#include "host/files/command_files.h"
#include "host/line/tnc_line.h"
#include "host/link/frames.h"
#include "host/link/serial_port.h"
#include "host/link/trace_file.h"
#include "platform/input/keys.h"
#include "platform/screen/screen.h"
#include "platform/screen/speaker.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu_bar.h"

namespace vh {

namespace {

constexpr const char* kStillConnected = "You are still connected or transmitting. Exit anyway?";
constexpr const char* kRestoring = "     Restoring TNC to normal operation:  Please wait... ";
constexpr const char* kSaveQuestion =
    "A parameter appears to have been changed during this session, and you have not yet saved "
    "your configuration. | | Do you want to save it now?";
constexpr int kSaveTone = 9;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Waits `ticks`, ended early only by Esc; returns whether Esc came.
bool WaitOrEscape(Host& host, int ticks) {
  Platform& platform = host.platform;
  const std::int64_t end = platform.clock->Ticks() + ticks;
  for (;;) {
    while (platform.input != nullptr) {
      const std::optional<InputEvent> e = platform.input->Read();
      if (!e) break;
      if (e->kind == InputKind::kKey && e->key == kKeyEscape) return true;
    }
    const std::int64_t left = end - platform.clock->Ticks();
    if (left <= 0) return false;
    WaitForEvent(platform, left, platform.input != nullptr ? unsigned{kWakeKey} : 0u);
  }
}

// Reads what the TNC still says until its prompt, silence, Esc or (signalled) the cap.
void Drain(Host& host, ExitMode mode) {
  const int port = host.config.CommPort;
  Clock& clock = *host.platform.clock;
  const std::int64_t start = clock.Micros();
  std::string collected;
  for (;;) {
    if (WaitOrEscape(host, kDrainWaitTicks)) return;
    const std::string bytes = SerialRead(host, port, kDrainReadBytes);
    if (bytes.empty()) return;
    // What the TNC still sends on leaving host mode is part of the record.
    if (host.traceFile.out) TraceFileReceived(host, bytes);
    collected += Upper(bytes);
    if (collected.find("CMD:") != std::string::npos) return;
    if (mode == ExitMode::kSignalled && SecondsSince(clock, start) >= kSignalledDrainSeconds)
      return;
  }
}

}  // namespace

bool AnyConnection(const Host& host) {
  if (host.link.hfLink) return true;
  for (int c = 1; c <= host.channels.connectionCount; ++c) {
    if (host.channels.channels[c].status != kChannelFree) return true;
  }
  return false;
}

bool ExitSequence(Host& host, ExitMode mode) {
  Platform& platform = host.platform;
  const bool ask = mode == ExitMode::kAsk;
  if (ask && AnyConnection(host)) {
    if (MessageBox(platform, kStillConnected, {"Don't Exit", "Exit", ""}) != 2) {
      host.exitRequest = false;
      host.transmit.pendingKey = kKeyRedraw;
      return false;
    }
  }
  // The clients go first: what the terminal sent behind a command of theirs goes out in order,
  // and nothing of theirs comes between the exit's commands.
  StopAgwServer(host);
  // A signal that came after the port was closed finds nothing left to restore.
  if (ask || host.serial.openPort != 0) {
    const int port = host.config.CommPort;
    SwitchChannel(host, 0);
    WaitBox wait = OpenWaitBox(platform, kRestoring);
    // With the TNC's line down there is nothing to restore: the steps that need it are left.
    const bool lineUp = !TncLineDown(host) && !SerialDeviceGone(host);
    if (lineUp) {
      SendTncCommand(host, 1, "MONITOR OFF");
      WaitTicks(platform, 1);
      if (platform.files->Exists(kEndCommandFile)) SendCommandFileByName(host, kEndCommandFile);
      SendQuitHostMode(host);
      WaitTicks(platform, 1);
      SendTncCommand(host, 1, "RESET");
    }
    host.menuBar.laidOut = false;
    if (platform.screen != nullptr) DrawMenuBar(platform, host.menuBar);
    CloseAllCaptures(host);
    if (lineUp) Drain(host, mode);
    SerialClose(host, port);
    SerialRemoveHooks(host);
    CloseWaitBox(platform, wait);
  }
  if (ask && host.configChanged) {
    PlayTone(platform, kSaveTone);
    if (MessageBox(platform, kSaveQuestion, {"Save", "Don't Save", ""}) == 1) SaveConfig(host);
  }
  // What the history holds yet is committed before the program ends.
  StopHistory(host);
  EndScreen(host);
  return true;
}

void EndScreen(Host& host) {
  Screen* screen = host.platform.screen;
  if (screen == nullptr) return;
  SetScreenRows(*screen, 25);
  ClearGrid(screen->grid, kDefaultAttr);
  screen->cursor.visible = false;
}

}  // namespace vh
