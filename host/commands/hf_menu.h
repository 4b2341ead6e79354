// The HF items of menu 2 ("RTTY" to "Return to PACKET", items 4 to 15): each refuses while the
// HF port is sending or linked (except "ZMOD STANDBY") or while a packet Channel uses port 2,
// then takes the HF port back to packet and enters the chosen mode.
//
//   Item  Text              Item  Text
//   4     RTTY              10    NAVTEX
//   5     ASCII             11    PACTOR LISTEN
//   6     CW                12    PACTOR STANDBY
//   7     FEC               13    ZMOD STANDBY
//   8     LAMTOR            14    TOR Standby
//   9     AMTOR ARQ         15    Return to PACKET
#pragma once

namespace vh {

struct Host;
struct MenuChoice;

// Carries out menu 2 items 3 (the separator: nothing) to 15; false for every other choice.
bool HfMenuCommand(Host& host, const MenuChoice& choice);

}  // namespace vh
