// A printer that writes down what it was given, per port and per printout, and can be told
// to be off line or to fail part-way through.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/printer.h"

namespace vh::test {

class RecordingPrinter : public Printer {
 public:
  struct Port {
    bool ready = true;    // false: off line, every byte refused
    bool device = false;  // what IsDevice reports
    // When 0 or more: takes that many more bytes, then refuses everything (a printer that
    // runs out of paper mid-way). -1: no limit.
    long failAfter = -1;
    std::string printed;            // every byte taken, all printouts
    std::string job;                // the bytes of the printout not ended yet
    std::vector<std::string> jobs;  // one entry per EndJob: that printout's bytes
    int refused = 0;                // writes that took fewer bytes than given
  };

  // Port n (1 or 2).
  Port& Lpt(int n) { return ports[static_cast<std::size_t>(n - 1)]; }

  bool Ready(int lpt) override {
    const Port* p = Find(lpt);
    return p != nullptr && p->ready && p->failAfter != 0;
  }
  bool IsDevice(int lpt) override {
    const Port* p = Find(lpt);
    return p != nullptr && p->device;
  }
  std::size_t WriteSome(int lpt, std::string_view bytes) override {
    Port* p = Find(lpt);
    std::size_t n = 0;
    if (p != nullptr && p->ready) {
      n = bytes.size();
      if (p->failAfter >= 0 && static_cast<std::size_t>(p->failAfter) < n) n = p->failAfter;
      if (p->failAfter >= 0) p->failAfter -= static_cast<long>(n);
      p->printed.append(bytes.substr(0, n));
      p->job.append(bytes.substr(0, n));
    }
    if (p != nullptr && n < bytes.size()) ++p->refused;
    return n;
  }
  void EndJob(int lpt) override {
    Port* p = Find(lpt);
    if (p == nullptr) return;
    p->jobs.push_back(p->job);
    p->job.clear();
  }

  std::array<Port, 2> ports;

 private:
  Port* Find(int lpt) {
    return lpt >= 1 && lpt <= 2 ? &ports[static_cast<std::size_t>(lpt - 1)] : nullptr;
  }
};

}  // namespace vh::test
