// Packet links and the shared air channel of each radio port.
//
// Every packet crosses the channel of its port one at a time, in the order it was queued, and
// takes (payload + overhead) x 8 bits at the channel's bit rate. Data the TNC has taken from the
// host stays in its buffer (and out of "FREE BYTES") until its packet has been sent.
//
//   PACKET  PAYLOAD  MEANING
//   SABM    none     connect request; repeated every FRACK until answered or RETRY runs out
//   UA      none     connect or disconnect accepted
//   DM      none     refused (no free stream) or no such link
//   DISC    none     disconnect request
//   I       data     connected data, delivered as one frame at the far end
//   UI      data     unproto packet, only monitored
//
// Link messages to the host ("S" frames on the link's port and stream):
//   "*** CONNECTED to <call>[ VIA <digis>]"         link up, either side (VIA: a caller's path)
//   "*** DISCONNECTED"                              link down (both sides)
//   "*** RETRY COUNT EXCEEDED<CR>*** DISCONNECTED"  nobody answered the connect
//   "*** BUSY fm <call><CR>*** DISCONNECTED"        the other side has no free stream
//
// Digipeaters are not simulated: a connect "CALL VIA DIGI1,DIGI2" reaches CALL as a direct one
// does, and its packets carry the path (reversed from the callee) for the trace and the monitor,
// as the sender sends them, with no digipeater marked as heard:
//   monitor  "FROM>TO,DIGI1,DIGI2 <KIND>:"     trace  "TX|RX FROM>TO,DIGI1,DIGI2 <KIND> n bytes"
#pragma once

#include <string>

#include "tools/tncsim/sim.h"

namespace tncsim {

/// The header of a monitored packet, "FROM>TO <KIND>:", with ",PATH" after TO when there is one.
std::string MonitorHeader(const std::string& from, const std::string& to, const std::string& path,
                          const std::string& kind);

/// CONNECT on a stream; returns the command's answer (empty when the call goes out).
std::string ConnectCommand(Sim& sim, int tnc, int port, int stream, const std::string& arg);

/// DISCONNECT on a stream; returns the command's answer.
std::string DisconnectCommand(Sim& sim, int tnc, int port, int stream);

/// Connected data from the host for a stream.
void SendLinkData(Sim& sim, int tnc, int port, int stream, const std::string& payload);

/// Unproto data from the host; goes out as a UI packet to the UNPROTO address.
void SendUnproto(Sim& sim, int tnc, int port, const std::string& payload);

/// Forgets every link of the TNC (reset); the far ends are told by DM.
void DropAllLinks(Sim& sim, int tnc);

/// True while any stream of `port` is connecting, connected or disconnecting.
bool PortHasPacketLink(const Sim& sim, int tnc, int port);

/// A simulated station calls the TNC (an incoming connect).
void StationConnect(Sim& sim, int station, int tnc);

/// A simulated station sends text on its link.
void StationSendText(Sim& sim, int station, const std::string& text);

/// A simulated station ends its link.
void StationDisconnect(Sim& sim, int station);

/// A simulated station sends an unproto packet (a beacon).
void StationBeacon(Sim& sim, int station, const std::string& text);

}  // namespace tncsim
