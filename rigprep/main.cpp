// rigprep: the set-up program. Builds the Linux platform (clock, files, terminal, keyboard),
// runs the set-up questions on it and gives the terminal back before anything is printed.
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "platform/input/curses_input.h"
#include "platform/platform.h"
#include "platform/screen/curses_screen.h"
#include "platform/screen/terminal.h"
#include "platform/sys/clock.h"
#include "platform/sys/dos_path.h"
#include "platform/sys/files.h"
#include "platform/sys/signal_pipe.h"
#include "platform/version.h"
#include "rigprep/setup_flow.h"

namespace vh {
namespace {

// Thrown by the first wait after a signal that ends the program; not a std::exception, so
// nothing on the way catches it as an error.
struct EndedBySignal {
  int signal = 0;
};

constexpr const char* kUsage =
    "Usage: rigprep [CONFIGURATION]\n"
    "\n"
    "The set-up program: asks for every setting host needs (time zone, callsign, directories,\n"
    "serial port and speed, buffer sizes, screen height and menu colours, the TNC's ports and\n"
    "modes) and writes the configuration file. CONFIGURATION names the file to read and to\n"
    "offer for the save (default VH2PLUS.CFG in the current directory); everything on the\n"
    "command line, trimmed, is taken as that name. Run it again to change the settings: the\n"
    "typed answers, the lists and the buttons of the boxes start from the stored ones. A\n"
    "stored number or name is marked, and typing replaces it (the arrows, Home, End and\n"
    "Backspace edit it instead); typing after a stored directory adds to it.\n"
    "\n"
    "Esc in a box with buttons ends the program with \"Program terminated by user.\" and\n"
    "writes nothing, except: the serial-link boxes take their harmless answer, the binary\n"
    "transfer question ends without the message, and the failed-save box tries again. The\n"
    "lists and the address window ignore Esc, the colour editor goes back to the stored\n"
    "colours, and a typed question gets an empty answer.\n"
    "\n"
    "rigprep needs a terminal of at least 80 columns by 25 rows.\n"
    "\n"
    "Environment:\n"
    "  VARNHOLD_COM<N>     device of serial port N (default /dev/ttyS<N-1>), as host opens it\n"
    "  VARNHOLD_DRIVE_<X>  directory of drive X: (C: is the start directory)\n"
    "\n"
    "Options:\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

std::string StartDirectory() {
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
  return buffer.data();
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("rigprep %s\n", kVersion);
    return 0;
  }
  // Without a terminal the screen would be written as escape sequences into a file or pipe.
  if (isatty(STDOUT_FILENO) == 0) {
    std::fputs("rigprep: needs a terminal\n", stderr);
    return 255;
  }

  // A save past a file-size limit fails with "Disk is full" instead of ending the program with
  // the terminal left raw.
  std::signal(SIGXFSZ, SIG_IGN);
  // Whatever ends the program gives the terminal back first. Set before the terminal library
  // starts, which then leaves these signals to us (it would restore on two of them only).
  InstallSignalPipe({SIGHUP, SIGINT, SIGQUIT, SIGTERM});

  LinuxClock clock;
  LinuxFiles files(DriveMapFromEnvironment(StartDirectory()));
  TerminalSession session;
  TerminalGuard guard(session);
  if (!OpenTerminal(session)) {
    std::fputs("rigprep: cannot use this terminal (TERM not set or unknown)\n", stderr);
    return 255;
  }
  CursesScreen screen(session);
  if (screen.DeviceCols() < kScreenCols || screen.DeviceRows() < 25) {
    RestoreTerminal(session);
    std::fputs("rigprep: the terminal must be at least 80 columns by 25 rows\n", stderr);
    return 255;
  }
  CursesInput input(session);
  Platform platform;
  platform.clock = &clock;
  platform.files = &files;
  platform.screen = &screen;
  AttachInput(platform, input);
  SetScreenRows(screen, 25);
  // The signal is acted on in the next wait: never in the middle of writing the file.
  WaitSource signals;
  signals.kind = kWakeSignal;
  signals.fd = SignalPipeFd();
  signals.events = POLLIN;
  signals.serviceInEveryWait = true;
  signals.ready = [] {
    if (const int signal = TakeSignal(); signal != 0) throw EndedBySignal{signal};
    return false;
  };
  if (signals.fd >= 0) RegisterWaitSource(platform, &signals);

  Setup setup;
  setup.configName = ConfigFileName(args);
  SetupOutcome outcome;
  try {
    outcome = RunSetup(platform, setup);
  } catch (const ProgramExit& exit) {
    RestoreTerminal(session);
    std::fprintf(stderr, "%s\n", exit.text.c_str());
    return exit.code;
  } catch (const EndedBySignal& ended) {
    RestoreTerminal(session);
    // Ended as the signal would have ended it, so whoever started rigprep can tell.
    std::signal(ended.signal, SIG_DFL);
    std::raise(ended.signal);
    return 128 + ended.signal;
  }
  RestoreTerminal(session);
  if (!outcome.text.empty()) std::printf("%s\n", outcome.text.c_str());
  return outcome.code;
}

}  // namespace
}  // namespace vh

int main(int argc, char** argv) {
  return vh::Run(std::vector<std::string>(argv + 1, argv + argc));
}
