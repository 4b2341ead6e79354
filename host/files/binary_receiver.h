// The receiving end of the binary transfer: the operator is asked about an offered file
// (accept, rename or reject; a time-out gives the configured answer), the file is created in
// the receive directory and written block by block, and the sender's CRC is checked against
// the one of the bytes written.
//
// An offer answered by the automatic rule never replaces a file nor takes one of the
// program's own files (receive_names.h): it lands under a free name, which the notice that
// ends the receive tells. A name that is a FIFO, a device or a directory is refused with a
// notice saying so, whoever answered.
//
// While a receive runs, a header from any other Channel is refused on that Channel with the
// cancel message and touches nothing else; a block that would take the file past its
// announced size cancels the receive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vh {

struct Host;

// The receiver's step for a message body (what followed the SOH) that arrived on `channel`,
// or for the cancel word (the receiving Channel's connection ended, or the operator cancelled:
// then `channel` is 0).
void BinaryReceiverStep(Host& host, int channel, std::string_view payload);

// How the offer of a file ended up: where it lands, or why it does not.
enum class ReceiveOutcome {
  kAccepted,
  kRefused,     // the operator, or the automatic answer, said no; or gave up renaming
  kNoFreeName,  // an automatic accept found no free name beside a taken one
  kNotAFile,    // the name is a FIFO, a device or a directory
};

struct ReceiveTarget {
  ReceiveOutcome outcome = ReceiveOutcome::kRefused;
  std::string path;       // the receive directory and the offered name, or as renamed
  bool renamed = false;   // the operator gave the name, and said what to do if it exists
  bool freeName = false;  // path is a free name taken instead of the offered one
};

// The upload request window for the file `name` of `size` bytes offered on `channel` (`kind`
// names the transfer), with the TNC held; then the new name when the operator asks for one, the
// free name when an automatic accept would replace a file, and the check that the name is a
// file. The notices for no free name and for what is not a file are shown here.
ReceiveTarget ChooseReceivePath(Host& host, int channel, const std::string& name, std::int64_t size,
                                const std::string& kind);

// Whether the directory `path` lands in has room for `bytes` more. One whose space cannot be
// told is not refused: creating the file tells what is wrong.
bool RoomForReceive(Host& host, const std::string& path, std::int64_t bytes);

// The operator's new name for an offered file, asked with the file-name box preset with
// `path`; a name that exists is overwritten only when the operator says so. False when the
// operator gave up.
bool AskReceiveRename(Host& host, std::string& path);

}  // namespace vh
