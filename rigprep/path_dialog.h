// The directory question of the set-up (home and buffer directories). A drive or drive root
// ("D:", "D:\") is taken as typed; any other entry is upper-cased and tried as the current
// directory, and one that does not exist can be created, typed again or taken anyway. An
// accepted directory ends in a separator, and the current directory is left as it was.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vh {

// Asks for a directory with `prompt`, starting from `stored`; the answer cut to 50 characters.
// Escape in its boxes ends the set-up (throws SetupEnded).
std::string AskPath(Platform& platform, std::string_view prompt, std::string_view stored);

}  // namespace vh
