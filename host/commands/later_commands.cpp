#include "host/commands/later_commands.h"

namespace vh {

// Capture, printing and scrollback are not built yet: nothing is captured, printed or shown.
void ToggleCapture(Host&) {}
void TogglePrinting(Host&) {}
void ClearScrollback(Host&) {}
void ViewEditScrollback(Host&, int) {}

// The HF key commands are not built yet: they send nothing and change no state.
void HfTransmit(Host&) {}
void HfReceive(Host&) {}
void HfReceiveNow(Host&) {}
void HfDisconnect(Host&) {}
void HfChangeOver(Host&) {}
void HfImmediateCommand(Host&) {}
void HfDumpBuffer(Host&) {}
void HfQueryWru(Host&) {}

// The HF mode entries are not built yet: the HF port stays where the caller left it.
void EnterRtty(Host&) {}
void EnterAscii(Host&) {}
void EnterCw(Host&) {}
void ChoosePactorSpeed(Host&) {}
void ChooseZmodSpeed(Host&) {}

// Buffer files are not built yet: nothing is sent.
void SendBuffer(Host&, int) {}

// The QSO log is not built yet: no form opens and nothing is written.
void QsoLogEntry(Host&) {}

}  // namespace vh
