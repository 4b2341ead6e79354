#include "host/commands/capture.h"

namespace vh {

// Capture and printing are not built yet: no Channel is ever captured or printed.
void AppendToCapture(Host&, int, std::string_view) {}
void PrintLive(Host&, std::string_view) {}
void CloseAllCaptures(Host&) {}

}  // namespace vh
