// The status-line redraw the link asks for when FLOW or the HF state changes. The status
// lines are drawn by another module, which sets the hook; unset, nothing is redrawn.
#pragma once

#include <functional>

namespace vh {

struct Host;

struct LinkUi {
  std::function<void(Host&)> redrawStatus;
};

void LinkRedrawStatus(Host& host);

}  // namespace vh
