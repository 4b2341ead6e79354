// Commands that keys reach but whose work comes with later modules. Each keeps its final name
// so the key table needs no change when the work lands; until then each does nothing.
#pragma once

namespace vh {

struct Host;

}  // namespace vh
