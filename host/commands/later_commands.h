// Commands that keys reach but whose work comes with later modules: capture, printing and
// scrollback; the HF transmit, receive, link and mode commands; the buffer files; the QSO log
// form. Each keeps its final name so the key table needs no change when the work lands; until
// then each does nothing.
#pragma once

namespace vh {

struct Host;

// Capture and printing of the keyboard Channel, the scrollback commands.
void ToggleCapture(Host& host);
void TogglePrinting(Host& host);
void ClearScrollback(Host& host);
void ViewEditScrollback(Host& host, int channel);

// The HF commands of the keys Home, End, Ctrl+End, F3 in HF keyboard mode, Ins, Ctrl+Home,
// Del and Shift+F7.
void HfTransmit(Host& host);
void HfReceive(Host& host);
void HfReceiveNow(Host& host);
void HfDisconnect(Host& host);
void HfChangeOver(Host& host);
void HfImmediateCommand(Host& host);
void HfDumpBuffer(Host& host);
void HfQueryWru(Host& host);

// The HF mode entries the speed and shift keys re-enter, and the PACTOR and ZMOD speed choices.
void EnterRtty(Host& host);
void EnterAscii(Host& host);
void EnterCw(Host& host);
void ChoosePactorSpeed(Host& host);
void ChooseZmodSpeed(Host& host);

// Ctrl+F1..F10: transmit buffer file n (1 to 10).
void SendBuffer(Host& host, int n);

// Shift+F6 with the Logger Window option on: the QSO log entry.
void QsoLogEntry(Host& host);

}  // namespace vh
