// The AGW-protocol server: other programs on the station (a mail client, an APRS map, a node
// program) use the TNC through `host` over TCP while the operator keeps the terminal. With
// VARNHOLD_AGW=[ADDRESS:]PORT set it listens (on 127.0.0.1 when no address is named: the
// protocol has no authentication), accepts at most kAgwMostClients clients and serves them from
// the main loop's wait: every socket is non-blocking and no thread runs. Dialogs wait on keys and
// time only, so while one is open the clients wait, as the TNC does; TCP holds them meanwhile.
//
// AGW ports: 0 is the TNC's port 1; 1 is its port 2 while that is a packet port (HF state 0) on
// a two-port TNC. What a client is told and may do, kind by kind (the frame layout is in
// agw_frame.h):
//
//   kind  from the client                      answer
//   R     version                              R, 8 bytes: major 2005, minor 127 (uint32 LE)
//   G     port list                            G, "N;Port1 ...;Port2 ...;" NUL-ended
//   g     a port's capabilities                g, 12 bytes (rate code, traffic, TXDELAY, ...)
//   X     register CallFrom                    X, one byte: 1, or 0 when another client has it
//   x     release CallFrom                     none
//   m     monitor on/off                       none; then monitored packets as U, I or S
//   k     raw frames on/off                    none; then monitored UI packets as K
//   M, V  an unproto frame (V: with digis)     none; T, the frame as sent, to 'm' clients
//   K     a raw frame: a UI frame is sent      as for M; other frames refused (counted)
//   y     frames out on a port                 y, uint32 LE
//   Y     frames out on the link to CallTo     Y, uint32 LE
//   C c v d D   links and their data           see agw_links.h
//   P, H  login, heard list                    none (counted)
//   else  not served                           none (counted; never a reason to drop a client)
//
// Bounds: a client whose unread output passes kAgwOutputLimit, or that announces more than the
// frame reader takes, is dropped; the client past kAgwMostClients is closed at once. Client
// events never open a box: they go to the server's log of recent events.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "host/agw/agw_commands.h"
#include "host/agw/agw_frame.h"
#include "platform/sys/clock.h"

namespace vh {

struct Host;
struct ReceivedFrame;

inline constexpr int kAgwMostClients = 16;
inline constexpr std::size_t kAgwOutputLimit = 1 << 20;  // bytes a client has not read
inline constexpr std::size_t kAgwLogLength = 20;         // recent events kept
inline constexpr std::size_t kAgwWriteAhead = 16384;     // written in a busy pass from here on

struct AgwClient {
  int id = 0;  // never reused in a run: a link names its owner by it
  int fd = -1;
  std::string address;            // the client's address and port, for the log
  AgwReader reader;               // what has come of its next frame
  std::string out;                // bytes the socket has not taken yet
  bool monitor = false;           // 'm': monitored packets as text
  bool raw = false;               // 'k': monitored UI packets as AX.25 frames
  std::deque<std::string> calls;  // registered with 'X'
  long ignored = 0;               // frames of kinds not served
  bool polled = false;            // the wait found its socket ready: serve it
  WaitSource source;              // its socket in the main loop's wait
};

// A link a client owns: a stream of a TNC port, its Channel found through the ChannelMap.
struct AgwLink {
  int client = 0;                  // the owner's id
  int port = 1;                    // the TNC's port, 1 or 2
  int stream = 1;                  // 1 to 26
  std::string call;                // the other station
  bool connected = false;          // the TNC has reported the link up
  bool ended = false;              // reported down; taken away at the next pass
  std::deque<std::string> queued;  // the client's data, cut to the packet length, not handed yet
  long handed = 0;                 // pieces handed to the TNC since its buffer was last seen idle
  long handedSinceAsk = 0;         // of those, the ones handed since the last STATUS went out
  bool closing = false;            // the client's 'd' waits for the frames out to go
  std::int64_t closeAskedAt = 0;   // Clock::Ticks() of that 'd'
};

struct AgwServerState {
  std::string spec;              // VARNHOLD_AGW as given; empty: no server
  std::string listening;         // the address it listens on, "127.0.0.1:8000"
  int fd = -1;                   // the listening socket; -1 while there is no server
  bool polled = false;           // the wait found a connection waiting to be accepted
  WaitSource source;             // the listening socket in the main loop's wait
  std::list<AgwClient> clients;  // a list: each client's wait source points into it
  std::deque<std::string> log;   // recent events, oldest first
  long refusedClients = 0;       // closed at once, the server being full
  int nextClientId = 1;
  std::vector<AgwLink> links;  // the clients' links
  AgwCommandState commands;    // the server's TNC commands, one out at a time
};

// Where to listen, from [ADDRESS:]PORT: a port alone is 127.0.0.1; an IPv6 address is
// written in brackets ("[::1]:8000"). False with `error` set for what cannot be read.
struct AgwListenAddress {
  std::string address;  // numeric, as given or 127.0.0.1
  int port = 0;
  bool ipv6 = false;
};
bool ParseAgwListen(std::string_view spec, AgwListenAddress& out, std::string& error);

// Opens the listening socket named by host.agw.spec and adds it to the main loop's wait. A spec
// that cannot be read or bound gives one notice naming it, and the run goes on without the
// server. Nothing happens for an empty spec.
void StartAgwServer(Host& host);
// Closes every client and the listening socket and takes them out of the waits.
void StopAgwServer(Host& host);

// Accepts, reads and writes what the sockets the last wait found ready have, without waiting;
// once a main-loop pass. The wait only marks them: serving may drop a client, and with it a wait
// source the wait is still looking at.
void ServeAgwClients(Host& host);

// Hands every client what is queued for it; the main loop calls it before it waits, so the
// frames of one busy stretch reach a client in one send.
void FlushAgwClients(Host& host);

// Every received frame the dispatch has decoded, with the Channel it belongs to: monitored
// packets go to the clients that asked for them. True when the frame answers a command of the
// server's: it is the server's alone, and the terminal does not act on it.
bool AgwFrameReceived(Host& host, const ReceivedFrame& frame, int channel);

// What the status line shows while the server runs: "A" and the number of clients; empty
// without a server.
std::string AgwStatusText(const Host& host);

// The own call the clients work with: the call in StationId, upper case.
std::string AgwOwnCall(const Host& host);

// The AGW ports there are now: the TNC's port 2 only while it works as a packet port on a
// two-port TNC.
int AgwPortCount(const Host& host);

// An event for the server's log of recent ones (the window shows them; no box opens).
void LogAgwEvent(AgwServerState& agw, std::string event);

// A frame for a client, sent as the socket takes it.
void QueueAgwFrame(AgwClient& client, const AgwFrame& frame);
// The client of an id; nullptr once it has gone.
AgwClient* FindAgwClient(Host& host, int id);
// The time of day as the monitor frames show it, "HH:MM:SS".
std::string AgwClockText(Host& host);
// The AGW port of a TNC port: 0 for port 1, 1 for port 2.
inline int AgwPortOf(int tncPort) {
  return tncPort == 2 ? 1 : 0;
}

}  // namespace vh
