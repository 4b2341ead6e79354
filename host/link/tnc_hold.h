// Holding the TNC while the program does not read the port: every dialog that waits for the
// operator drops RTS first, so the TNC stops sending and nothing overflows, and raises it
// afterwards unless the receive flow control is holding the TNC anyway.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/ui/dialogs.h"

namespace vh {

struct Host;

void HoldTnc(Host& host);
void ReleaseTnc(Host& host);

// A notice box for `seconds` (or until a key) that leaves RTS alone. A printable character or
// Backspace that closes it is read next as typed, on the keyboard Channel's line or the HF
// keyboard, so an operator typing on while a notice appears loses nothing. Enter, Esc and the
// extended keys only close it, so nothing is sent or switched by accident.
void PassingNotice(Host& host, std::string_view text, double seconds);
// The same for MessageDelay seconds (or `seconds`), with the TNC held meanwhile.
void HeldNotice(Host& host, std::string_view text);
void HeldNotice(Host& host, std::string_view text, double seconds);
// A message box sized to its text, with the TNC held meanwhile; returns the button number.
int HeldMessageBox(Host& host, std::string_view text,
                   const std::array<std::string, 3>& captions = {});
// An input box with the TNC held meanwhile.
InputResult HeldInputBox(Host& host, const InputBoxSpec& spec);

}  // namespace vh
