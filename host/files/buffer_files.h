// Buffer files: prepared texts sent with one key, Ctrl+F1 to Ctrl+F10 for buffers 1 to 10 of
// the current HF mode. A buffer goes out through the text upload, which hands it back here to
// be sent line by line at once, without pacing.
//
// The file of buffer n is the buffer directory, "BUFFER", n and an extension by the HF state
// while HF keyboard mode is on (".PAC" otherwise):
//   0 ".PAC"   1 ".RTT"   2 ".ASC"   3 ".CW"   4-8 ".AMT"   10-14 ".PTR"   16-19 ".ZMD"
//   9 (NAVTEX), 15, 20: none. When that file is missing the name without an extension is tried.
//
// Lines of text end in CR LF, 128 bytes each at most (a longer one goes out as pieces of 128
// and the rest, each a line of its own). A line that is "{TX}" or "{RX}" in any case keys the
// HF transmitter on or off. In every other line these markers, in upper case only, are filled
// in, every occurrence, in this order:
//   {E}  the call exchange text (the other station's call and our "DE" text)
//   {D}  the date, local or UTC as dates and times sent to stations are set
//   {T}  the time, likewise
//   {S}  the QSO serial number (nothing when it is not set)
#pragma once

#include <cstddef>
#include <string>

namespace vh {

struct Host;

inline constexpr std::size_t kBufferLineLength = 128;

// The full name of buffer n's file for the current HF state and keyboard mode.
std::string BufferFileName(const Host& host, int n);

// Ctrl+F1..F10: sends buffer n (1 to 10) on the keyboard Channel, as TNC commands without
// markers on the command channel; "Buffer File Not Found" when neither name exists, and
// "Already Sending A File" while a text upload runs.
void SendBuffer(Host& host, int n);

// Sends every line of the open buffer file (a handle of the file layer) on the keyboard
// Channel, each as a data frame of its own ending in CR, echoed in the transmit window.
// Empty lines send nothing; a read error other than the end of the file is shown and ends
// the sending after the lines already sent, and so does the file's first 1 MiB, with a
// notice that names the file (`name`).
void SendBufferLines(Host& host, int handle, std::string_view name);

}  // namespace vh
