// A search over the station history at the size a busy station reaches: LINES stored lines
// (default one million) of mixed traffic in a scratch database, then the terminal's own search
// (SearchHistory: the FTS5 match, newest first, the marked piece) timed for a few kinds of
// query, each the median of 7 runs.
//
//   build/bench/history_search_bench [LINES]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/history/history_schema.h"
#include "host/history/history_search.h"
#include "tests/support/scratch_dir.h"

namespace {

const char* const kWords[] = {"the",   "rig",    "antenna", "weather", "sked",   "contest",
                              "field", "day",    "beacon",  "report",  "signal", "strong",
                              "qsl",   "thanks", "mode",    "power",   "watts",  "band"};

void Fill(const std::string& path, long lines) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, vh::kHistorySchema, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO lines(at, port, stream, channel, kind, call, direction, link, "
                     "text) VALUES (?, 1, 1, 3, 'link', ?, 'received', NULL, ?)",
                     -1, &st, nullptr);
  unsigned seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245 + 12345; };
  for (long i = 0; i < lines; ++i) {
    std::string text;
    for (int w = 0; w < 8; ++w)
      text += std::string(kWords[(next() >> 8) % 18]) + ' ';
    text += "L" + std::to_string(i);
    const std::string call = "K" + std::to_string(next() % 900 + 100) + "AB";
    sqlite3_bind_int64(st, 1, 1'700'000'000 + i * 30);
    sqlite3_bind_text(st, 2, call.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  // Indexed in one go, which the terminal's writer does a line at a time.
  sqlite3_exec(db, "INSERT INTO lines_fts(lines_fts) VALUES ('rebuild')", nullptr, nullptr,
               nullptr);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 1'000'000;
  // A directory of this run's own, so that two runs never share a file.
  const vh::test::ScratchDir dir("history_search_bench");
  const std::string path = dir / "history.sqlite3";
  const auto t0 = std::chrono::steady_clock::now();
  Fill(path, lines);
  const double fill = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%ld lines stored in %.1f s, %.0f MB\n", lines, fill,
              std::filesystem::file_size(path) / 1e6);
  for (const char* q : {"sked", "field day", "\"signal strong\"", "L777777", "nothing"}) {
    std::vector<double> ms;
    std::size_t found = 0;
    for (int run = 0; run < 7; ++run) {
      std::vector<vh::HistoryHit> hits;
      std::string error;
      const auto s = std::chrono::steady_clock::now();
      vh::SearchHistory(path, q, 200, hits, error);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s).count());
      found = hits.size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("search %-18s %3zu hits  median %7.2f ms  max %7.2f ms\n", q, found, ms[3],
                ms.back());
  }
  return 0;
}
