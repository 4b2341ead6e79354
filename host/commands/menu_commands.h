// The menu command dispatcher: what a chosen menu item does. The TNC's output is held while a
// command runs and released afterwards unless the buffer-level hold is on.
#pragma once

#include <string>

namespace vh {

struct Host;
struct MenuChoice;

// Carries out the chosen item; returns whether the program is to end: "Exit", or a restart
// command answered with YES.
bool RunMenu(Host& host, const MenuChoice& choice);

// Every item besides Exit, Version, Save Configuration, the connect items and the file items.
void RunOtherMenuCommand(Host& host, const MenuChoice& choice);

// The About box text: the program name, free memory and the TNC's firmware number.
std::string AboutText(long long freeMemory, int firmware);

}  // namespace vh
