// A screen with no device: the grid is all there is. Tests read it back with RowText and
// ReadCell, set the size of the pretend terminal, and see how often a render was asked for.
#pragma once

#include "platform/screen/screen.h"

namespace vh::test {

class MemoryScreen : public Screen {
 public:
  explicit MemoryScreen(int deviceRows = 50, int deviceCols = 80)
      : deviceRows(deviceRows), deviceCols(deviceCols) {}

  int DeviceRows() override { return deviceRows; }
  int DeviceCols() override { return deviceCols; }
  int DisplayType() override { return displayType; }
  void Render(bool force) override {
    ++renders;
    if (force) {
      ++forcedRenders;
      if (keepForced) lastForced = grid;
    }
  }

  int deviceRows;
  int deviceCols;
  int displayType = kDisplayColour;
  int renders = 0;
  int forcedRenders = 0;
  CellGrid lastForced;     // the grid as it was at the last forced render (before a blocking wait)
  bool keepForced = true;  // off where nothing reads lastForced: it is copied at every such wait
};

}  // namespace vh::test
