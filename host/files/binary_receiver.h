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

// The upload request window for an offered file; "A", "N" or "R" as pressed, "" when the
// configured wait ran out. `kind` names the transfer that offers it.
std::string AskBinaryAccept(Host& host, int channel, const std::string& name,
                            const std::string& fullPath, std::int64_t size,
                            const std::string& kind = "Binary");

// The operator's new name for an offered file, asked with the file-name box preset with
// `path`; a name that exists is overwritten only when the operator says so. False when the
// operator gave up.
bool AskReceiveRename(Host& host, std::string& path);

}  // namespace vh
