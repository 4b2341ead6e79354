// The Connections list: every connection Channel with its partner, to pick one to show.
#pragma once

#include <string>
#include <vector>

namespace vh {

struct Host;

// The entries, one per connection Channel, 45 characters each: the Channel number with its
// leading blank, and from the fifth character the partner (the status text from three
// characters after its first "TO") or "Not Con.".
std::vector<std::string> ConnectionsListEntries(const Host& host);

// Shows the list in a choice box titled "Connections"; the chosen Channel becomes current.
void ShowConnectionsList(Host& host);

}  // namespace vh
