// The TNC's plain-text side: autobaud, the callsign question, the command prompt, and the reset
// that moves it between command mode and host mode.
//
//   STATE     WHAT IT SENDS                         LEAVES ON
//   autobaud  "PRESS (*) TO SET BAUD RATE" each 1 s  "*"
//   ask call  "ENTER YOUR CALLSIGN=>"                a valid call and CR
//   command   echo, answers, "cmd:" prompt           RESET after INT HOST
//   host      frames only                            "Q" frame, RESET after INT TERMINAL
#pragma once

#include <string_view>

#include "tools/tncsim/sim.h"

namespace tncsim {

/// Enters autobaud: the baud-rate message repeats until "*" arrives.
void StartAutobaud(Sim& sim, int tnc);

/// Starts the monitored traffic a TNC left monitoring prints on its own.
void StartMonitoringTraffic(Sim& sim, int tnc);

/// Takes one byte the host sent while the TNC is not in host mode.
void CommandModeByte(Sim& sim, int tnc, char byte);

/// Leaves host mode for command mode and shows the prompt ("Q" frame).
void LeaveHostMode(Sim& sim, int tnc);

/// RESET: every link ends; the TNC comes back in host mode after INT HOST, else in command mode
/// with its sign-on text and prompt. In host mode it then sends the empty "S" frame.
void ResetTnc(Sim& sim, int tnc);

/// Power off and on: every link ends (the far ends are told), the output not yet sent is lost,
/// and the TNC is in command mode with its power-on parameters and MYCALL, silent until the host
/// types. The clock keeps its time, as its battery does.
void PowerCycleTnc(Sim& sim, int tnc);

/// A monitored packet heard on `port`: an "M" frame in host mode, text in command mode, nothing
/// while monitoring is off.
void DeliverMonitored(Sim& sim, int tnc, int port, std::string_view header, std::string_view text);

}  // namespace tncsim
