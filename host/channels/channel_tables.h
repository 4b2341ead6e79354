// The Channels of the terminal: the fixed tables of 55 slots (Channel 0 to 54), the ChannelMap
// from a frame's (stream, port) to a Channel, and the link state every part of the program
// reads. The behaviour on top (switching, storing, dispatch) lives beside this in host/channels.
//
// Channel numbers, with N connection Channels (at most 52):
//   0      command channel, port "1"; never connected
//   1..N   connection Channels, free until a connection binds a port and a stream
//   N+1    monitor channel
//   N+2    HF channel, bound to port "2", stream "0" for the whole run
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "host/channels/scrollback.h"

namespace vh {

inline constexpr int kChannelSlots = 55;
inline constexpr int kMapStreams = 27;  // 0 the port's own stream, 1 to 26 "A" to "Z"
inline constexpr int kMapPorts = 3;     // 0, 1, 2

enum ChannelStatus { kChannelFree = 0, kChannelConnecting = 1, kChannelConnected = 2 };

struct Channel {
  int status = kChannelFree;
  std::string statusText;        // up to 40 characters; blank padding is added where shown
  std::string portByte;          // "1" or "2" while bound, empty when free
  std::string streamByte = "0";  // "A" to "Z" while bound, "0" when free
  Scrollback scrollback;         // received lines, the line counter, the partial line
  std::string lastSentLine;
  std::string savedEditLine;  // the transmit line when the operator left the Channel
  int captureFile = 0;        // handle in the capture table, 0 when none
  std::string captureName;    // the captured file's name as typed, empty when none
};

struct ChannelTables {
  int connectionCount = 0;  // N
  // The settings the tables were sized from, copied from the record at start-up: the run goes
  // by these, since the commands that change them change the record for the next start only.
  int maxUsers1 = 0;        // streams on port 1
  int maxUsers2 = 0;        // streams on port 2, 0 on a one-port TNC
  bool twoPorts = false;    // the TNC has two ports
  int scrollbackLines = 0;  // lines per scrollback buffer
  std::array<Channel, kChannelSlots> channels;
  // [stream][port] -> Channel number; 0 when none.
  std::array<std::array<int, kMapPorts>, kMapStreams> channelMap{};
};

// A connect command whose acceptance the TNC has not answered yet; all -1 when none.
struct PendingConnect {
  int channel = -1;
  int port = -1;
  int stream = -1;
};

struct LinkState {
  int currentChannel = 0;
  int keyboardChannel = 0;  // the HF channel in HF keyboard mode, else the current Channel
  PendingConnect pendingConnect;
  int hfState = 0;  // mode and direction of the HF port, 0 plain packet
  bool hfLink = false;
  std::string hfLinkText;
  long freeBytes = 0;  // from the TNC's last "FREE BYTES" answer
  std::string cwSpeedText;
  std::string echoLine;          // the rolling 80 characters of HF echo; empty until started
  bool rtsHold = false;          // the buffer-level receive hold is on ("FLOW")
  bool drainFlow = false;        // a sender is waiting for the transmit buffer to drain ("FLOW")
  long readSinceGather = 0;      // bytes read since the main loop last let the line gather
  long gatherTicks = 1;          // how long that gathering lasted
  std::int64_t drawnMicros = 0;  // when the main loop's wait last drew the screen
  bool keySinceDrawn = false;    // a key was read after that
};

inline int MonitorChannel(const ChannelTables& t) {
  return t.connectionCount + 1;
}
inline int HfChannel(const ChannelTables& t) {
  return t.connectionCount + 2;
}

// A number as the program shows Channel numbers and counters: a leading blank where a sign
// would go (" 3").
inline std::string SignedNumber(long n) {
  return (n < 0 ? "" : " ") + std::to_string(n);
}

// Sizes and resets the tables for a run from the configuration, keeping the copies of the
// settings they were sized from: N from the usable maximum users, a scrollback of the usable
// line count for Channels 0 to N+2, every connection and the monitor channel free, the HF
// channel bound. Throws std::bad_alloc when the scrollback does not fit in memory (the
// start-up's recovery lowers ScrollbackLines).
void SizeChannelTables(ChannelTables& tables, const Config& cfg);

// Resets the link state for a run: nothing pending, packet mode, the configured CW speed.
void ResetLinkState(LinkState& link, const Config& cfg);

// The Channel of a decoded (stream, port); 0 for anything the map has no entry for.
int LookupChannel(const ChannelTables& tables, int stream, int port);

// Makes a Channel free: no port, stream "0", empty status text. The map is not touched.
void FreeChannel(Channel& channel);

// The other station a link report names: the word after "CONNECTED TO" (any case), upper case;
// empty when the text names none.
std::string LinkReportCall(std::string_view text);

// The highest free stream of a port, counting down from the run's maximum users; 0 when none.
int HighestFreeStream(const ChannelTables& tables, int port);
// The highest-numbered free connection Channel; 0 when every one is busy.
int HighestFreeChannel(const ChannelTables& tables);

// Binds `channel` to `stream` of `port` for a connect the TNC has not answered yet: the map
// entry, the Channel's port, stream and status text (cut to 40). The caller sends the connect
// command; the terminal's own connect is noted as the pending one too, while the AGW server
// matches its own answers.
void BindForConnect(ChannelTables& tables, int channel, int port, int stream,
                    const std::string& statusText);

}  // namespace vh
