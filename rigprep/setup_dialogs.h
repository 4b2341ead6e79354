// What every question of the set-up shares: the backdrop the questions stand on, message boxes
// whose Escape ends the set-up, numeric input boxes that ask again until the answer lies in its
// range, and the number an answer's text stands for.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/ui/dialogs.h"

namespace vh {

inline constexpr std::uint8_t kWhiteOnBlack = 0x07;
inline constexpr std::uint8_t kBrightWhiteOnBlack = 0x0F;
inline constexpr std::uint8_t kWhiteOnBlue = 0x17;
inline constexpr std::uint8_t kBlackOnWhite = 0x70;
inline constexpr std::uint8_t kBrightWhiteOnRed = 0x4F;
inline constexpr std::uint8_t kLightCyanOnBlack = 0x0B;

// Ends the set-up from inside a question; thrown by AskBox and caught where the set-up runs.
// A quiet end clears the screen and says nothing; the other prints "Program terminated by
// user.".
struct SetupEnded {
  bool quiet = false;
};

// Paints the set-up backdrop: the screen cleared white on blue, then every cell a light shade
// in light cyan on black.
void PaintBackdrop(Platform& platform);

// A message box at a fixed place; placement word-wrapped unless given.
MessageBoxSpec Box(std::string text, int top, int left, int bottom, int right,
                   const std::array<std::string, 3>& captions, int placement = kPlaceWordWrap);

// Shows a message box and returns the button chosen, 0 for Escape. A box whose text needs more
// rows than it has (a long file name) grows downwards as far as the screen allows, so no part
// of the text is cut.
int ShowBox(Platform& platform, MessageBoxSpec spec);
// The same for a question: Escape ends the set-up (throws SetupEnded{quiet}).
int AskBox(Platform& platform, const MessageBoxSpec& spec, bool quietEnd = false);

// The number a typed text stands for: its leading number (blanks, a sign, digits and a
// fraction), rounded to a whole number; 0 when the text does not start with one.
long LeadingNumber(std::string_view text);

// An input box for a whole number from lo to hi, shown again with the refused text in it (empty
// after Escape) until the answer lies in the range.
int AskNumber(Platform& platform, InputBoxSpec spec, int lo, int hi);

}  // namespace vh
