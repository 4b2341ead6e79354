// Key codes of the program. 1 to 255 is a character in code page 437; an extended key is minus
// its BIOS scan code. Keys the BIOS gives no code of their own (Shift with the cursor keys,
// Shift+Ins) carry the plain key's code and the Shift state beside it (InputEvent::shift).
#pragma once

namespace vh {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;

inline constexpr int kKeyF1 = -59;       // F1..F10 are -59..-68
inline constexpr int kKeyShiftF1 = -84;  // Shift+F1..F10 are -84..-93
inline constexpr int kKeyCtrlF1 = -94;   // Ctrl+F1..F10 are -94..-103
inline constexpr int kKeyAltF1 = -104;   // Alt+F1..F10 are -104..-113
inline constexpr int kKeyF11 = -133;
inline constexpr int kKeyF12 = -134;

inline constexpr int kKeyShiftTab = -15;
inline constexpr int kKeyHome = -71;
inline constexpr int kKeyUp = -72;
inline constexpr int kKeyPgUp = -73;
inline constexpr int kKeyLeft = -75;
inline constexpr int kKeyCentre = -76;  // keypad 5
inline constexpr int kKeyRight = -77;
inline constexpr int kKeyEnd = -79;
inline constexpr int kKeyDown = -80;
inline constexpr int kKeyPgDn = -81;
inline constexpr int kKeyIns = -82;
inline constexpr int kKeyDel = -83;
inline constexpr int kKeyCtrlLeft = -115;
inline constexpr int kKeyCtrlRight = -116;
inline constexpr int kKeyCtrlEnd = -117;
inline constexpr int kKeyCtrlPgDn = -118;
inline constexpr int kKeyCtrlHome = -119;
inline constexpr int kKeyCtrlPgUp = -132;
inline constexpr int kKeyCtrlUp = -141;
inline constexpr int kKeyCtrlDown = -145;
inline constexpr int kKeyCtrlIns = -146;
inline constexpr int kKeyCtrlDel = -147;

inline constexpr int kKeyAlt1 = -120;  // Alt+1..Alt+9 are -120..-128, Alt+0 is -129

// F1..F10 with a plain, Shift, Ctrl or Alt modifier: n is 1..10.
inline constexpr int FunctionKey(int n) {
  return kKeyF1 - (n - 1);
}
inline constexpr int ShiftFunctionKey(int n) {
  return kKeyShiftF1 - (n - 1);
}
inline constexpr int CtrlFunctionKey(int n) {
  return kKeyCtrlF1 - (n - 1);
}
inline constexpr int AltFunctionKey(int n) {
  return kKeyAltF1 - (n - 1);
}

// Alt with a letter (either case) or a digit; 0 for any other character.
int AltKeyFor(char ch);
// The letter (upper case) or digit of an Alt key code; 0 when the code is no Alt key.
char AltKeyChar(int code);

}  // namespace vh
