// The telnet side of a serial line reached through a terminal server with the COM port control
// option of RFC 2217 (ser2net's "telnet(rfc2217)" accepter): the option negotiation, the
// escaping of byte 255, and the sub-negotiations that set the far port's line and report its
// modem lines. Plain functions over a state struct, so the protocol is tested without sockets;
// tcp_serial.cpp moves the bytes.
//
// Bytes on the connection (IAC = 255):
//   IAC IAC                     one data byte 255 (both ways)
//   IAC WILL|WONT|DO|DONT opt   option negotiation (251, 252, 253, 254)
//   IAC SB 44 code value IAC SE COM port sub-negotiation (250 ... 240); 255 in the value doubled;
//                               one without IAC SE within 4096 bytes ends the connection
//   IAC other                   NOP, GA and the like: ignored
// Options: TRANSMIT-BINARY 0 and SUPPRESS-GO-AHEAD 3 both ways, COM-PORT-OPTION 44 from us.
// Without BINARY a telnet peer may change CR and drop bytes; the TNC's frames need every byte
// value, so a peer that refuses it is refused in turn.
//
// COM port codes (client to server; the server answers with code + 100):
//   1 SET-BAUDRATE  4 bytes, big-endian     5 SET-CONTROL  1 no flow control, 3 RTS/CTS,
//   2 SET-DATASIZE  5 to 8                                 5/6 break on/off, 8/9 DTR on/off
//   3 SET-PARITY    1 none 2 odd 3 even     11 SET-MODEMSTATE-MASK  which lines to report
//                   4 mark 5 space          12 PURGE-DATA  1 the server's receive buffer
//   4 SET-STOPSIZE  1 or 2
// From the server: 107 NOTIFY-MODEMSTATE (16550 modem status: 0x10 CTS, 0x20 DSR, 0x40 RI,
// 0x80 DCD, low nibble the changes), 106 NOTIFY-LINESTATE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/serial/serial_device.h"

namespace vh {

inline constexpr unsigned char kTelnetIac = 255;
inline constexpr unsigned char kTelnetDont = 254;
inline constexpr unsigned char kTelnetDo = 253;
inline constexpr unsigned char kTelnetWont = 252;
inline constexpr unsigned char kTelnetWill = 251;
inline constexpr unsigned char kTelnetSb = 250;
inline constexpr unsigned char kTelnetSe = 240;
inline constexpr unsigned char kOptBinary = 0;
inline constexpr unsigned char kOptEcho = 1;
inline constexpr unsigned char kOptSga = 3;
inline constexpr unsigned char kOptComPort = 44;

inline constexpr int kComSetBaud = 1;
inline constexpr int kComSetDataSize = 2;
inline constexpr int kComSetParity = 3;
inline constexpr int kComSetStopSize = 4;
inline constexpr int kComSetControl = 5;
inline constexpr int kComNotifyLineState = 6;
inline constexpr int kComNotifyModemState = 7;
inline constexpr int kComSetModemMask = 11;
inline constexpr int kComPurgeData = 12;
inline constexpr int kComServerOffset = 100;

inline constexpr int kControlNoFlow = 1;
inline constexpr int kControlHardwareFlow = 3;
inline constexpr int kControlBreakOn = 5;
inline constexpr int kControlBreakOff = 6;
inline constexpr int kControlDtrOn = 8;
inline constexpr int kControlDtrOff = 9;
inline constexpr int kPurgeReceive = 1;

// One side of an option: off, asked for by us and not answered yet, or agreed.
enum class TelnetOption : std::uint8_t { kOff, kAsked, kOn };

struct Rfc2217State {
  enum class Parse : std::uint8_t { kData, kIac, kVerb, kSub, kSubIac };
  Parse parse = Parse::kData;
  unsigned char verb = 0;  // the WILL/WONT/DO/DONT waiting for its option byte
  std::string sub;         // the sub-negotiation so far, 255s undoubled; at most 4096 bytes
  // Our side (we send binary, we suppress go-ahead, we speak COM-PORT-OPTION) and theirs.
  TelnetOption ourBinary = TelnetOption::kOff;
  TelnetOption ourSga = TelnetOption::kOff;
  TelnetOption ourComPort = TelnetOption::kOff;
  TelnetOption theirBinary = TelnetOption::kOff;
  TelnetOption theirSga = TelnetOption::kOff;
  int modemState = -1;          // the last NOTIFY-MODEMSTATE byte; -1 before the first
  bool modemLinesSeen = false;  // a notification has shown a modem line set
  int lineState = -1;           // the last NOTIFY-LINESTATE byte
  long farBaud = 0;             // the speed the far port answered SET-BAUDRATE with
  std::string refusal;          // why the far end cannot carry the line; empty while it can
};

// Our opening offers: WILL and DO for BINARY and SGA, WILL COM-PORT-OPTION.
std::string Rfc2217Offer(Rfc2217State& s);
// Takes bytes from the connection: data bytes are appended to `data`, the answers the far end
// is owed to `reply`. A refusal of BINARY or COM-PORT-OPTION, or a sub-negotiation that runs
// past 4096 bytes without its end, sets s.refusal; nothing after a refusal is read.
void Rfc2217Receive(Rfc2217State& s, std::string_view raw, std::string& data, std::string& reply);
// The offers are settled: binary both ways and the COM port option agreed.
bool Rfc2217Ready(const Rfc2217State& s);
// Data for the connection: every 255 doubled.
std::string Rfc2217Escape(std::string_view data);
// One COM port sub-negotiation with its value (255s doubled).
std::string Rfc2217Command(int code, std::string_view value);
std::string Rfc2217Control(int value);
// Speed, data bits, parity, stop bits and flow control (SET-CONTROL 3 for RTS/CTS, else 1),
// and which modem lines to report.
std::string Rfc2217LineCommands(const SerialLine& line);
// The far port's modem lines as 16550 modem status bits. Until a notification has shown a line
// set the port is taken to have none (a pseudo-terminal behind the server reports all clear),
// and CTS reads as set, as on a local device without modem lines.
int Rfc2217ModemStatus(const Rfc2217State& s);

}  // namespace vh
