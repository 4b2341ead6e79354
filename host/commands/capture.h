// Capture of a Channel's traffic to a file, and printing a Channel as its text arrives.
//
// A capture file holds the bytes as they came, with no header: received text and command
// answers as delivered, a typed line with CR LF after it, monitored frames as "(P1) text" lines,
// the HF echo. Closing it with F5 adds one byte 26, which a later append writes over.
#pragma once

#include <string_view>

namespace vh {

struct Host;

// Who writes into a capture file: the two are asked differently when the write fails.
enum class CaptureWriter { kReceived, kTypedLine };

// F5: closes the keyboard Channel's capture (with the end mark), or asks for a file and opens it.
void ToggleCapture(Host& host);
// Writes text at the capture position; a failed write is retried or the capture given up.
void AppendToCapture(Host& host, int channel, std::string_view text,
                     CaptureWriter writer = CaptureWriter::kReceived);
// Closes a capture without the end mark (after a write error, leaving HF, at exit).
void CloseCapture(Host& host, int channel);
// Closes every open capture file (at exit).
void CloseAllCaptures(Host& host);

// F6: the keyboard Channel becomes the printing Channel, or printing stops.
void TogglePrinting(Host& host);
// Prints text of the printing Channel as it arrives; trouble can stop the printing.
void PrintLive(Host& host, std::string_view text);
// Ends the printout under way (a print command then finishes its job).
void EndPrintout(Host& host);

}  // namespace vh
