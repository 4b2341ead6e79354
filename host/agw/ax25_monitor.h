// Monitored packets three ways: the text header the TNC puts in front of a monitored packet,
// the text an AGW client gets for it ('U', 'I' and 'S' frames), and the raw AX.25 frame of a
// UI packet ('K' frames, both ways).
//
// THE TNC'S MONITOR TEXT (an "M" frame's payload)
//
//   SRC>DST[,DIGI[*]]...[ <KIND[ token]...>]:[CR]text
//
//   calls     1 to 6 letters or digits, then -SSID 0..15 if any; at most 8 digipeaters
//   *         the packet was heard through this digipeater, and so through every one before
//   KIND      UI, I; RR RNR REJ SREJ; SABM SABME UA DISC DM FRMR XID TEST. No bracket: UI
//   tokens    pid=XX (hex) on I and UI; Sn on I; Rn on I, RR, RNR, REJ, SREJ (n 0..127);
//             C, R, P, F, P/F are accepted and not kept
//   text      after the CR that follows the ":", or straight after the ":" when no CR does
//
//   "KB1MON>CQ <UI>:\rhello"   "KB1MON>APRS,WIDE1-1*,WIDE2-1 <UI pid=F0>:hello"
//
// THE AGW MONITOR TEXT (the data of a 'U', 'I' or 'S' frame)
//
//   " P:Fm SRC To DST[ Via DIGI[*],DIGI...] <BODY>[HH:MM:SS]" CR, then for I and UI the text,
//   CR, and a NUL; for the others just the NUL. P is the AGW port plus one; only the last
//   digipeater heard through is marked with '*', as the TNC marks it.
//
//   kind   AGW  BODY
//   UI     'U'  "UI pid=F0 Len=5 "          Len counts the text's bytes
//   I      'I'  "I R0 S1 pid=F0 Len=5 "     R and S when the TNC gave them
//   RR...  'S'  "RR R2 "                    R when the TNC gave it, else just "RR"
//   SABM.. 'S'  "SABM"
//
// THE AX.25 UI FRAME (without flags and FCS, as a 'K' frame carries it after its port byte)
//
//   Offset  Size  Field        Content
//   0       7     destination  address, below; C bit set: a UI frame is sent as a command
//   7       7     source       address; C bit clear
//   14      7*n   digipeaters  n = 0..8 addresses; H bit set where the packet was heard
//   14+7n   1     control      0x03 (UI); on reading, the P/F bit 0x10 is ignored
//   15+7n   1     PID          0xF0 for plain text
//   16+7n   m     info         the text
//
//   Address  byte 0..5  call characters, upper case, space-padded, each shifted left one bit
//            byte 6     C/H(0x80) | 0x60 reserved | SSID << 1 | 0x01 on the last address only
//
// Example, KB1MON>CQ,WIDE1-1*:hi  ->  86 A2 40 40 40 40 E0  96 84 62 9A 9E 9C 60
//                                     AE 92 88 8A 62 40 E3  03 F0 68 69
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vh {

// Which AGW monitor kind reports a frame: UI frames 'U', I frames 'I', everything else 'S'.
enum class MonitorCategory { kUi, kI, kS };

struct MonitorDigi {
  std::string call;    // upper case, "-N" only for SSID 1..15
  bool heard = false;  // the packet came through it (the AX.25 H bit)
  bool operator==(const MonitorDigi&) const = default;
};

struct MonitorHeader {
  std::string source;       // upper case, "-N" only for SSID 1..15
  std::string destination;  // the same
  std::vector<MonitorDigi> digis;
  std::string kind = "UI";  // upper case: "UI", "I", "RR", "SABM" ...
  MonitorCategory category = MonitorCategory::kUi;
  std::uint8_t pid = 0xF0;  // meaningful for I and UI
  std::optional<int> nr;    // N(R) of I and S frames, when the TNC gave it
  std::optional<int> ns;    // N(S) of I frames, when the TNC gave it
  std::string text;         // the packet's data as the TNC passed it
  bool operator==(const MonitorHeader&) const = default;
};

// The TNC's monitor text read; nullopt for a kind not listed above, a call that is not a
// call, a token that does not belong, or a header that does not end with ":".
std::optional<MonitorHeader> ParseMonitorHeader(std::string_view payload);

// 'U', 'I' or 'S', the AGW frame kind that reports the packet.
char AgwMonitorKind(const MonitorHeader& header);

// The data of the AGW monitor frame; `agwPort` is 0-based, `hhmmss` the time it was heard.
std::string AgwMonitorText(const MonitorHeader& header, int agwPort, const std::string& hhmmss);

// The raw UI frame; empty when the header cannot be one: not UI, a call that does not fit an
// address, or more than 8 digipeaters.
std::string EncodeAx25Ui(const MonitorHeader& header);
// A client's raw frame read back; nullopt unless it is a well-formed UI frame.
std::optional<MonitorHeader> DecodeAx25Ui(std::string_view frame);

}  // namespace vh
