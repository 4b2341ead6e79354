#include "host/commands/key_dispatch.h"

#include "host/commands/transmit_state.h"

namespace vh {

// No key command is built yet: every extended key does nothing and leaves the keyboard idle.
int DispatchKey(Host&, int) {
  return kKeyNone;
}

}  // namespace vh
