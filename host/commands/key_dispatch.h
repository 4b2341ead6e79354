// The function, cursor and control keys: each extended key code opens its command.
#pragma once

namespace vh {

struct Host;

// Acts on an extended key (a negative code) and returns the pending code that follows it.
int DispatchKey(Host& host, int key);

}  // namespace vh
