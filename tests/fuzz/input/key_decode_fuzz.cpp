// Any run of what ncurses may report (its key numbers, the numbers given to the extra
// sequences, characters) and any mouse press on any screen: decoding never crashes, every event
// is a key code of the program (a CP437 character 1..255 or minus a BIOS scan code), a prefix
// key (F11, F12) never leaks out as an event unless pressed twice, and the word a left press
// takes as a call is made of word characters found on the pressed row.
//
// Input: records of 3 bytes. Byte 0 bit 0 and 1: 0 a mapped key number (byte 1 picks it), 1 a
// raw key number, 2 a character (bytes 1 and 2, bit 2 adds 0x10000), 3 a mouse press at row
// byte 1, column byte 2 (out-of-range cells included). The grid is filled from the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/commands/mouse.h"
#include "platform/input/key_decode.h"
#include "platform/input/keys.h"
#include "platform/screen/screen.h"

namespace {

using namespace vh;

constexpr int kExtraBase = 0x4000;

bool IsWordChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void CheckEvent(const std::optional<InputEvent>& e) {
  if (!e) return;
  if (e->kind != InputKind::kKey) std::abort();
  const int k = e->key;
  if (!((k >= 1 && k <= 255) || (k < 0 && k >= -255))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto* base = [] {
    auto* d = new KeyDecoder;
    AddCursesKeys(*d);
    int next = kExtraBase;
    for (const KeySequence& s : ExtraSequences())
      d->byCurses[next++] = s.key;
    return d;
  }();
  static const std::vector<int>* numbers = [] {
    auto* v = new std::vector<int>;
    for (const auto& [n, key] : base->byCurses)
      v->push_back(n);
    return v;
  }();

  KeyDecoder decoder = *base;
  CellGrid grid;
  for (std::size_t i = 0; i < grid.cells.size() && i < size; ++i)
    grid.cells[i].ch = data[i];

  for (std::size_t at = 0; at + 3 <= size; at += 3) {
    const std::uint8_t kind = data[at], b1 = data[at + 1], b2 = data[at + 2];
    const int prefixBefore = decoder.prefix;
    std::optional<InputEvent> e;
    int number = 0;
    switch (kind & 3) {
      case 0:
        number = (*numbers)[b1 % numbers->size()];
        e = DecodeCursesKey(decoder, number);
        break;
      case 1:
        number = (b1 << 8 | b2) & 0x7FFF;
        e = DecodeCursesKey(decoder, number);
        break;
      case 2: {
        const char32_t ch = static_cast<char32_t>((kind & 4 ? 0x10000 : 0) | b1 << 8 | b2);
        e = DecodeCharacter(decoder, ch);
        break;
      }
      default: {
        const int row = b1 % 60 - 5, col = b2 % 100 - 10;
        const std::string word = WordAt(grid, row, col);
        if (word.size() > static_cast<std::size_t>(grid.cols)) std::abort();
        if (!word.empty()) {
          if (!InGrid(grid, row, 1)) std::abort();
          std::string text;
          for (int c = 1; c <= grid.cols; ++c)
            text += static_cast<char>(grid.cells[(row - 1) * grid.cols + c - 1].ch);
          if (text.find(word) == std::string::npos) std::abort();
          for (unsigned char c : word) {
            if (!IsWordChar(c)) std::abort();
          }
        }
        continue;
      }
    }
    CheckEvent(e);
    // A prefix pressed once waits for its key; pressed twice it is the key itself.
    if ((kind & 3) <= 1 && base->byCurses.count(number) != 0) {
      const int code = base->byCurses.at(number).code;
      if (code == kKeyF11 || code == kKeyF12) {
        if (prefixBefore == code) {
          if (!e || e->key != code || decoder.prefix != 0) std::abort();
        } else if (e || decoder.prefix != code) {
          std::abort();
        }
      } else if (prefixBefore != 0 && decoder.prefix != 0) {
        std::abort();  // the prefix is used up by the next key
      }
    }
  }
  return 0;
}
