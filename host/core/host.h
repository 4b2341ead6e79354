// The whole state of one running terminal: the configuration record, the platform it runs on
// and each module's state. Every operation takes it first, so two stations can run in one
// process (tests do). A plain aggregate: later modules add their state as members.
//
// A Host must stay where it was made once its serial port is open: the port's wait sources
// point into it (and leave the platform with it).
#pragma once

#include <cstdint>

#include "config/config.h"
#include "host/channels/channel_tables.h"
#include "host/link/frame_splitter.h"
#include "host/link/link_trace.h"
#include "host/link/link_ui.h"
#include "host/link/serial_port.h"
#include "host/link/translation.h"
#include "platform/platform.h"

namespace vh {

struct Host {
  Config config{};
  Platform& platform;

  SerialPortState serial{};           // the port layer: rings, status word, device state
  FrameSplitterState splitter{};      // the receive text between reads and frames
  std::uint64_t framesProcessed = 0;  // frames decoded and dispatched since the start
  TraceState trace{};                 // the debug trace of frames on rows 3 and 6
  TranslationTables translation{};    // receive and transmit tables
  ChannelTables channels{};           // the Channel tables and the ChannelMap
  LinkState link{};                   // current Channel, pending connect, HF state, flow holds
  LinkUi ui{};                        // the status-line redraw

  // The port's wait sources point into this Host: they must not outlive it on the platform.
  ~Host() { SerialRemoveHooks(*this); }
};

}  // namespace vh
