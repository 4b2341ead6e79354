// Turning what ncurses reports into the program's key codes. ncurses decodes the escape
// sequences it knows from terminfo into its own key numbers; the decoder maps those numbers,
// plus the numbers given to the extra sequences below (the ones terminals send but terminfo
// often does not list: xterm's modified keys under other TERM names, Esc + letter for Alt),
// onto key codes.
//
// Where a terminal cannot send a key at all (the Linux console has no Ctrl+F1..F10, no
// Shift+F9/F10, no Ctrl+Home/End), F12 and F11 work as prefixes: F12 then a key is that key
// with Ctrl, F11 then a key is that key with Shift (F11 Tab is Shift+Tab). The same prefix
// twice gives the prefix key itself.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input/input.h"

namespace vh {

struct DecodedKey {
  int code = 0;
  bool shift = false;
};

struct KeyDecoder {
  std::unordered_map<int, DecodedKey> byCurses;  // ncurses key number -> key
  int prefix = 0;                                // kKeyF11 or kKeyF12 while one is pending
};

// An escape sequence a terminal may send, and the key it stands for.
struct KeySequence {
  std::string bytes;
  DecodedKey key;
};

// Maps ncurses' own key numbers (KEY_F(n), KEY_HOME, KEY_SLEFT ...).
void AddCursesKeys(KeyDecoder& decoder);

// The extra sequences: xterm modified function, cursor and editing keys, vt220 and rxvt
// forms, the Linux console's F1-F5, and Esc + letter or digit for Alt.
std::vector<KeySequence> ExtraSequences();

// The terminfo extended key names with the key each stands for ("kHOM5" is Ctrl+Home).
std::vector<std::pair<const char*, DecodedKey>> ExtendedKeyNames();

// A function-key result of wget_wch. Nothing for numbers that stand for no key, and nothing
// while F11 or F12 waits for the key it modifies.
std::optional<InputEvent> DecodeCursesKey(KeyDecoder& decoder, int cursesKey);

// A character result of wget_wch: the CP437 code, Backspace for DEL, nothing for a character
// the code page does not have.
std::optional<InputEvent> DecodeCharacter(KeyDecoder& decoder, char32_t ch);

}  // namespace vh
