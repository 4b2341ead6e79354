#include "host/link/link_trace.h"

#include "host/core/host.h"
#include "platform/screen/screen.h"

namespace vh {

namespace {

constexpr std::uint8_t kTraceAttr = 112;
constexpr int kTextColumn = 13;

void ShowTrace(Host& host, int row, std::string_view label, std::string_view text, int ticks) {
  if (Screen* screen = host.platform.screen) {
    CellGrid& grid = screen->grid;
    const int end = kTextColumn + static_cast<int>(text.size());
    PutText(grid, row, 1, label, kTraceAttr);
    PutText(grid, row, kTextColumn, text, kTraceAttr);
    PutText(grid, row, end, "<========", kTraceAttr);
    // What an earlier, longer line left behind would read as part of this one.
    const int after = end + 9;
    if (after <= kScreenCols) FillArea(grid, row, after, row, kScreenCols, ' ', kDefaultAttr);
  }
  if (host.platform.clock != nullptr) WaitTicks(host.platform, ticks);
}

}  // namespace

void TraceSent(Host& host, std::string_view frame) {
  ShowTrace(host, 3, "VH Sent ===>", frame, 6);
}

void TraceReceived(Host& host, std::string_view text) {
  ShowTrace(host, 6, "TNC Sent ==>", text, 4);
}

}  // namespace vh
