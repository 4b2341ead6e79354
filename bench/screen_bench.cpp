// What drawing costs: a full-screen redraw through the ncurses renderer (into /dev/null as an
// xterm-256color terminal), a render after a window scrolled by a few received lines, a
// render where nothing changed, and printing a 1 MB text stream
// into a text window, with and without word wrap.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/screen/curses_screen.h"
#include "platform/screen/terminal.h"
#include "platform/screen/text_windows.h"
#include "tests/support/memory_screen.h"

namespace vh {
namespace {

struct NullTerminal {
  NullTerminal() {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    out = std::fopen("/dev/null", "w");
    in = std::fopen("/dev/null", "r");
    ok = OpenTerminal(session, out, in, "xterm-256color");
  }
  ~NullTerminal() {
    RestoreTerminal(session);
    std::fclose(out);
    std::fclose(in);
  }
  TerminalSession session;
  std::FILE* out;
  std::FILE* in;
  bool ok = false;
};

// Every cell changes on every render: two screens of text in different colours, alternating.
void BM_FullScreenRedraw(benchmark::State& state) {
  NullTerminal term;
  if (!term.ok) {
    state.SkipWithError("no terminal");
    return;
  }
  CursesScreen screen(term.session);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        CellAt(screen.grid, r, c) =
            Cell{static_cast<std::uint8_t>(0x20 + (r * 80 + c + frame) % 224),
                 static_cast<std::uint8_t>(frame % 2 ? 0x1E : 0x70)};
      }
    }
    screen.Render(true);
  }
  state.SetItemsProcessed(state.iterations() * 25 * 80);
}
BENCHMARK(BM_FullScreenRedraw);

// What a render costs while lines arrive: rows 2 to 20 move up by `range(0)` rows, that many
// new numbered lines come in at the bottom, the rest of the screen stays.
void BM_RenderScrolledWindow(benchmark::State& state) {
  NullTerminal term;
  if (!term.ok) {
    state.SkipWithError("no terminal");
    return;
  }
  CursesScreen screen(term.session);
  const int by = static_cast<int>(state.range(0));
  int line = 0;
  auto newLine = [&](int row) {
    char text[81];
    std::snprintf(text, sizeof text, "L%06d %-72s", line++, "0123456789012345678901234567890");
    PutText(screen.grid, row, 1, text, 0x1E);
  };
  for (int r = 2; r <= 20; ++r)
    newLine(r);
  screen.Render(true);
  for (auto _ : state) {
    for (int i = 0; i < by; ++i) {
      ScrollAreaUp(screen.grid, 2, 1, 20, 80, 0x1E);
      newLine(20);
    }
    screen.Render(true);
  }
  state.SetItemsProcessed(state.iterations() * by);
}
BENCHMARK(BM_RenderScrolledWindow)->Arg(1)->Arg(8);

void BM_RenderUnchanged(benchmark::State& state) {
  NullTerminal term;
  if (!term.ok) {
    state.SkipWithError("no terminal");
    return;
  }
  CursesScreen screen(term.session);
  FillArea(screen.grid, 1, 1, 25, 80, 0xB1, 0x17);
  screen.Render(true);
  for (auto _ : state)
    screen.Render(true);
}
BENCHMARK(BM_RenderUnchanged);

// A megabyte of received text, lines of 20 to 100 characters ending in CR LF, into a
// 20-row receive window.
void BM_PrintOneMegabyte(benchmark::State& state) {
  std::string text;
  const std::string words = "CQ CQ DE DL1ABC PSE K 599 TNX FER QSO ES 73 GL ";
  for (int line = 0; text.size() < (1u << 20); ++line) {
    const int len = 20 + (line * 37) % 81;
    for (int i = 0; i < len; ++i)
      text.push_back(words[(line + i) % words.size()]);
    text += "\r\n";
  }
  text.resize(1u << 20);
  test::MemoryScreen screen;
  Platform platform;
  platform.screen = &screen;
  TextWindows windows;
  DefineWindow(platform, windows, 2, 2, 1, 21, 80);
  SetWordWrap(windows, 2, state.range(0) != 0);
  for (auto _ : state) {
    PrintInWindow(platform, windows, 2, text);
    benchmark::DoNotOptimize(screen.grid.cells.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PrintOneMegabyte)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vh

BENCHMARK_MAIN();
