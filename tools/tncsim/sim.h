// The state of a simulation: the TNCs, the simulated stations, the packet links between them, the
// shared air channel of each radio port and the pending timers. Plain data; the modules that act
// on it are engine (serial side and time), command_mode, commands, links, hf, stations and
// control.
//
// Times are microseconds on the caller's clock (virtual in tests, monotonic in the executable).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/tncsim/frames.h"
#include "tools/tncsim/serial_line.h"
#include "tools/tncsim/trace.h"

namespace tncsim {

enum class StartState { Command, Autobaud, Monitoring, Host };

/// What one simulated TNC is when the simulation starts.
struct TncConfig {
  std::string name;  // used by the trace and the control commands; default "tncN"
  std::string myCall = "N0CALL";
  StartState start = StartState::Command;
  int baud = 9600;          // serial line speed
  int chunkMs = 0;          // > 0: bytes reach the host in chunks of this much line time
  int ports = 2;            // 1: VHF packet only; 2: also the HF port
  int bufferSize = 8192;    // bytes of transmit buffer, reported by STATUS
  int firmware = 53;        // firmware number the version text yields (major*10+minor)
  std::string versionText;  // VERSION answer; empty: built from `firmware`
  bool askCall = false;     // autobaud asks for the callsign after "*"
  std::optional<int64_t>
      clockAtStart;  // seconds since 1970 the clock shows at time 0; unset: clock not set
  int maxUsers1 = 4;
  int maxUsers2 = 4;
};

enum class StationKind { Echo, Chatter, Bbs, Quiet };

/// A simulated station on the air that answers connects.
struct StationConfig {
  std::string call;  // as it appears in link messages (may be mixed case)
  StationKind kind = StationKind::Echo;
  int port = 1;
  int64_t periodUs = 30'000'000;  // chatter: time between texts (and beacons when unconnected)
  std::string text;               // chatter: the text it sends; empty: a built-in line
};

struct SimConfig {
  std::array<int, 3> airBps = {0, 1200, 300};  // bit rate of the air channel of port 1 and 2
  int airOverheadBytes = 20;     // addresses, control, checksum and flags around each packet
  int retries = 3;               // connect attempts after the first before giving up
  int64_t frackUs = 3'000'000;   // wait for an answer before a connect attempt is repeated
  int64_t hfCharUs = 100'000;    // time of one character in the HF modes
  int64_t hfLinkUs = 2'000'000;  // time an HF link call takes to link (or one attempt to fail)
};

enum class TncMode { Autobaud, AskCall, Command, Host };

enum class StreamState { Free, Connecting, Connected, Disconnecting };

struct Stream {
  StreamState state = StreamState::Free;
  std::string peer;  // the other station's call as typed or heard (with any VIA part)
  int link = -1;     // index in Sim::links
  int tries = 0;     // connect attempts made after the first
};

/// One end of a packet link: a TNC stream or a simulated station.
struct Node {
  int tnc = -1;
  int stream = 0;    // 1..26 when tnc >= 0
  int station = -1;  // index in Sim::stations when >= 0
};

struct Link {
  int port = 1;
  Node caller;
  Node callee;
  std::string callerCall;
  std::string calleeCall;  // the bare call, without the path
  std::string via;         // digipeaters the caller gave, "DIGI1,DIGI2"; empty: direct
  bool up = false;
  bool dead = false;
};

enum class AirKind { Sabm, Ua, Dm, Disc, Info, Ui };

/// A packet waiting for or on the air.
struct AirFrame {
  AirKind kind = AirKind::Info;
  int link = -1;
  Node from;
  std::string fromCall;
  std::string toCall;
  std::string path;  // digipeaters in the order this packet passes them, "DIGI1,DIGI2"
  std::string payload;
};

struct AirChannel {
  std::deque<AirFrame> queue;  // the front one is on the air while `busy`
  bool busy = false;
};

enum class HfMode {
  Packet,
  Rtty,
  Ascii,
  Cw,
  Fec,
  Lamtor,
  AmtorStandby,
  Navtex,
  PactorListen,
  PactorStandby,
  ZmodStandby,
  TorStandby,
  AmtorArq,
  PactorArq,
  ZmodArq
};

/// Port 2 in its HF modes.
struct HfState {
  HfMode mode = HfMode::Packet;
  HfMode standby = HfMode::Packet;  // where an ARQ link returns to
  bool transmitting = false;        // keyboard modes: keying the transmitter
  bool stopWhenEmpty = false;       // "E": go to receive once the buffer is sent
  std::string txBuffer;             // typed text not yet keyed
  bool keying = false;              // a character timer is running
  bool calling = false;             // an ARQ call is in progress
  bool linked = false;
  bool iss = false;     // linked and this station sends
  bool ending = false;  // the link is going down: nothing more is keyed or turned
  int tries = 0;
  int station = -1;       // link partner when it is a simulated station
  int peerTnc = -1;       // link partner when it is another TNC on the channel
  std::string partner;    // partner's call or SELCAL
  std::string received;   // text the partner got in this over
  std::string fecSelcal;  // FEC: the SELCAL the transmission is for; empty: for everyone
  std::string heard;      // text received from the channel, not yet passed to the host
  uint64_t heardSeq = 0;  // bumped on every character heard; a stale pass-on timer checks it
  int cwSpeed = 20;
  uint64_t generation = 0;  // bumped on every mode change; stale timers check it
};

struct Tnc {
  TncConfig cfg;
  TncMode mode = TncMode::Command;
  SerialLine line;
  FrameDecoder decoder;
  std::string typed;            // command mode: the line being typed
  std::string textFromHost;     // plain text from the host not yet traced
  bool hostAfterReset = false;  // INT HOST given: host mode after the next RESET
  std::map<std::string, std::string> params;
  std::array<int, 3> maxUsers = {0, 4, 4};
  std::array<std::array<Stream, 27>, 3> streams{};
  HfState hf;
  std::string powerOnCall;           // MYCALL a power cycle goes back to
  std::optional<int64_t> clockBase;  // seconds since 1970 shown at `clockSetAt`
  int64_t clockSetAt = 0;
  bool monitorTimer = false;  // the built-in monitored traffic of the monitoring state runs
  uint64_t autobaudGeneration = 0;
};

struct Station {
  StationConfig cfg;
  int link = -1;     // packet link, -1 when none
  int hfTnc = -1;    // TNC linked to it on HF, -1 when none
  std::string peer;  // call of the station it talks to
  int sent = 0;      // chatter: texts sent so far
  bool timerArmed = false;
  std::string received;  // connected text heard since its last packet link came up
};

struct Timer {
  std::function<void(struct Sim&)> fire;
};

struct Sim {
  SimConfig cfg;
  int64_t now = 0;
  std::vector<Tnc> tncs;
  std::vector<Station> stations;
  std::vector<Link> links;
  std::array<AirChannel, 3> air;
  std::map<std::pair<int64_t, uint64_t>, Timer> timers;
  uint64_t timerSeq = 0;
  Trace trace;
  // Set by the executable: its pseudo-terminal follows an unplug (plugged false) or a replug
  // (true); a replug it cannot serve returns false with the reason. Unset in-process.
  std::function<bool(Sim&, int tnc, bool plugged, std::string& error)> plugHook;
};

}  // namespace tncsim
