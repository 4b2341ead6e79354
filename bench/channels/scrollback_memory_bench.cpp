// Memory of the scrollbacks once they are full: 52 Channels of 4999 lines take received lines
// of random length (1 to 120 characters, the same sequence every run) in turn. The resident set
// of the process is read when every scrollback is first full, and again at two and eight times
// that many lines; a replaced line must reuse storage, so the three should be the same. The
// time per line is reported too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "host/channels/scrollback.h"

namespace vh {
namespace {

constexpr int kChannels = 52;
constexpr int kLines = 4999;

double ResidentMiB() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void BM_FullScrollbacksResidentSet(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Scrollback> sbs(kChannels);
    for (Scrollback& sb : sbs)
      ResetScrollback(sb, kLines);
    // The texts are made up front so that only the scrollbacks change the resident set.
    std::mt19937 random(18);
    std::vector<std::string> texts(4096);
    for (std::string& t : texts) {
      t.assign(1 + random() % 120, '.');
      for (char& c : t)
        c = static_cast<char>('a' + random() % 26);
      t += "\r\n";
    }
    const double before = ResidentMiB();
    std::size_t next = 0;
    auto feed = [&](int rounds) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int r = 0; r < rounds; ++r) {
        for (Scrollback& sb : sbs) {
          StoreText(sb, texts[next]);
          next = (next + 7) % texts.size();
        }
      }
      const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - t0;
      return spent.count() / (static_cast<double>(rounds) * kChannels);
    };
    const double nsFilling = feed(kLines);
    const double full = ResidentMiB();
    feed(kLines);
    const double twice = ResidentMiB();
    const double nsFull = feed(6 * kLines);
    const double eight = ResidentMiB();
    state.counters["MiB_before"] = before;
    state.counters["MiB_full"] = full;
    state.counters["MiB_2x"] = twice;
    state.counters["MiB_8x"] = eight;
    state.counters["ns_line_filling"] = nsFilling;
    state.counters["ns_line_full"] = nsFull;
    benchmark::DoNotOptimize(sbs.data());
  }
}

BENCHMARK(BM_FullScrollbacksResidentSet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vh

BENCHMARK_MAIN();
