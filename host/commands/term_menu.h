// The terminal menu (menu 6) besides "Print this channel": the toggles with their check marks
// (connect alarm, word wrap, the two data bells, the three translations, HF whole words,
// daylight saving), the bell sound, the scrollback size and the QSO serial number. The
// scrollback size sizes the Channel tables, so it changes only the record and ends the
// program for a restart.
#pragma once

namespace vh {

struct Host;

// Menu 6, items 1 to 5 and 7 to 13; other item numbers do nothing.
void TermMenuCommand(Host& host, int item);

// Item 5: the choice of the bell sound a received Control-G makes; Escape keeps it.
void ChooseBellSound(Host& host);

// Item 7: 25 to 4999 lines, asked again until in range, then the restart question; YES stores
// the size and ends the program.
void SizeScrollback(Host& host);

// Item 12: the QSO serial number for this run, as typed.
void SetQsoSerial(Host& host);

}  // namespace vh
