#include "host/channels/connections_list.h"

#include "host/channels/switch_channel.h"
#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "platform/screen/screen.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

constexpr std::size_t kEntryWidth = 45;

}  // namespace

std::vector<std::string> ConnectionsListEntries(const Host& host) {
  std::vector<std::string> entries;
  for (int c = 1; c <= host.channels.connectionCount; ++c) {
    const Channel& ch = host.channels.channels[c];
    std::string entry = SignedNumber(c);
    entry.resize(4, ' ');
    std::string partner = "Not Con.";
    if (ch.status == kChannelConnected) {
      const std::size_t to = ch.statusText.find("TO");
      partner = to == std::string::npos ? ch.statusText : ch.statusText.substr(to + 3);
    }
    entry += partner;
    entry.resize(kEntryWidth, ' ');
    entries.push_back(entry);
  }
  return entries;
}

void ShowConnectionsList(Host& host) {
  HoldTnc(host);
  const std::vector<std::string> entries = ConnectionsListEntries(host);
  int chosen = 0;
  // The highlight starts where the operator is, so Enter or Esc keeps them there.
  const int current = host.link.currentChannel;
  const int start = current >= 1 && current <= static_cast<int>(entries.size()) ? current : 1;
  const int rows = host.platform.screen != nullptr ? host.platform.screen->grid.rows : 25;
  if (!entries.empty() && static_cast<int>(entries.size()) + 5 <= rows) {
    ChoiceBoxSpec box;
    box.title = "Connections";
    box.items = entries;
    box.width = static_cast<int>(kEntryWidth) + 6;
    box.current = start;
    box.escapeLeaves = true;
    chosen = ChoiceBox(host.platform, box);
  } else if (!entries.empty()) {
    // More Channels than the screen has rows: the same list, scrolling.
    ListBoxSpec box;
    box.title = "Connections";
    box.items = entries;
    box.width = static_cast<int>(kEntryWidth);
    box.current = start;
    chosen = ListBox(host.platform, box);
  }
  ReleaseTnc(host);
  if (chosen > 0) SwitchChannel(host, chosen);
}

}  // namespace vh
