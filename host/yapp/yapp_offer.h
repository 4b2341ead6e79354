// A file offered by a YAPP sender: where it may land, what the operator says, and the file
// made ready for its data.
//
// The offered name is cut to its last part, so the file always lands in the receive
// directory; a name that is empty, "." or "..", or holds a control character, is replaced by
// a safe one. The binary receive's upload request window asks, with its automatic answer; an
// automatic accept never replaces a file nor takes one of the program's own (receive_names.h).
// A file that exists already may be replaced, renamed, or, for a sender that stamps its
// header, resumed from its end.
#pragma once

#include <string>
#include <string_view>

#include "host/yapp/yapp_receiver.h"

namespace vh {

struct Host;
struct YappChannel;

// The name an offered one lands under inside the receive directory; `refused` tells whether
// the offered one was replaced.
std::string SafeYappName(std::string_view offered, bool& refused);

// Asks about the file `header` offers on `channel` and, when it is accepted, opens it (new,
// or at its end for a resume) into `y`. The answer goes to the receiver's state machine.
YappAnswer OfferYappFile(Host& host, int channel, YappChannel& y, const YappHeader& header);

}  // namespace vh
