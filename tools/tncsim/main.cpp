// tncsim: serves simulated TNCs on pseudo-terminals, on the monotonic clock.
//
// One thread, one poll: the pseudo-terminal masters, the control socket and a signalfd. The
// poll always has a timeout up to the engine's next deadline, so nothing spins and nothing waits
// longer than it should. An unplug or replug from the control commands closes a TNC's
// pseudo-terminal or publishes a new one at once, before the command is answered.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/version.h"
#include "tools/tncsim/control.h"
#include "tools/tncsim/control_socket.h"
#include "tools/tncsim/engine.h"
#include "tools/tncsim/options.h"
#include "tools/tncsim/pty.h"

namespace {

using namespace tncsim;

// Bytes from the host the engine may hold before we stop reading the pseudo-terminal, so the
// kernel buffer fills and the host's writes back up as on a real port.
constexpr size_t kMaxPendingFromHost = 1024;
// Bytes for the host the pseudo-terminal did not take yet before the TNC is held.
constexpr size_t kMaxUnwritten = 4096;
constexpr int kMaxPollMs = 1000;

int64_t MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

struct Served {
  Pty pty;
  std::string unwritten;  // bytes for the host the pseudo-terminal has not taken yet
};

void WriteToHost(Sim& sim, int tnc, Served& s, int64_t now) {
  s.unwritten += TakeToHost(sim, tnc, now);
  if (s.pty.master < 0) return;  // unplugged: the engine holds what the TNC sends
  while (!s.unwritten.empty()) {
    ssize_t n = write(s.pty.master, s.unwritten.data(), s.unwritten.size());
    if (n <= 0) break;
    s.unwritten.erase(0, static_cast<size_t>(n));
  }
  // A full pseudo-terminal holds the TNC, as a dropped RTS would.
  bool hold = s.unwritten.size() >= kMaxUnwritten;
  if (hold == sim.tncs[tnc].line.hostRts) SetHostRts(sim, tnc, now, !hold);
}

void ReadFromHost(Sim& sim, int tnc, Served& s, int64_t now) {
  char buffer[512];
  while (PendingFromHost(sim, tnc) < kMaxPendingFromHost) {
    ssize_t n = read(s.pty.master, buffer, sizeof buffer);
    if (n <= 0) break;
    FromHost(sim, tnc, now, std::string_view(buffer, static_cast<size_t>(n)));
  }
}

// The pseudo-terminal follows the TNC's line: on an unplug it goes with its symlink, so a host
// that has it open sees a hang-up; on a replug a new one is published at the same path.
bool FollowPlug(Served& s, const std::string& linkPath, const std::string& name, bool plugged,
                std::string& error) {
  if (!plugged) {
    ClosePty(s.pty);
    s.unwritten.clear();
    std::cerr << "tncsim: " << name << " unplugged from " << linkPath << "\n";
    return true;
  }
  if (!OpenPty(linkPath, s.pty, error)) return false;
  std::cerr << "tncsim: " << name << " replugged on " << linkPath << " -> " << s.pty.devicePath
            << "\n";
  return true;
}

int Run(const Options& options) {
  Sim sim = MakeSim(options.sim);
  std::ofstream traceFile;
  if (!options.tracePath.empty()) {
    traceFile.open(options.tracePath, std::ios::out | std::ios::trunc);
    if (!traceFile) {
      std::cerr << "tncsim: cannot write trace file " << options.tracePath << "\n";
      return 2;
    }
    sim.trace.file = &traceFile;
  }
  std::vector<StationConfig> stations = options.stations;
  if (options.defaultStations) {
    stations.push_back(StationConfig{"ECHO", StationKind::Echo, 1, 0, ""});
    stations.push_back(StationConfig{"CHAT", StationKind::Chatter, 1, 0, ""});
    stations.push_back(StationConfig{"BBS", StationKind::Bbs, 1, 0, ""});
  }
  for (StationConfig& st : stations) {
    st.periodUs = options.chatterPeriodUs;
    AddStation(sim, st);
  }
  for (const TncSetup& setup : options.tncs)
    AddTnc(sim, setup.config);
  if (!options.scenarioPath.empty()) {
    std::ifstream in(options.scenarioPath);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !LoadScenario(sim, text.str(), error)) {
      std::cerr << "tncsim: scenario " << options.scenarioPath << ": "
                << (in ? error : "cannot read") << "\n";
      return 2;
    }
  }

  // Block the signals that end us; they arrive through the signalfd.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGHUP);
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  signal(SIGPIPE, SIG_IGN);
  int signalFd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);

  ControlServer control;
  std::string error;
  if (!options.controlPath.empty() && !OpenControl(options.controlPath, control, error)) {
    std::cerr << "tncsim: " << error << "\n";
    return 2;
  }
  std::vector<Served> served(options.tncs.size());
  for (size_t i = 0; i < served.size(); ++i) {
    if (!OpenPty(options.tncs[i].linkPath, served[i].pty, error)) {
      std::cerr << "tncsim: " << error << "\n";
      for (size_t j = 0; j < i; ++j)
        ClosePty(served[j].pty);
      CloseControl(control);
      return 2;
    }
    std::cerr << "tncsim: " << sim.tncs[i].cfg.name << " (" << sim.tncs[i].cfg.myCall << ") on "
              << served[i].pty.linkPath << " -> " << served[i].pty.devicePath << "\n";
  }

  sim.plugHook = [&served, &options](Sim& s, int tnc, bool plugged, std::string& reason) {
    return FollowPlug(served[tnc], options.tncs[tnc].linkPath, s.tncs[tnc].cfg.name, plugged,
                      reason);
  };

  const int64_t start = MonotonicUs();
  bool running = true;
  while (running) {
    int64_t now = MonotonicUs() - start;
    Advance(sim, now);
    for (size_t i = 0; i < served.size(); ++i) {
      WriteToHost(sim, static_cast<int>(i), served[i], now);
    }
    std::vector<pollfd> fds;
    for (size_t i = 0; i < served.size(); ++i) {
      short events = 0;
      if (PendingFromHost(sim, static_cast<int>(i)) < kMaxPendingFromHost) events |= POLLIN;
      if (!served[i].unwritten.empty()) events |= POLLOUT;
      fds.push_back(pollfd{served[i].pty.master, events, 0});  // -1 while unplugged: skipped
    }
    fds.push_back(pollfd{signalFd, POLLIN, 0});
    AddControlPollFds(control, fds);

    int timeoutMs = kMaxPollMs;
    if (std::optional<int64_t> next = NextDeadline(sim)) {
      int64_t waitUs = *next - (MonotonicUs() - start);
      timeoutMs = static_cast<int>(std::clamp<int64_t>((waitUs + 999) / 1000, 1, kMaxPollMs));
    }
    int ready = poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0 && errno != EINTR) {
      std::perror("tncsim: poll");
      break;
    }
    now = MonotonicUs() - start;
    for (size_t i = 0; i < served.size(); ++i) {
      if (fds[i].revents & POLLIN) ReadFromHost(sim, static_cast<int>(i), served[i], now);
    }
    if (fds[served.size()].revents & POLLIN) {
      signalfd_siginfo info{};
      if (read(signalFd, &info, sizeof info) > 0) running = false;
    }
    Advance(sim, now);
    ServiceControl(control, sim);
  }
  sim.plugHook = nullptr;
  for (Served& s : served)
    ClosePty(s.pty);
  CloseControl(control);
  if (signalFd >= 0) close(signalFd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tncsim::Options options;
  std::string error;
  if (!tncsim::ParseOptions(args, options, error)) {
    std::cerr << "tncsim: " << error << "\nTry tncsim --help.\n";
    return 2;
  }
  if (options.help) {
    std::cout << tncsim::HelpText();
    return 0;
  }
  if (options.version) {
    std::cout << "tncsim " << vh::kVersion << "\n";
    return 0;
  }
  return Run(options);
}
