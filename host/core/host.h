// The whole state of one running terminal: the configuration record, the platform it runs on
// and each module's state. Every operation takes it first, so two stations can run in one
// process (tests do). A plain aggregate: later modules add their state as members.
//
// A Host must stay where it was made once its serial port is open: the port's wait sources
// point into it (and leave the platform with it).
#pragma once

#include <cstdint>
#include <string>

#include "config/config.h"
#include "host/agw/agw_server.h"
#include "host/channels/channel_tables.h"
#include "host/commands/hf_state.h"
#include "host/commands/mouse.h"
#include "host/commands/transmit_state.h"
#include "host/core/run_control.h"
#include "host/files/qso_log.h"
#include "host/files/quick_connect.h"
#include "host/files/transfer_state.h"
#include "host/history/history_store.h"
#include "host/line/tnc_line.h"
#include "host/link/command_gate.h"
#include "host/link/frame_splitter.h"
#include "host/link/link_trace.h"
#include "host/link/link_ui.h"
#include "host/link/serial_port.h"
#include "host/link/trace_file.h"
#include "host/link/translation.h"
#include "host/screen/screen_layout.h"
#include "host/yapp/yapp_transfer.h"
#include "platform/platform.h"
#include "platform/ui/menu_bar.h"

namespace vh {

struct Host {
  Config config{};
  Platform& platform;

  SerialPortState serial{};           // the port layer: rings, status word, device state
  FrameSplitterState splitter{};      // the receive text between reads and frames
  std::uint64_t framesProcessed = 0;  // frames decoded and dispatched since the start
  TraceState trace{};                 // the debug trace of frames on rows 3 and 6
  TraceFile traceFile{};              // VARNHOLD_TRACE: every frame appended to a file
  TranslationTables translation{};    // receive and transmit tables
  ChannelTables channels{};           // the Channel tables and the ChannelMap
  LinkState link{};                   // current Channel, pending connect, HF state, flow holds
  CommandGate gate{};                 // the terminal's frames behind an AGW client's command
  TncLineState line{};                // the TNC's line while it is gone and as it comes back
  LinkUi ui{};                        // the status-line redraw
  ScreenState screen{};               // the layout, the text windows, the activity line
  TransmitState transmit{};           // pending key, transmit line, HF keyboard mode
  HfModeState hf{};                   // the HF flags and the keyboard modes' choices
  TransferState transfers{};          // the Channels of uploads, transfers and printing
  QuickConnectList quickConnect{};    // HOST.QCK
  MenuBar menuBar{};                  // the pull-down menus

  // Run state of the program as a whole.
  std::string configName{};    // the configuration file read at start-up
  bool exitRequest = false;    // ends the main loop at the end of the pass
  bool configChanged = false;  // a setting held in the configuration was changed
  int tncLink = 0;             // 1 when the main loop may talk to the TNC
  std::string callExchange{};  // the other station's call, a blank and our "DE" text
  std::string qsoSerial{};     // the QSO serial number, up to 6 characters; empty when not set
  QsoLogState qsoLog{};        // the QSO log's remembered fields and options
  MousePress mousePress{};     // a mouse press the next mouse poll acts on
  RunControl run{};            // termination signals and the terminal's hang-up
  AgwServerState agw{};        // VARNHOLD_AGW: other programs using the TNC through this one
  HistoryState history{};      // the station history on disk (VARNHOLD_HISTORY)
  YappState yapp{};            // the YAPP transfers, one a Channel at most

  // The port's wait sources point into this Host: they must not outlive it on the platform.
  ~Host() {
    StopHistory(*this);
    StopAgwServer(*this);
    SerialRemoveHooks(*this);
  }
};

}  // namespace vh
