// The program's view of the HF port besides what the TNC's reports change (those live in the
// link state): the operator's flags and the speed and shift choices of the keyboard modes.
#pragma once

#include <array>
#include <string>

namespace vh {

// HF state codes and their names on status line 2 (10 has none).
inline constexpr int kHfPacket = 0;
inline constexpr std::array<const char*, 21> kHfStateNames = {
    "",        "RTTY",    "ASCII",   "CW",     "FEC",     "LAMTOR",  "AMT-STB",
    "AMT-ISS", "AMT-IRS", "NAVTEX",  "",       "PT-LSTN", "PT-IRS",  "PT-ISS",
    "PT-STBY", "D-WAIT",  "ZM-LSTN", "ZM-IRS", "ZM-ISS",  "ZM-STBY", "TOR-STB"};

// The shift and speed choices, by index from 1 (index 0 unused).
inline constexpr std::array<const char*, 5> kHfShiftNames = {"", "170", "425", "850", "MOD"};
inline constexpr std::array<const char*, 11> kHfSpeedNames = {
    "", "45", "50", "57", "75", "100", "110", "150", "200", "300", "DFT"};

struct HfModeState {
  bool invert = false;      // mark and space inverted
  bool torStandby = false;  // "TOR Standby" answers any ARQ mode
  int rttyShift = 1, rttySpeed = 1, asciiShift = 1, asciiSpeed = 6;
};

// The name of an HF state for the status line; "" for codes without one.
inline const char* HfStateName(int state) {
  return state >= 0 && state < static_cast<int>(kHfStateNames.size()) ? kHfStateNames[state] : "";
}

}  // namespace vh
