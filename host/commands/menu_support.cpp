/*
 * Shared helpers for the menu commands: reading typed numbers, flipping checked items, rebuilding
 * the screen and ending for a restart. They change host directly, and a changed setting is flagged
 * in configChanged.
 */
#include "host/commands/menu_support.h"

#include <charconv>

#include "host/channels/switch_channel.h"
#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "host/screen/screen_layout.h"
#include "platform/ui/menu_bar.h"

namespace vh {

namespace {

constexpr const char* kRestartText =
    "The program must be restarted to activate your new settings. Select YES to continue or "
    "CANCEL to return to program.";
constexpr int kChecked = 2, kUnchecked = 1;

}  // namespace

// Accepts one whole number with spaces around it: " +12 " gives 12, while "12a", empty text and a
// value too large for int give no number.
std::optional<int> TypedNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  // from_chars does not accept a plus sign, so it is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int n = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return n;
}

// Returns the new value for the caller to store; with on = 5, 0 becomes 5 and any other value
// becomes 0.
std::int16_t FlipToggle(Host& host, int menu, int item, std::int16_t value, std::int16_t on) {
  const std::int16_t flipped = value != 0 ? 0 : on;
  SetMenuEntryState(host.menuBar, menu, item, flipped != 0 ? kChecked : kUnchecked);
  host.configChanged = true;
  return flipped;
}

void RedoLayout(Host& host) {
  SetUpScreen(host);
  DrawEchoLine(host);
  // The windows keep no text of their own: the shown Channel comes back from its scrollback.
  SwitchChannel(host, host.link.currentChannel);
}

bool RestartQuestion(Host& host) {
  return HeldMessageBox(host, kRestartText, {"YES", "CANCEL", ""}) == 1;
}

void EndForRestart(Host& host) {
  host.configChanged = true;
  host.exitRequest = true;
  // Unsent text is dropped, as ReadKey does for "Exit".
  host.transmit.line.clear();
}

}  // namespace vh
