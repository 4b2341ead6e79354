// What the menu commands of the configuration, terminal and window menus share: reading a typed
// number, the toggles with their check marks, redoing the screen layout, and the restart
// question with the way out it leads to.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ui/dialogs.h"

namespace vh {

struct Host;

// A typed answer as a number: optional blanks, an optional sign and digits, nothing else.
// Nothing for any other text (an empty answer included).
std::optional<int> TypedNumber(std::string_view text);

// A toggle's new value: 0 when it was on, `on` when it was off. Moves the item's check mark to
// match and marks the configuration changed.
std::int16_t FlipToggle(Host& host, int menu, int item, std::int16_t value, std::int16_t on = 1);

// The layout is laid out again for changed sizes, colours or options: the windows, the status
// lines and the menu bar, then the shown Channel and the echo line drawn into them again.
void RedoLayout(Host& host);

// "The program must be restarted ..." with YES and CANCEL; true only for YES.
bool RestartQuestion(Host& host);

// A restart command's end: the record (already changed by the caller) is marked changed and
// the program ends through the exit request, whose exit sequence offers to save. The run's
// tables stay as they were, so an exit the operator declines leaves the program running as it
// started.
void EndForRestart(Host& host);

}  // namespace vh
