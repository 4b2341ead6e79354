// YAPP transfers on the program's Channels: one a Channel at a time, sending or receiving, beside
// the station-to-station binary transfer on other Channels. This is where the state machines'
// actions meet the link, the disk and the operator: received frames come in through
// YappTakesData, the main loop's YappPoll sends the data paced like the binary send and keeps
// the time-outs, and the commands start and cancel.
//
// YAPP has no way to mark text, so nothing else is sent on a Channel while its transfer runs:
// YappRefusesSend says so to the operator. Its bytes are never text: they reach neither the
// scrollback nor the capture, the printer, the watch words or the station history. A TX
// packet's text is the one exception; it is shown and kept like received text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/channels/channel_tables.h"
#include "host/yapp/yapp_packets.h"
#include "host/yapp/yapp_receiver.h"
#include "host/yapp/yapp_sender.h"

namespace vh {

struct Host;

enum class YappRole { kNone, kSend, kReceive };

// One Channel's transfer.
struct YappChannel {
  YappRole role = YappRole::kNone;
  YappSender sender;
  YappReceiver receiver;
  YappStream stream;        // the far station's bytes not yet made into packets
  int file = 0;             // handle of the file layer, 0 when none is open
  std::string path;         // the file sent, or where the one coming in lands
  std::string name;         // the name sent in HD, or the one offered
  std::int64_t size = 0;    // bytes of the file
  std::int64_t done = 0;    // bytes sent or received so far (resumed ones counted)
  std::uint32_t stamp = 0;  // receive: the DOS date and time to give the file once whole
  std::string note;         // receive: how the name differs from the offered one
};

struct YappState {
  std::array<YappChannel, kChannelSlots> channels{};
};

// The dispatch's hook for a data frame's payload on `channel`: true when YAPP took it (a
// transfer runs there, or the payload opens one with SI on a connected Channel of the
// terminal's own).
bool YappTakesData(Host& host, int channel, std::string_view payload);

// The main loop's pass: DT packets as the TNC's buffer and the transmit ring allow, and the
// time-outs of every running transfer.
void YappPoll(Host& host);

// "Xmit YAPP File": refused where no transfer can start; otherwise asks for the file and
// offers it on the current Channel.
void XmitYappFile(Host& host);

// Whether a YAPP transfer runs on `channel`.
bool YappRuns(const Host& host, int channel);
// Whether one runs on any Channel.
bool YappAnyRuns(const Host& host);

// Refuses other sends on a Channel with a YAPP transfer, with a notice; false when none runs.
bool YappRefusesSend(Host& host, int channel);

// The operator's cancel: CN to the far station, the file closed and kept, a notice. A
// transfer already waiting for its CA ends at once.
void YappCancel(Host& host, int channel);

// The link is gone: the transfer ends without a word to the far station, the file closed and
// kept. Returns what to tell the operator (empty when nothing ran).
std::string YappEnd(Host& host, int channel);
// The same, told in a notice: the Channel's connection ended.
void YappLinkEnded(Host& host, int channel);

}  // namespace vh
