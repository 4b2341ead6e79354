// The links the AGW clients own. A client's connect takes the highest free stream of its port
// and the highest free connection Channel, without switching the operator's view or opening a
// box; the terminal shows the link on that Channel with its traffic as usual, its status text
// starting with "AGW ". The TNC's reports become the client's frames:
//
//   from the TNC                          to the client ('C' and 'd' texts end with CR and NUL)
//   "*** CONNECTED TO" on the stream      'C' "*** CONNECTED With Station CALL"
//   a station connecting in (below)       'C' "*** CONNECTED To Station CALL"
//   a refusal of the connect command      'd' "*** DISCONNECTED RETRYOUT With CALL (why)"
//   "*** DISCONNECTED" before the link    'd' "*** DISCONNECTED RETRYOUT With CALL"
//   "*** DISCONNECTED" on a link          'd' "*** DISCONNECTED From Station CALL"
//   data on the link's stream             'D' with the bytes exactly as they came
//
// A station that connects in while a client has registered the own call is that client's (a
// node or mailbox program serving callers); otherwise the terminal's. A client's 'D' goes to
// the TNC cut to the port's packet length, as the TNC has room (agw_commands.h); its 'd'
// disconnects once the link's frames are out. A client that goes away has its
// links disconnected.
#pragma once

#include <string>

#include "host/agw/agw_frame.h"

namespace vh {

struct Host;
struct AgwClient;
struct AgwLink;
struct ReceivedFrame;

// 'C', 'c' and 'v' (with digipeaters): CallFrom must be the own call, else 'd' says why.
void AgwConnect(Host& host, AgwClient& client, const AgwFrame& frame);
// 'd': the client's link to CallTo is disconnected.
void AgwDisconnect(Host& host, AgwClient& client, const AgwFrame& frame);
// 'D': data for the client's link to CallTo, queued in pieces of the packet length.
void AgwSendData(Host& host, AgwClient& client, const AgwFrame& frame);
// 'M', 'V' and 'K': an unproto frame (agw_commands.h); a 'K' that is not a UI frame is refused.
void AgwSendUnproto(Host& host, AgwClient& client, const AgwFrame& frame);
// 'Y': the frames out on the client's link to CallTo; 0 when it has none.
long AgwClientLinkFramesOut(const Host& host, const AgwClient& client, const AgwFrame& frame);
// A connect that got no link: the client gets 'd' with the reason, the log the event.
void RefuseAgwConnect(Host& host, int client, int tncPort, const std::string& call,
                      const std::string& why);

// A frame from the TNC that concerns a client's link, before the dispatch acts on it.
void AgwLinkReport(Host& host, const ReceivedFrame& frame, int channel);

// A send of the terminal's own (a typed line, a buffer file, an upload, a binary transfer, the
// date or call sends) on a client's Channel: refused with a short notice, true then.
bool AgwRefusesTerminalSend(Host& host, int channel);

// The link on the stream of a port that has not ended; nullptr when there is none.
AgwLink* AgwLinkOn(Host& host, int port, int stream);
const AgwLink* AgwLinkOn(const Host& host, int port, int stream);

// Whether a client owns the link on the stream of a port, or the one on a Channel.
bool AgwOwnsStream(const Host& host, int port, int stream);
bool AgwOwnsChannel(const Host& host, int channel);

// The links of a client that went away are disconnected; those already down are forgotten.
void AgwClientGone(Host& host, int client);
void ForgetEndedAgwLinks(Host& host);

}  // namespace vh
