// Settings that reach beyond one menu item: saving the configuration (with the question
// whether the CW speed in use becomes the default), telling the TNC how many streams each
// port has, and setting the TNC's clock or sending the date and time to a station.
#pragma once

namespace vh {

struct Host;

// Writes the whole record to HomeDir + the configuration name (or back where it was read when
// the name has a directory part). Asks first when the CW speed in use differs from the
// default. Returns whether the file was written; on failure the changed flag stays set.
bool SaveConfig(Host& host);

// "MAXUSERS a/b" on port 1 (port 2's count first for the maker's TNC), then the bare
// "MAXUSERS" so the answer shows in the command window; 5 ticks after each.
void SendMaxusers(Host& host);

// On the command channel: sets the TNC's clock ("DAYTIME yymmddhhmmss") and says so in a
// notice. On any other keyboard Channel: sends the time and date as text to the station.
void SendDateTime(Host& host);

}  // namespace vh
