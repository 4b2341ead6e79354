// The QSO log's ADIF copy: every saved entry is also appended as an ADIF 3 record to a file
// beside the logger file (its name with the extension ".ADI"), which logging programs import.
// The fixed-width logger file stays as it is; this copy is built from the same saved fields.
//
// FORMAT (ADIF 3, the ".adi" text form)
//   A field is <NAME:LENGTH>DATA, LENGTH counting DATA's bytes; a record is its fields,
//   ended by <EOR>. The file opens with a header: a line of free text (it must not begin
//   with "<"), then ADIF_VER, PROGRAMID and PROGRAMVERSION, ended by <EOH>.
//
//     varnhold host 3.30: QSO log, ADIF copy
//     <ADIF_VER:5>3.1.4 <PROGRAMID:8>VARNHOLD <PROGRAMVERSION:4>3.30 <EOH>
//     <CALL:5>K1ABC <QSO_DATE:8>20260101 <TIME_ON:4>1200 <BAND:3>20m <MODE:3>TOR ... <EOR>
//
//   FIELD              FROM THE ENTRY
//   CALL               CALLSIGN
//   QSO_DATE           DATE, mm-dd-yy (as 20yy) or mm-dd-yyyy, written YYYYMMDD
//   TIME_ON            TIME, hh:mm UTC with or without a closing "Z", written HHMM
//   BAND               BAND when it names an ADIF band, written in lower case ("20m")
//   FREQ               BAND when it is a number (MHz)
//   MODE, SUBMODE      MODE, by the table in the source file
//   APP_VARNHOLD_MODE  MODE when it has no ADIF mode (ZMOD, or a text the table lacks)
//   TX_PWR             POWER when it is a number
//   RST_SENT, RST_RCVD SENT, RECD
//   STX                QSO # when it is all digits, else STX_STRING
//   NAME, QTH, COMMENT the texts
//
//   Texts are trimmed; a field with nothing to say is left out; a byte outside printable ASCII
//   (above 126, or a control character) is written as "?", so lengths count bytes.
#pragma once

#include <string>
#include <string_view>

#include "host/files/qso_log.h"
#include "platform/sys/files.h"

namespace vh {

// The ADIF copy's file name for a logger file: its extension replaced by ".ADI", or ".ADI"
// added ("LOG.TXT" -> "LOG.ADI", "C:\LOGS\QSO" -> "C:\LOGS\QSO.ADI"), in lower case when the
// name is. Empty when the logger file is itself an ".ADI" file or has no name: no copy then.
std::string AdifFileName(std::string_view loggerFile);

// The file's header, from its first line to <EOH> and the line end.
std::string AdifHeader();

// The entry as one record, ended by <EOR> and CR LF.
std::string AdifRecord(const QsoEntry& entry);

// Appends the entry's record to `name`, the header first when the file is new or empty.
// Header and record go out in one write; one that fails part-way is cut back off, leaving the
// file as it was. Returns 0, or the DOS error number of the failure.
int AppendAdifCopy(Files& files, std::string_view name, const QsoEntry& entry);

}  // namespace vh
