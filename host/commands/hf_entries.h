// The HF mode entries: each sends the TNC's mode commands to port 2 and sets the HF state; the
// ones with typing turn HF keyboard mode on. The menu calls them with the HF port in packet.
//
//   Entry             Commands to port 2                              State  Keyboard
//   EnterRtty         "SHIFT s", then "RTTY v" ("RTTY" for DFT)         1    yes
//   EnterAscii        "SHIFT s", then "ASCII v" ("ASCII" for DFT)       2    yes
//   EnterCw           "CW v" ("CW" while the CW speed is "0")           3    yes
//   EnterFec          "FEC selcal" or "FEC", asked for first            4    yes
//   EnterLamtor       "LAMTOR"                                          5    no
//   EnterAmtorStandby "AMTOR"                                           6    yes
//   EnterNavtex       "NAVTEX"                                          9    no
//   EnterPactorListen "PTLISTEN"                                       11    no
//   EnterPactorStandby "PACTOR"                                        14    yes
//   EnterZmodStandby  "ZMOD"                                           19    yes
//   EnterTorStandby   "TOR", the TOR-standby flag set                  20    yes
#pragma once

#include <string>

namespace vh {

struct Host;

void EnterRtty(Host& host);
void EnterAscii(Host& host);
void EnterCw(Host& host);
void EnterLamtor(Host& host);
void EnterAmtorStandby(Host& host);
void EnterNavtex(Host& host);
void EnterPactorListen(Host& host);
void EnterPactorStandby(Host& host);
void EnterZmodStandby(Host& host);
void EnterTorStandby(Host& host);

// Asks for a SELCAL (Enter alone: receive only) and enters AMTOR FEC; a SELCAL the TNC finds
// malformed ("EH?") is reported and the HF port goes back to packet. Escape leaves the port as
// it is.
void EnterFec(Host& host);

// The TNC's answer to an HF command that must be checked at once: with the TNC released for
// 9 ticks, up to 1000 bytes read from the port (shown in the debug trace). The bytes are then
// handed to the frame splitter as well, so the answer and anything else the TNC sent meanwhile
// (data of other Channels, link messages) are dispatched as usual. The TNC's hold is as before.
std::string TakeHfAnswer(Host& host);

// Whether an answer taken so holds "EH?", in any letter case.
bool AnswerRefused(const std::string& answer);

}  // namespace vh
