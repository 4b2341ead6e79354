#include "host/link/link_ui.h"

#include "host/core/host.h"

namespace vh {

void LinkRedrawStatus(Host& host) {
  if (host.ui.redrawStatus) host.ui.redrawStatus(host);
}

}  // namespace vh
