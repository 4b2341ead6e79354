#include "host/commands/later_commands.h"

namespace vh {

// Buffer files are not built yet: nothing is sent.
void SendBuffer(Host&, int) {}

// The QSO log is not built yet: no form opens and nothing is written.
void QsoLogEntry(Host&) {}

}  // namespace vh
