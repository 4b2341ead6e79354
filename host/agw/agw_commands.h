// What the AGW server sends to the TNC: its commands one at a time, and its clients' data as
// the TNC has room for it.
//
// Commands. The TNC answers each command frame with one "C" frame that does not say which
// command it answers, so the server's commands (a client's connect and disconnect, the steps
// of an unproto frame, the STATUS that counts frames out) wait in one queue and go out one at
// a time, only while the terminal has no command unanswered; while one is out the gate of
// command_gate.h holds the terminal's frames. The answer on the command's port and stream is
// the server's and never reaches the terminal. An answer that does not come in
// kAgwAnswerTicks of the main loop's time (a box that holds the loop holds the TNC as well)
// counts as the empty one.
//
// An unproto frame ('M', 'V', or a 'K' holding a UI frame) is four steps that keep the gate
// closed from the first to the last, so no unproto line of the terminal's goes out with the
// client's destination:
//
//   step      frame to the TNC                   the answer
//   ask       "UNPROTO" on the port              "UNPROTO CQ VIA ..." kept; else the frame
//                                                is refused and the other steps dropped
//   set       "UNPROTO DEST VIA D1,D2"           an error text: the data step is dropped
//   data      the text, on the port's stream 0   none awaited; echoed as 'T' to the
//                                                clients that monitor
//   restore   "UNPROTO" and what the ask found   -
//
// Frames out. A client's data is cut to the port's packet length and queued on its link; the
// pieces are handed to the TNC while its transmit line takes them (fewer than kDrainText
// bytes waiting) and the TNC's buffer has room by its last "FREE BYTES" figure less what was
// handed since. The first figure is asked before the first piece goes: with nothing of the
// clients' out it is the buffer's idle level. 'Y' and 'y' count a link's (a port's) pieces
// queued here plus those handed since the figure was last at that level; STATUS is asked at
// most once a second while any are out. A client's 'd' waits until its link's count is 0, at most
// kAgwCloseTicks, so its last data is not cut off.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace vh {

struct Host;
struct AgwClient;
struct AgwFrame;
struct ReceivedFrame;

inline constexpr std::int64_t kAgwAnswerTicks = 91;   // five seconds
inline constexpr std::int64_t kAgwStatusTicks = 19;   // a second between STATUS requests
inline constexpr std::int64_t kAgwAwayTicks = 9;      // a pause of the main loop: a box was open
inline constexpr std::int64_t kAgwCloseTicks = 2184;  // two minutes
inline constexpr long kAgwFreeFloor = 512;            // TNC buffer bytes left free
inline constexpr long kAgwFirstBurst = 2048;          // handed before any figure is known

enum class AgwStep {
  kConnect,
  kDisconnect,
  kUnprotoAsk,
  kUnprotoSet,
  kUnprotoData,
  kUnprotoRestore,
  kStatus
};

struct AgwCommand {
  AgwStep step = AgwStep::kStatus;
  int client = 0;    // who asked; 0 none (the link's owner went away)
  int port = 1;      // the TNC's port
  int stream = 0;    // the link's stream, chosen when a connect goes out; 0 for the others
  int job = 0;       // the unproto frame the step belongs to; 0 for the others
  std::string call;  // connect: the station; unproto: the destination
  std::string text;  // connect: the path; unproto set: the value; data: the bytes
  std::string via;   // unproto: the digipeaters, for the echo
};

struct AgwCommandState {
  std::deque<AgwCommand> queue;   // not sent yet, oldest first
  std::optional<AgwCommand> out;  // sent; its answer awaited
  std::int64_t sentAt = 0;        // Clock::Ticks() when `out` went
  std::int64_t pumpedAt = -1;     // Clock::Ticks() of the last pump; -1 before the first
  std::string savedUnproto;       // the TNC's UNPROTO as the last ask found it
  int nextJob = 1;
  std::int64_t statusAskedAt = -kAgwStatusTicks;
  long idleFreeBytes = -1;  // the highest "FREE BYTES" figure seen; -1 none yet
  long freeEstimate = -1;   // the last figure less the bytes handed since; -1 none yet
  long handedSinceAsk = 0;  // bytes handed since the last STATUS went out
  bool askedIdle = false;   // that STATUS went with none of the clients' frames out
  long unprotoRefused = 0;  // unproto frames given up (an unreadable UNPROTO answer)
};

// A step for the link on `stream` of `port`, where its frame goes and its answer comes
// (stream 0 for the unproto steps, stream 0 of port 1 for a STATUS).
AgwCommand MakeAgwCommand(AgwStep step, int client, int port, int stream);
// Queues a command of the server's; the next pump sends it when its turn comes (never at once:
// the callers may be walking the links a connect adds to).
void QueueAgwCommand(Host& host, AgwCommand command);
// 'M', 'V' and 'K': an unproto frame to `call` through `via` ("D1,D2"), four steps.
void QueueAgwUnproto(Host& host, int client, int port, const std::string& call,
                     const std::string& via, const std::string& text);
// A "C" frame from the TNC: true when it answers the server's command (and is taken).
bool AgwCommandAnswer(Host& host, const ReceivedFrame& frame);
// Once a pass: the next command when its turn has come, the links' data while the TNC has
// room, STATUS while frames are out, and the disconnects that waited for their data.
void PumpAgwCommands(Host& host);

// The frames out on a link (queued and handed), and on a port ('y').
long AgwLinkFramesOut(const Host& host, int port, int stream);
long AgwPortFramesOut(const Host& host, int port);

}  // namespace vh
