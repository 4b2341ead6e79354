// The text file upload. On a data Channel the file goes out in pieces of the port's packet
// length, one piece per main-loop pass at most, paced by the shared file-send timer and by the
// TNC's free buffer space; every LF is taken out, so lines arrive ending in CR. On the command
// channel the file is a command file, sent at once. A file named by the caller is a buffer
// file, whose lines go out at once with their markers filled in.
//
// Frames of a running upload (FEND, header, stuffed piece, FEND):
//   HF keyboard mode          D 2 0
//   current Channel connected D <port> <stream>    the upload Channel's
//   otherwise (unproto)       D <port> <stream>    the unproto port, "1" while the HF port is
//                                                  in an HF mode; the Channel's stream
// Each piece is preceded by "STATUS" on port 1 and sent only when the answer reports at least
// 512 free bytes; a select frame for the current Channel follows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vh {

struct Host;

inline constexpr int kUploadCancel = -1;

// What a running upload keeps between its steps.
struct UploadFile {
  int file = 0;                 // handle of the file layer, 0 when none is open
  std::int64_t size = 0;        // bytes, looked up at the start
  bool ended = false;           // a read found nothing more before `size` was reached
  std::size_t pieceLength = 0;  // the packet length of the port the frames go to
  std::string header;           // FEND and the frame's type, port and stream bytes
  std::string keptFrame;        // a whole frame the serial port refused, written next
};

// With no upload running: starts one on the keyboard Channel, with `name` a buffer file, or
// when `name` is empty a file asked for (preset with the transmit directory) or picked from a
// directory listing. With one running: cancels it when `cancel` is not 0, else takes its next
// step.
void UploadStep(Host& host, std::string_view name, int cancel);
// The main loop's step and the cancel of the operator or a disconnect: no name.
inline void UploadStep(Host& host, bool cancel = false) {
  UploadStep(host, std::string_view(), cancel ? kUploadCancel : 0);
}
// A literal name would choose the cancel flag above (a pointer converts to bool first).
void UploadStep(Host& host, const char* name) = delete;

// "Set File Send Pacing": the seconds between pieces, 0 to 30; anything else is ignored.
void SetFileSendPacing(Host& host);

}  // namespace vh
