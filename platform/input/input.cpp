#include "platform/input/input.h"

#include "platform/input/keys.h"

namespace vh {

namespace {

// BIOS Alt scan codes of the letters, A to Z.
constexpr int kAltLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

int AltKeyFor(char ch) {
  if (ch >= 'a' && ch <= 'z') return -kAltLetters[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return -kAltLetters[ch - 'A'];
  if (ch >= '1' && ch <= '9') return kKeyAlt1 - (ch - '1');
  if (ch == '0') return kKeyAlt1 - 9;
  return 0;
}

char AltKeyChar(int code) {
  for (int i = 0; i < 26; ++i) {
    if (code == -kAltLetters[i]) return static_cast<char>('A' + i);
  }
  if (code <= kKeyAlt1 && code >= kKeyAlt1 - 8) return static_cast<char>('1' + (kKeyAlt1 - code));
  if (code == kKeyAlt1 - 9) return '0';
  return 0;
}

}  // namespace vh
