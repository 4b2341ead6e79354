// The control socket: a Unix stream socket taking control commands (control.h), one a line.
// Each answer ends with a line "OK" or "ERR ...". Any number of clients; all non-blocking.
#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "tools/tncsim/sim.h"

namespace tncsim {

struct ControlClient {
  int fd = -1;
  std::string in;   // bytes received, not yet a complete line
  std::string out;  // answer bytes not yet written
};

struct ControlServer {
  int listenFd = -1;
  std::string path;
  std::vector<ControlClient> clients;
};

/// Listens at `path` (a stale socket file there is replaced).
bool OpenControl(const std::string& path, ControlServer& server, std::string& error);

/// The descriptors the main loop waits on for the server.
void AddControlPollFds(const ControlServer& server, std::vector<pollfd>& fds);

/// Accepts, reads, runs complete lines against `sim` and writes answers; never blocks.
void ServiceControl(ControlServer& server, Sim& sim);

void CloseControl(ControlServer& server);

}  // namespace tncsim
