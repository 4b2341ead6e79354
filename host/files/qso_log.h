// The QSO log: the form Shift+F6 opens for the contact just made, the fixed-width line every
// saved entry appends to the logger file (Config LoggerFile), the entry's printout, and the
// ADIF copy of each entry (qso_log_adif.h) that logging programs import.
//
// LOGGER FILE LINE
//   One line per entry, 212 bytes: twelve fields, each left-aligned in its width, padded with
//   blanks or cut to the width, and followed by one blank; then CR LF.
//
//   OFFSET  WIDTH  FIELD
//        0      6  QSO #
//        7      8  DATE
//       16      8  TIME
//       25     10  CALLSIGN
//       36      6  MODE
//       43      4  POWER     the form takes 5 characters; the file keeps the first 4
//       48      8  BAND
//       57      4  SENT      signal report given
//       62      4  RECD      signal report received
//       67     12  NAME
//       80     58  QTH
//      139     70  COMMENT
//      210      2  CR LF
//
//   Example (QSO # 0042, a five-letter call): "0042   01-01-26 12:00Z   K1ABC      PAC    ..."
#pragma once

#include <string>
#include <string_view>

namespace vh {

struct Host;

// One contact as the form holds it: the texts as typed, never padded.
struct QsoEntry {
  std::string date;       // pre-filled as mm-dd-yy, UTC
  std::string time;       // pre-filled as hh:mm and "Z", UTC
  std::string mode;       // pre-filled from the HF state ("PAC  ", "PACTOR", ...)
  std::string power;      // transmitter power
  std::string band;       // a band ("20m") or a frequency in MHz
  std::string callsign;   // the other station
  std::string sent;       // report given
  std::string recd;       // report received
  std::string qsoNumber;  // the QSO serial number; saving takes it as the serial number
  std::string name;
  std::string qth;
  std::string comment;
};

// What the log keeps for the whole run.
struct QsoLogState {
  // The last saved entry's values, offered again by the next form.
  std::string power, band, sent, recd;
  bool print = false;     // "Print": a saved entry is printed
  bool comments = false;  // "Comments": the printout carries the COMMENT
};

// The entry's line for the logger file, CR LF included (always 212 bytes).
std::string QsoLogLine(const QsoEntry& entry);

// The form titled "QSO Log" over `entry`; true when the operator saved it (the fields then hold
// what was typed), false on Cancel or Escape (nothing changed). With "Print" checked a saved
// entry is printed before the form closes. The caller holds the TNC.
bool QsoLogForm(Host& host, QsoEntry& entry);

// Appends the entry's line to the logger file, then its ADIF copy. A DOS error while creating,
// opening or writing asks " A DOS error has occurred | " with "Retry" and "Cancel"; false when
// the operator gave up (nothing more is written). A write that fails part-way is cut back off
// the file, and a retry writes the whole line again where it belongs. A failing ADIF copy is
// reported in a notice and does not change the result. The caller holds the TNC.
bool AppendQsoLog(Host& host, const QsoEntry& entry);

// Prints `text` on the configured printer port; when the printer refuses, asks "Printer
// Trouble" with "Retry" (the whole text again) and "Stop Printing". Returns true when the
// operator stopped printing (Escape too), so the caller skips the rest of its printout. The
// caller holds the TNC.
bool PrintWithRetry(Host& host, std::string_view text);

// The entry a new form opens with: the UTC date and time, the mode of the HF state, the
// other station's call, the remembered fields and the QSO serial number.
QsoEntry PrefilledQsoEntry(Host& host);

// Shift+F6 with the Logger Window option on: the pre-filled form with the TNC held; a saved
// entry takes its QSO # as the serial number, and once its line is written the serial number
// is counted on.
void QsoLogEntry(Host& host);

}  // namespace vh
