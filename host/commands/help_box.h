// The key help box of F10: every function key and mouse button with what it does.
#pragma once

#include <string>

namespace vh {

struct Host;

// The box's text, "|" starting each new line; the arrow keys are shown as the code-page-437
// arrows 24 (up), 25 (down), 27 (left) and 26 (right).
std::string KeyHelpText();

// Shows the box until the operator closes it, with the TNC held meanwhile.
void ShowKeyHelp(Host& host);

}  // namespace vh
