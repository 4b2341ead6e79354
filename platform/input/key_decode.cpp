#include "platform/input/key_decode.h"

#include <curses.h>

#include "platform/input/keys.h"
#include "platform/screen/cp437.h"

namespace vh {

namespace {

// The keys xterm sends with a modifier parameter: "CSI 1 ; m X" or "CSI n ; m ~".
struct ModifiableKey {
  const char* prefix;  // before the modifier
  const char* final;   // after it
  int plain;
  int ctrl;  // its Ctrl code, 0 when the BIOS has none
};

constexpr ModifiableKey kCursorKeys[] = {
    {"\033[1;", "H", kKeyHome, kKeyCtrlHome},   {"\033[1;", "F", kKeyEnd, kKeyCtrlEnd},
    {"\033[1;", "A", kKeyUp, kKeyCtrlUp},       {"\033[1;", "B", kKeyDown, kKeyCtrlDown},
    {"\033[1;", "C", kKeyRight, kKeyCtrlRight}, {"\033[1;", "D", kKeyLeft, kKeyCtrlLeft},
    {"\033[2;", "~", kKeyIns, kKeyCtrlIns},     {"\033[3;", "~", kKeyDel, kKeyCtrlDel},
    {"\033[5;", "~", kKeyPgUp, kKeyCtrlPgUp},   {"\033[6;", "~", kKeyPgDn, kKeyCtrlPgDn},
};

// F1..F10 as xterm sends them with a modifier.
constexpr const char* kFunctionPrefix[10] = {"\033[1;",  "\033[1;",  "\033[1;",  "\033[1;",
                                             "\033[15;", "\033[17;", "\033[18;", "\033[19;",
                                             "\033[20;", "\033[21;"};
constexpr const char* kFunctionFinal[10] = {"P", "Q", "R", "S", "~", "~", "~", "~", "~", "~"};

// The key a prefix (F11 = Shift, F12 = Ctrl) makes of the next key.
DecodedKey ApplyPrefix(int prefix, DecodedKey key) {
  for (int n = 1; n <= 10; ++n) {
    if (key.code != FunctionKey(n)) continue;
    return {prefix == kKeyF12 ? CtrlFunctionKey(n) : ShiftFunctionKey(n), false};
  }
  if (prefix == kKeyF11) {
    if (key.code == kKeyTab) return {kKeyShiftTab, false};
    return {key.code, true};
  }
  for (const ModifiableKey& k : kCursorKeys) {
    if (key.code == k.plain) return {k.ctrl, key.shift};
  }
  return key;
}

std::optional<InputEvent> Deliver(KeyDecoder& decoder, DecodedKey key) {
  if (key.code == kKeyF11 || key.code == kKeyF12) {
    if (decoder.prefix != key.code) {
      decoder.prefix = key.code;
      return std::nullopt;
    }
    decoder.prefix = 0;
    return KeyEvent(key.code);
  }
  if (decoder.prefix != 0) {
    key = ApplyPrefix(decoder.prefix, key);
    decoder.prefix = 0;
  }
  return KeyEvent(key.code, key.shift);
}

}  // namespace

void AddCursesKeys(KeyDecoder& d) {
  auto& m = d.byCurses;
  for (int n = 1; n <= 10; ++n) {
    m[KEY_F(n)] = {FunctionKey(n), false};
    m[KEY_F(12 + n)] = {ShiftFunctionKey(n), false};  // xterm and the Linux console: F13 = S-F1
    m[KEY_F(24 + n)] = {CtrlFunctionKey(n), false};
    m[KEY_F(36 + n)] = {CtrlFunctionKey(n), true};
    m[KEY_F(48 + n)] = {AltFunctionKey(n), false};
  }
  m[KEY_F(11)] = {kKeyF11, false};
  m[KEY_F(12)] = {kKeyF12, false};
  m[KEY_HOME] = m[KEY_A1] = {kKeyHome, false};
  m[KEY_END] = m[KEY_C1] = {kKeyEnd, false};
  m[KEY_PPAGE] = m[KEY_A3] = {kKeyPgUp, false};
  m[KEY_NPAGE] = m[KEY_C3] = {kKeyPgDn, false};
  m[KEY_B2] = {kKeyCentre, false};
  m[KEY_UP] = {kKeyUp, false};
  m[KEY_DOWN] = {kKeyDown, false};
  m[KEY_LEFT] = {kKeyLeft, false};
  m[KEY_RIGHT] = {kKeyRight, false};
  m[KEY_IC] = {kKeyIns, false};
  m[KEY_DC] = {kKeyDel, false};
  m[KEY_BTAB] = {kKeyShiftTab, false};
  m[KEY_BACKSPACE] = {kKeyBackspace, false};
  m[KEY_ENTER] = {kKeyEnter, false};
  m[KEY_SHOME] = {kKeyHome, true};
  m[KEY_SEND] = {kKeyEnd, true};
  m[KEY_SPREVIOUS] = {kKeyPgUp, true};
  m[KEY_SNEXT] = {kKeyPgDn, true};
  m[KEY_SR] = {kKeyUp, true};
  m[KEY_SF] = {kKeyDown, true};
  m[KEY_SLEFT] = {kKeyLeft, true};
  m[KEY_SRIGHT] = {kKeyRight, true};
  m[KEY_SIC] = {kKeyIns, true};
  m[KEY_SDC] = {kKeyDel, true};
}

std::vector<KeySequence> ExtraSequences() {
  std::vector<KeySequence> s;
  auto add = [&s](std::string bytes, int code, bool shift = false) {
    s.push_back({std::move(bytes), {code, shift}});
  };
  // Plain keys in their vt220, xterm and rxvt spellings.
  add("\033[1~", kKeyHome);
  add("\033[7~", kKeyHome);
  add("\033[H", kKeyHome);
  add("\033OH", kKeyHome);
  add("\033[4~", kKeyEnd);
  add("\033[8~", kKeyEnd);
  add("\033[F", kKeyEnd);
  add("\033OF", kKeyEnd);
  add("\033[2~", kKeyIns);
  add("\033[3~", kKeyDel);
  add("\033[5~", kKeyPgUp);
  add("\033[6~", kKeyPgDn);
  const char* arrows = "ABCD";
  const int arrowKeys[4] = {kKeyUp, kKeyDown, kKeyRight, kKeyLeft};
  for (int i = 0; i < 4; ++i) {
    add(std::string("\033[") + arrows[i], arrowKeys[i]);
    add(std::string("\033O") + arrows[i], arrowKeys[i]);
  }
  add("\033[Z", kKeyShiftTab);
  add("\033OP", FunctionKey(1));
  add("\033OQ", FunctionKey(2));
  add("\033OR", FunctionKey(3));
  add("\033OS", FunctionKey(4));
  const char* vtFunction[10] = {"11", "12", "13", "14", "15", "17", "18", "19", "20", "21"};
  for (int n = 1; n <= 10; ++n)
    add(std::string("\033[") + vtFunction[n - 1] + "~", FunctionKey(n));
  for (int n = 1; n <= 5; ++n)
    add(std::string("\033[[") + static_cast<char>('A' + n - 1), FunctionKey(n));
  add("\033[23~", kKeyF11);
  add("\033[24~", kKeyF12);
  // The Linux console's Shift+F1..F8.
  const char* consoleShift[8] = {"25", "26", "28", "29", "31", "32", "33", "34"};
  for (int n = 1; n <= 8; ++n)
    add(std::string("\033[") + consoleShift[n - 1] + "~", ShiftFunctionKey(n));
  // xterm modifiers: 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift.
  for (int n = 1; n <= 10; ++n) {
    const std::string p = kFunctionPrefix[n - 1];
    const std::string f = kFunctionFinal[n - 1];
    add(p + "2" + f, ShiftFunctionKey(n));
    add(p + "3" + f, AltFunctionKey(n));
    add(p + "5" + f, CtrlFunctionKey(n));
    add(p + "6" + f, CtrlFunctionKey(n), true);
  }
  for (const ModifiableKey& k : kCursorKeys) {
    const std::string p = k.prefix;
    add(p + "2" + k.final, k.plain, true);
    add(p + "5" + k.final, k.ctrl);
    add(p + "6" + k.final, k.ctrl, true);
  }
  // Alt as an Esc prefix.
  for (char c = 'a'; c <= 'z'; ++c) {
    add(std::string("\033") + c, AltKeyFor(c));
    add(std::string("\033") + static_cast<char>(c - 'a' + 'A'), AltKeyFor(c));
  }
  for (char c = '0'; c <= '9'; ++c)
    add(std::string("\033") + c, AltKeyFor(c));
  return s;
}

std::vector<std::pair<const char*, DecodedKey>> ExtendedKeyNames() {
  return {
      {"kHOM5", {kKeyCtrlHome, false}}, {"kEND5", {kKeyCtrlEnd, false}},
      {"kLFT5", {kKeyCtrlLeft, false}}, {"kRIT5", {kKeyCtrlRight, false}},
      {"kUP5", {kKeyCtrlUp, false}},    {"kDN5", {kKeyCtrlDown, false}},
      {"kPRV5", {kKeyCtrlPgUp, false}}, {"kNXT5", {kKeyCtrlPgDn, false}},
      {"kIC5", {kKeyCtrlIns, false}},   {"kDC5", {kKeyCtrlDel, false}},
      {"kHOM6", {kKeyCtrlHome, true}},  {"kEND6", {kKeyCtrlEnd, true}},
      {"kLFT6", {kKeyCtrlLeft, true}},  {"kRIT6", {kKeyCtrlRight, true}},
      {"kUP6", {kKeyCtrlUp, true}},     {"kDN6", {kKeyCtrlDown, true}},
      {"kUP", {kKeyUp, true}},          {"kDN", {kKeyDown, true}},
      {"kHOM2", {kKeyHome, true}},      {"kEND2", {kKeyEnd, true}},
  };
}

std::optional<InputEvent> DecodeCursesKey(KeyDecoder& decoder, int cursesKey) {
  auto it = decoder.byCurses.find(cursesKey);
  if (it == decoder.byCurses.end()) return std::nullopt;
  return Deliver(decoder, it->second);
}

std::optional<InputEvent> DecodeCharacter(KeyDecoder& decoder, char32_t ch) {
  if (ch == 0x7F) return Deliver(decoder, {kKeyBackspace, false});
  const int code = UnicodeToCp437(ch);
  if (code <= 0) return std::nullopt;
  return Deliver(decoder, {code, false});
}

}  // namespace vh
