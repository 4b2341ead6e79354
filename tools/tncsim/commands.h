// The TNC's command interpreter, shared by command mode (typed lines) and host mode ("C" frames).
//
//   COMMAND                       ANSWER
//   (empty)                       empty: names the stream, nothing else
//   CONNECT call [VIA d,...]      empty, then a link message; error text for a bad call
//   DISCONNECT                    empty, then "*** DISCONNECTED"
//   INTERFACE [HOST|TERMINAL]     "INTERFACE was <old>"; takes effect at the next RESET
//   RESET                         none in the answer; host mode: the empty "S" frame
//   DAYTIME [yymmddhhmmss]        "DAYTIME  mm/dd/yy hh:mm:ss" ("00/00/00 00:00:00" unset)
//   VERSION                       the version text
//   STATUS                        "FREE BYTES <n>"
//   MAXUSERS [n | p2/p1]          "MAXUSERS p2/p1" (one port: "MAXUSERS n")
//   MYCALL [call]                 "MYCALL <call>"
//   the HF mode commands          see hf.h
//   MONITOR, TRACE, XMITECHO, DBLDISC, RING, PASS, PACLEN, TXDELAY, FRACK, RETRY, UNPROTO,
//   CWBAND, SHIFT                 query: "<NAME> <value>"; set: empty
//   anything else                 "EH?"
//
// A command word may be cut short down to the minimum length kCommandWords gives it. The
// minimums are chosen so that no form reaches two words: a short form that begins several goes to
// the one whose minimum it reaches (C is CONNECT, D DISCONNECT, M MONITOR, R RTTY, F FEC), and one
// too short for all of them is "EH?" (DA, MA, PA, RE, T). A word longer than the command's name
// is not that command, except where the row gives an open prefix (AM..., RTT..., ZMOD...).
// CONVERSE (CONV..., K) is accepted with an empty answer; its keyboard mode is not simulated.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tools/tncsim/sim.h"

namespace tncsim {

/// A word the command interpreter takes, with every prefix of it down to `minLength` letters.
struct CommandWord {
  const char* name;
  size_t minLength;
  const char* command = nullptr;  // the command it runs when that is not `name` itself
  // A word that starts with this is the command whatever follows (AMTOR takes "AMX"), as a
  // host's filter of its own mode words reads them; nullptr when only prefixes of `name` count.
  const char* openPrefix = nullptr;
};

// Each row: the word and the length of its shortest form; the comment spells that form and names
// the other words its short forms also begin, which this word wins.
// clang-format off
inline constexpr CommandWord kCommandWords[] = {
    {"CONNECT",    1},          // C         CONVERSE (CONV), CW, CWBAND (CWB)
    {"DISCONNECT", 1},          // D         DAYTIME (DAY), DBLDISC (DB)
    {"INTERFACE",  3},          // INT       INTFACE
    {"INTFACE",    7, "INTERFACE"},
    {"RESET",      5},          // RESET     (a slip must not reset the TNC)
    {"DAYTIME",    3},          // DAY
    {"VERSION",    3},          // VER
    {"STATUS",     3},          // STA
    {"MAXUSERS",   4},          // MAXU
    {"MYCALL",     2},          // MY
    {"MONITOR",    1},          // M         MYCALL (MY), MAXUSERS (MAXU)
    {"TRACE",      2},          // TR
    {"XMITECHO",   2},          // XM
    {"DBLDISC",    2},          // DB
    {"RING",       2},          // RI
    {"PASS",       3},          // PAS
    {"PACLEN",     4},          // PACL
    {"TXDELAY",    2},          // TX
    {"FRACK",      2},          // FR
    {"RETRY",      3},          // RET
    {"UNPROTO",    1},          // U
    {"CWBAND",     3},          // CWB
    {"SHIFT",      2},          // SH
    // The HF mode commands (hf.h): every short form a host has to keep off its command channel
    // so that its idea of the HF mode stays right.
    {"ASCII",      1, nullptr, "ASCI"},  // A   AMTOR (AM)
    {"AMTOR",      2, nullptr, "AM"},    // AM
    {"RTTY",       1, nullptr, "RTT"},   // R   RING (RI), RETRY (RET), RESET
    {"CW",         2},          // CW        CWBAND (CWB)
    {"FEC",        1, nullptr, "FE"},    // F   FRACK (FR)
    {"LAMTOR",     1, nullptr, "LA"},    // L
    {"NAVTEX",     1, nullptr, "NAVT"},  // N
    {"ZMOD",       4, nullptr, "ZMOD"},  // ZMOD
    {"CONVERSE",   4, nullptr, "CONV"},  // CONV
    {"K",          1, "CONVERSE"},
    {"PACTOR",     6},          // PACTOR
    {"PTLISTEN",   8},          // PTLISTEN
    {"TOR",        3},          // TOR
};
// clang-format on

/// The command an (upper-case) word names, or nullptr when it names none.
const CommandWord* FindCommandWord(std::string_view word);

/// Sets the TNC's parameters and MAXUSERS to their power-on values.
void InitParams(Sim& sim, int tnc);

/// Runs one command for `port` and `stream` (0 for the port itself). Returns the answer text
/// (empty: accepted without text), or nullopt when the command answers in its own way.
/// `framed` is false for a line typed in command mode.
std::optional<std::string> RunCommand(Sim& sim, int tnc, int port, int stream,
                                      std::string_view text, bool framed);

/// The answer to VERSION.
std::string VersionText(const Tnc& t);

/// The TNC clock as "mm/dd/yy hh:mm:ss", all zero while it is not set.
std::string ClockText(const Sim& sim, const Tnc& t);

}  // namespace tncsim
