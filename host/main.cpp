// host: the terminal program. Builds the Linux platform (clock, files, terminal, keyboard,
// serial device, speaker, printer, memory, shell), runs the program on it and gives the
// terminal back on every way out before anything is printed.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "host/core/host.h"
#include "host/core/signals.h"
#include "host/core/startup.h"
#include "host/files/menu_bar_def.h"
#include "host/history/history_query.h"
#include "platform/input/curses_input.h"
#include "platform/platform.h"
#include "platform/screen/curses_screen.h"
#include "platform/screen/speaker.h"
#include "platform/screen/terminal.h"
#include "platform/serial/port_device.h"
#include "platform/sys/clock.h"
#include "platform/sys/dos_path.h"
#include "platform/sys/files.h"
#include "platform/sys/linux_printer.h"
#include "platform/sys/linux_shell.h"
#include "platform/sys/memory.h"
#include "platform/version.h"

namespace vh {
namespace {

// The menu bar shows the same release as --version.
static_assert(std::string_view(kProgramVersion) == kVersion);

// Installed, the program may go by another name (a packaged system already has a "host").
constexpr const char* kUsage =
    "Usage: %s [CONFIGURATION]\n"
    "\n"
    "The terminal for a multi-mode TNC in host mode. CONFIGURATION names the configuration\n"
    "file written by rigprep or cfgtool (default VH2PLUS.CFG in the current directory);\n"
    "everything on the command line, trimmed, is taken as that name. It needs a terminal of\n"
    "at least 80 columns by 25 rows.\n"
    "\n"
    "Environment:\n"
    "  VARNHOLD_AGW        [ADDRESS:]PORT: serve other programs the TNC over the AGW\n"
    "                      protocol (127.0.0.1 unless an address is named; no login)\n"
    "  VARNHOLD_COM<N>     device of serial port N (default /dev/ttyS<N-1>), or\n"
    "                      tcp:HOST:PORT or rfc2217:HOST:PORT for a TNC on the network\n"
    "  VARNHOLD_DRIVE_<X>  directory of drive X: (C: is the start directory)\n"
    "  VARNHOLD_HISTORY    the station history's database file, or off (default\n"
    "                      $XDG_DATA_HOME/varnhold/history.sqlite3)\n"
    "  VARNHOLD_HISTORY_DAYS  days of history kept (default: all)\n"
    "  VARNHOLD_LPT<N>     printer N: a file, a device or |command\n"
    "  VARNHOLD_TRACE      file to append every frame to and from the TNC to\n"
    "\n"
    "Options:\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// A screen that shows nothing: what is left to draw after the terminal hung up.
class DetachedScreen : public Screen {
 public:
  int DeviceRows() override { return 50; }
  int DeviceCols() override { return kScreenCols; }
  int DisplayType() override { return kDisplayColour; }
  void Render(bool) override {}
};

// A keyboard nobody types on.
class NoInput : public Input {
 public:
  NoInput() { source_.kind = kWakeKey; }
  std::optional<InputEvent> Read() override { return std::nullopt; }
  const WaitSource& Source() override { return source_; }
  bool MousePresent() override { return false; }

 private:
  WaitSource source_;
};

std::string StartDirectory() {
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
  return buffer.data();
}

int Run(const char* name, const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--help") {
    std::printf(kUsage, name);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("%s %s\n", name, kVersion);
    return 0;
  }
  // Without a terminal the screen would be written as escape sequences into a file or pipe.
  if (isatty(STDOUT_FILENO) == 0) {
    std::fprintf(stderr, "%s: needs a terminal\n", name);
    return 255;
  }
  InstallSignalHandlers();
  // A write past a file-size limit fails with "Disk is full", and a print command that ends
  // early makes the printer "not ready"; neither may end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);

  LinuxClock clock;
  LinuxPrinter printer;
  LinuxMemory memory;
  LinuxFiles files(DriveMapFromEnvironment(StartDirectory()));
  TerminalSession session;
  TerminalGuard guard(session);
  if (!OpenTerminal(session)) {
    std::fprintf(stderr, "%s: cannot use this terminal (TERM not set or unknown)\n", name);
    return 255;
  }
  CursesScreen screen(session);
  if (screen.DeviceCols() < kScreenCols || screen.DeviceRows() < 25) {
    RestoreTerminal(session);
    std::fprintf(stderr, "%s: the terminal must be at least 80 columns by 25 rows\n", name);
    return 255;
  }
  CursesInput input(session);
  TerminalSpeaker speaker(session);
  // DOS Shell: the interpreter gets the terminal out of curses mode and gives it back.
  LinuxShell shell(
      session.in != nullptr ? fileno(session.in) : -1, [&] { SuspendTerminal(session); },
      [&] { ResumeTerminal(session); });
  DetachedScreen detachedScreen;
  NoInput noInput;

  Platform platform;
  // Port N is a tty or, named tcp:HOST:PORT or rfc2217:HOST:PORT, a line over the network.
  PortDevice serial(platform);
  platform.clock = &clock;
  platform.files = &files;
  platform.serial = &serial;
  platform.screen = &screen;
  platform.speaker = &speaker;
  platform.printer = &printer;
  platform.memory = &memory;
  platform.shell = &shell;
  AttachInput(platform, input);

  RunOutcome outcome;
  try {
    Host host{.config = Config{}, .platform = platform};
    host.configName = ConfigFileName(args);
    // A trace file that cannot be opened is reported once the screen is up.
    if (const char* trace = std::getenv("VARNHOLD_TRACE")) OpenTraceFile(host, trace);
    // Started once the TNC is in host mode; a spec that cannot be used is reported then.
    if (const char* agw = std::getenv("VARNHOLD_AGW")) host.agw.spec = agw;
    host.history.path =
        HistoryPath([](const char* name) -> const char* { return std::getenv(name); });
    if (const char* days = std::getenv("VARNHOLD_HISTORY_DAYS")) {
      host.history.keepDays = std::atoi(days);
    }
    host.run.terminalGone = [&](Host& h) {
      // Still there (kill -HUP, SIGTERM): the exit sequence shows on it and it is given back.
      if (!TerminalGone(session)) return;
      // Gone: draw into a grid nobody sees, read no keys, and let the terminal session end
      // without writing to it.
      detachedScreen.grid = h.platform.screen->grid;
      h.platform.screen = &detachedScreen;
      AttachInput(h.platform, noInput);
      h.platform.speaker = nullptr;
      session.active = false;
      session.xtermKeys = false;
    };
    outcome = RunHost(host);
  } catch (const ProgramExit& exit) {
    RestoreTerminal(session);
    std::fprintf(stderr, "%s\n", exit.text.c_str());
    return exit.code;
  }
  RestoreTerminal(session);
  if (!outcome.text.empty()) std::printf("%s\n", outcome.text.c_str());
  return outcome.code;
}

}  // namespace
}  // namespace vh

int main(int argc, char** argv) {
  const char* slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
  const char* name = argc == 0 ? "host" : slash != nullptr ? slash + 1 : argv[0];
  return vh::Run(name, std::vector<std::string>(argv + 1, argv + argc));
}
