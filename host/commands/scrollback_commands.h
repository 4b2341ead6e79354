// The scrollback commands: print it, save it as a text file, view and edit it in the
// full-screen editor, clear it.
#pragma once

namespace vh {

struct Host;

// "Print Scrollback": the keyboard Channel's non-empty lines to the printer; a key stops it.
void PrintScrollback(Host& host);
// "Save Scrollback": the keyboard Channel's lines (the monitor's on the command channel).
void SaveScrollback(Host& host);
// Up (the monitor channel) and Down (the keyboard Channel): the scrollback in the editor.
void ViewEditScrollback(Host& host, int channel);
// F8: empties the scrollback of the Channel the operator works on and clears its window.
void ClearScrollback(Host& host);

}  // namespace vh
