// Control commands: the language of the scenario file and of the control socket. One command a
// line, words separated by blanks; TNC is a TNC's name, call or number from 1; TEXT may use the
// escapes \r \n \t \\ \xHH.
//
//   station CALL KIND [PORT] [PERIOD]    add a station (KIND echo, chatter, bbs or quiet; PERIOD
//                                        seconds)
//   incoming TNC CALL [KIND] [PORT]      CALL connects to the TNC (added as KIND if unknown)
//   say CALL TEXT                        the station sends TEXT on its link
//   hangup CALL                          the station disconnects
//   received-by CALL                     the text the station heard on its link, escaped, one line
//   monitor TNC COUNT RATE [TEXT]        COUNT monitored packets, RATE a second
//   heard TNC FROM>TO[,DIGI[*]...] [TEXT]
//                                        one monitored UI packet with that address and path
//   frame TNC TYPE PORT STREAM [TEXT]    send any frame to the host
//   raw TNC TEXT                         send bytes to the host as they are
//   reset TNC                            the TNC resets (host mode: the empty "S" frame)
//   unplug TNC                           the TNC's serial line goes, as an unplugged adapter
//   replug TNC [keep|reset]              it comes back: state kept, or the TNC power-cycled
//   hf-link TNC CALL [A|P|Z]             CALL links to the TNC on HF (TNC in a standby)
//   hf-end TNC / hf-fail TNC             the HF link ends / is lost
//   hf-report TNC TEXT                   any HF link report ("S" frame on port 2)
//   cws TNC WPM                          automatic CW reports a speed
//   received TNC [N] / sent TNC [N]      the last N frames the TNC got from / sent to the host
//   state TNC                            mode, streams in use, HF mode
//   time                                 the simulation time in seconds
//   help                                 this list
//
// Every answer ends with a line "OK" or "ERR <reason>".
#pragma once

#include <string>
#include <string_view>

#include "tools/tncsim/sim.h"

namespace tncsim {

/// Runs one control command at the simulation's current time; returns the answer lines.
std::string RunControlCommand(Sim& sim, std::string_view line);

/// Schedules the commands of a scenario: each line is "TIME COMMAND", TIME in seconds from the
/// start or "+SECONDS" after the previous line; "#" starts a comment. On a bad line returns
/// false with the line number and reason in `error`; nothing is scheduled then.
bool LoadScenario(Sim& sim, std::string_view text, std::string& error);

}  // namespace tncsim
