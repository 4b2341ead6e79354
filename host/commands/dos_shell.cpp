#include "host/commands/dos_shell.h"

#include <cstdint>
#include <optional>

#include "host/core/host.h"
#include "host/core/signals.h"
#include "host/link/frame_splitter.h"
#include "host/link/serial_port.h"
#include "host/link/tnc_hold.h"
#include "platform/screen/screen.h"
#include "platform/sys/shell.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

constexpr std::uint8_t kWarningAttr = 0x0F;  // white on black
constexpr int kSendTicks = 18;               // at most a second for what is still to be sent

// Keeps the interpreter's end among the platform's wait sources while it is waited for.
class ShellSource {
 public:
  ShellSource(Platform& platform, Shell& shell) : platform_(platform), shell_(shell) {
    RegisterWaitSource(platform_, &shell_.Source());
  }
  ~ShellSource() { UnregisterWaitSource(platform_, &shell_.Source()); }
  ShellSource(const ShellSource&) = delete;
  ShellSource& operator=(const ShellSource&) = delete;

 private:
  Platform& platform_;
  Shell& shell_;
};

// Lets go of the port for the interpreter; returns the port that was open, 0 for none. What
// the rings hold is not lost with them: received bytes go on to the frame splitter, and bytes
// still to be sent get a moment to leave. With the CTS handshake on, the driver owns RTS; with
// it off, RTS can be dropped and stays down while the port is closed, so the TNC holds its
// data for as long as the interpreter runs.
int LetGoOfPort(Host& host) {
  SerialPortState& s = host.serial;
  const int port = s.openPort;
  if (port == 0) return 0;
  for (int tick = 0; tick < kSendTicks && !s.transmit.Empty() && !s.deviceGone; ++tick)
    WaitForEvent(host.platform, 1, kWakeSerialWritable);
  while (!s.receive.Empty())
    AppendReceived(host.splitter, SerialRead(host, port, kSerialReadLimit));
  s.line.ctsHandshake = false;
  if (!s.deviceGone) host.platform.serial->SetLine(s.line);
  SerialSetRts(host, port, false);
  SerialClose(host, port);
  return port;
}

// Waits for the interpreter's end. A termination signal is kept, not acted on: the run may end
// only once the interpreter is gone and the port is open again to restore the TNC.
std::optional<TerminationSignal> WaitForShell(Host& host, Shell& shell) {
  std::optional<TerminationSignal> signal;
  const ShellSource source(host.platform, shell);
  while (!shell.Ended()) {
    try {
      // Without a descriptor to poll, the end is looked for every tick.
      WaitForEvent(host.platform, shell.Source().fd >= 0 ? -1 : 1, kWakeSignal);
    } catch (const TerminationSignal& s) {
      if (!signal) signal = s;
    }
  }
  return signal;
}

}  // namespace

// The port as the start-up opened it: address, buffer split, CommSpeed 8N1 and the CTS
// handshake. The TNC stays held until the caller releases it.
bool ReopenPort(Host& host, int port, bool tellFailure) {
  const Config& cfg = host.config;
  SerialSetPortAddress(host, port, cfg.PortAddress, cfg.PortIrq);
  SerialSetBufferSizes(host, port, static_cast<int>(kHostReceiveBuffer));
  const int status = SerialOpen(host, port, cfg.CommSpeed, 0, 1, 8);
  if (status != kSerialOk) {
    if (!tellFailure) return false;
    const std::string why =
        host.serial.openError.empty()
            ? "The serial port could not be opened again (error " + std::to_string(status) + ")."
            : host.serial.openError;
    MessageBox(host.platform, "  " + why + " ", {"OK", "", ""});
    return false;
  }
  SerialEnableCtsHandshake(host, port);
  HoldTnc(host);
  return true;
}

std::vector<std::string> ShellWarningLines() {
  return {"",
          "",
          "WARNING! Varnhold is FROZEN while you are in here.",
          "Data may be accumulating in the buffer of your TNC.",
          "If the buffer overflows, data may be lost!",
          "",
          "Type EXIT to return to the program..."};
}

void DosShell(Host& host) {
  Platform& platform = host.platform;
  Screen& screen = *platform.screen;
  CellGrid& grid = screen.grid;
  HoldTnc(host);
  const SavedArea saved = SaveArea(grid, 1, 1, grid.rows, grid.cols);
  const ScreenCursor cursor = screen.cursor;
  const std::vector<std::string> lines = ShellWarningLines();
  ClearGrid(grid, kWarningAttr);
  for (std::size_t i = 0; i < lines.size(); ++i)
    PutText(grid, static_cast<int>(i) + 1, 1, lines[i], kWarningAttr);
  screen.cursor = ScreenCursor{static_cast<int>(lines.size()) + 1, 1, false};
  // On show before the terminal is given away: some terminals keep it in view under the
  // interpreter.
  screen.Render(true);

  const int port = LetGoOfPort(host);
  Shell* shell = platform.shell;
  std::string error = "There is no command interpreter to start.";
  const bool started = shell != nullptr && shell->Start(lines, error);
  std::optional<TerminationSignal> signal;
  if (started) {
    signal = WaitForShell(host, *shell);
    shell->Finish();
  }
  if (port != 0) ReopenPort(host, port);
  RestoreArea(grid, saved);
  screen.cursor = cursor;
  if (!started) HeldMessageBox(host, "  " + error + " ", {"OK", "", ""});
  ReleaseTnc(host);
  if (signal) throw *signal;
}

}  // namespace vh
