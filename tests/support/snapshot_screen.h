// A screen that keeps the text of every forced render, so that a test can see notices and
// message boxes that are gone again by the time the call returns.
#pragma once

#include <string>
#include <vector>

#include "tests/support/memory_screen.h"

namespace vh::test {

class SnapshotScreen : public MemoryScreen {
 public:
  void Render(bool force) override {
    MemoryScreen::Render(force);
    if (!force) return;
    std::string all;
    for (int row = 1; row <= grid.rows; ++row)
      all += RowText(grid, row) + "\n";
    if (snapshots.empty() || snapshots.back() != all) snapshots.push_back(all);
  }
  // The snapshots holding `text`.
  int Showing(const std::string& text) const {
    int n = 0;
    for (const std::string& s : snapshots)
      n += s.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> snapshots;
};

}  // namespace vh::test
