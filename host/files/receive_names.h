// Where a received file may land. A station on the air names the file it offers, so an offer
// answered by the automatic rule (nobody at the keyboard) must never replace a file, nor take
// one of the program's own files: the configuration, the command files sent to the TNC at
// every start and end, the quick-connect and translation files, the buffer files and the QSO
// log with its ADIF copy. Such an offer lands under a free name instead. The operator who
// answers the request window decides alone; the window tells them what the name is.
//
// Names are compared as the file layer finds them: ignoring case, with the directory part
// counted, so "C:\VH2PLUS.CFG" reached through the receive directory is the configuration
// read as "VH2PLUS.CFG" from C:\.
#pragma once

#include <string>
#include <string_view>

namespace vh {

struct Host;

// Whether `name` is one of the program's own files (see above), whether or not it exists.
bool IsOwnFile(Host& host, std::string_view name);

// Whether an automatic accept may write `name` as it is: nothing stands there (no file, no
// link, no FIFO, device or directory) and it is none of the program's own files.
bool IsFreeForReceive(Host& host, std::string_view name);

// The n-th free-name candidate for a received name, valid as a DOS 8.3 name: the end of the
// base name gives way to "~" and the number, so the base stays within 8 characters
// ("VH2PLUS.CFG", 1 -> "VH2PLU~1.CFG"; "EVIL.BIN", 12 -> "EVIL~12.BIN"); the extension is
// cut to 3 characters, and a character no name may hold (a second full stop, a blank)
// becomes "_".
std::string NumberedName(std::string_view name, int n);

// The first NumberedName in the directory `dir` that IsFreeForReceive, joined to `dir`; empty
// when every number up to 9999 is taken.
std::string FreeReceiveName(Host& host, std::string_view dir, std::string_view name);

}  // namespace vh
