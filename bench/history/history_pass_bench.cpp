// What the station history costs the main loop: LINES data frames (default 200,000) through
// the splitter, the decoder and the dispatch into the command channel's scrollback, as the
// receive pass takes them, with the history off and on (a real database file, its writer
// thread committing meanwhile). Each frame's handling is timed: the longest shows what the
// database makes the terminal wait at worst, since the main thread only hands rows over.
//
//   build/bench/history_pass_bench [LINES]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/history/history_store.h"
#include "host/link/frame_splitter.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/virtual_clock.h"

namespace {

struct Figures {
  double median = 0, p999 = 0, longest = 0, total = 0;
  long kept = -1;  // lines the database holds afterwards
};

long Kept(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  long n = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM lines WHERE text LIKE 'L%'", -1, &st, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    n = sqlite3_column_int64(st, 0);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

Figures Run(long lines, const std::string& path) {
  vh::Platform platform;
  vh::test::VirtualClock clock;
  platform.clock = &clock;
  vh::Config cfg;
  vh::SetConfigDefaults(cfg);
  vh::Host host{.config = cfg, .platform = platform};
  vh::SizeChannelTables(host.channels, cfg);
  host.history.path = path;
  vh::StartHistory(host);
  const std::string text = std::string("0123456789", 10) +
                           "0123456789012345678901234567890123456789012345678901234567890";
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(lines));
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < lines; ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "L%06ld ", i);
    const std::string frame = std::string("\xC0") + "D10" + number + text.substr(0, 64) + "\r\xC0";
    const auto t0 = std::chrono::steady_clock::now();
    vh::AppendReceived(host.splitter, frame);
    while (vh::FrameSplitter(host)) {
    }
    if (i % 64 == 0) vh::PollHistory(host);
    us.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  Figures f;
  f.total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  vh::StopHistory(host);
  if (!path.empty()) f.kept = Kept(path);
  std::sort(us.begin(), us.end());
  f.median = us[us.size() / 2];
  f.p999 = us[us.size() * 999 / 1000];
  f.longest = us.back();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 200'000;
  // A directory of this run's own, so that two runs never share a file.
  const vh::test::ScratchDir dir("history_pass_bench");
  const std::string path = dir / "history.sqlite3";
  for (int round = 0; round < 2; ++round) {
    for (const bool on : {false, true}) {
      std::filesystem::remove(path);
      const Figures f = Run(lines, on ? path : std::string());
      std::printf(
          "history %-3s %ld frames in %.2f s: median %.2f us, 99.9%% %.2f us, longest %.1f us, "
          "lines kept %ld\n",
          on ? "on" : "off", lines, f.total, f.median, f.p999, f.longest, f.kept);
    }
  }
  return 0;
}
