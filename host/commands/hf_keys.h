// The speed, shift and invert keys of the HF keyboard modes (Shift+F1 to Shift+F3), with the
// CW speed step and the CW bandwidth box. They act only in HF keyboard mode with an HF mode set.
//
//   HF state      Shift+F1                    Shift+F2                  Shift+F3
//   1 RTTY        speed index 1..10, again    shift index 1..4, again   [I], invert flips
//   2 ASCII       as RTTY                     as RTTY                   [I], invert flips
//   3 CW          CW speed stepped, again     CW bandwidth box          [L] then [U]
//   12 PACTOR     PACTOR speed choice         -                         -
//   17 ZMOD       ZMOD speed choice           -                         -
//   4 to 8        -                           -                         [I], invert flips
// "again": the HF port goes to standby ([X]) and the mode is entered again with the new value.
#pragma once

#include <string>

namespace vh {

struct Host;

// The CW speed after one Shift+F1: 0 (the TNC's automatic speed), 5, 10 ... 30, 40 ... 90, 99,
// then 0 again. Text that is no number counts as 0.
std::string StepCwSpeed(const std::string& speed);

void HfSpeedKey(Host& host);   // Shift+F1
void HfShiftKey(Host& host);   // Shift+F2
void HfInvertKey(Host& host);  // Shift+F3

// Asks for the CW bandwidth and sends "CWBAND n" to port 2 between standby and CW again.
void CwBandwidth(Host& host);

// The data rate of a PACTOR link: Auto [0], 100 Baud [1] or 200 Baud [2]; Escape sends nothing.
void ChoosePactorSpeed(Host& host);
// The data rate of a ZMOD link: 100 [1], 200 [2], 300 [3] or Auto [0]; Escape sends nothing.
void ChooseZmodSpeed(Host& host);

}  // namespace vh
