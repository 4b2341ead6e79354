#include "host/agw/agw_window.h"

#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "platform/ui/dialogs.h"

namespace vh {

std::vector<std::string> AgwWindowLines(const Host& host) {
  const AgwServerState& agw = host.agw;
  std::vector<std::string> lines;
  if (agw.fd < 0) {
    lines.push_back(agw.spec.empty() ? "The AGW server is off: VARNHOLD_AGW is not set."
                                     : "The AGW server is off: VARNHOLD_AGW=" + agw.spec +
                                           " could not be used.");
  } else {
    lines.push_back("Listening on " + agw.listening + " (no login: keep it to trusted hosts)");
    lines.push_back("Own call " + AgwOwnCall(host) + ", " + std::to_string(agw.clients.size()) +
                    " of " + std::to_string(kAgwMostClients) + " clients, " +
                    std::to_string(agw.refusedClients) + " refused");
    for (const AgwClient& c : agw.clients) {
      std::string line = "  " + c.address;
      std::string calls;
      for (const std::string& call : c.calls)
        calls += (calls.empty() ? "" : ",") + call;
      line += calls.empty() ? "  no call" : "  calls " + calls;
      if (c.monitor) line += "  monitor";
      if (c.raw) line += "  raw";
      if (c.ignored > 0) line += "  " + std::to_string(c.ignored) + " not served";
      lines.push_back(line);
    }
  }
  if (!agw.log.empty()) {
    lines.push_back("Recent events:");
    for (const std::string& event : agw.log)
      lines.push_back("  " + event);
  }
  return lines;
}

void ShowAgwWindow(Host& host) {
  ListBoxSpec box;
  box.title = "AGW Server";
  box.width = 70;
  box.items = AgwWindowLines(host);
  HoldTnc(host);
  ListBox(host.platform, box);
  ReleaseTnc(host);
}

}  // namespace vh
