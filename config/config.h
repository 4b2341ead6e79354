// The configuration record: every lasting setting of both programs, stored alone as one
// 504-byte record at offset 0 of the configuration file (default "VH2PLUS.CFG"). No header,
// trailer or checksum. Integers are 16-bit little-endian two's complement; text fields are
// code-page-437 bytes of fixed width, padded with blanks on the right, without terminator.
// Flags are integers, 0 off and anything else on.
//
// FORMAT (offset, width, field)
//     0  2  CommSpeed           baud; 38400, 57600, 115200 stored as -384, -576, -1152
//     2  2  BellFlags           bit 0 receive data bell, bit 1 monitor data bell
//     4  2  BellSound           1 PC beep, 2 short beep/boop, 3 silent
//     6  2  BinaryWait          seconds before an incoming transfer is answered for the operator
//     8  2  BinaryAutoAccept    that answer: 0 reject, -1 accept
//    10  2  Bios8088Fix         pause at start
//    12  2  ScreenLines         25, 43 or 50
//    14 50  BufferDir           buffer file directory, ending in "\"
//    64  2  TimeFlags           bit 0 PC clock local, bit 1 times sent local, bit 2 TNC local
//    66  4  ConfigVersion       "28  "
//    70  2  ConnectAlarm
//    72  2  AsciiShift          index 1-4
//    74  2  AsciiSpeed          index 1-10
//    76  2  CwSpeed             words per minute as text, "0" = the TNC's default
//    78  2  RttyShift           index 1-4
//    80  2  RttySpeed           index 1-10
//    82  2  DaylightSaving
//    84  2  TwoPorts
//    86  2  HfEchoColor
//    88  2  EditorColor
//    90  2  AllModes            HF modes in use
//    92  2  HfWindowColor
//    94  2  HfWindowLines
//    96 50  HomeDir             the programs' own directory, ending in "\"
//   146  2  TncModel            firmware code detected at start (major * 10 + minor)
//   148 50  LoggerFile          QSO log file name
//   198  2  LoggerWindow
//   200  2  NewDataBar
//   202  2  PrinterPort         1 LPT1, 2 LPT2
//   204  2  MaxUsers1           connections on port 1
//   206  2  MaxUsers2           connections on port 2
//   208 14  MenuFore, MenuBack, MenuHighlight, MenuDisabled, CursorFore, CursorBack,
//           CursorHighlight     the seven menu colours
//   222  2  MonitorColors       low byte port 1 attribute, high byte port 2
//   224  2  MonitorWindowLines
//   226  2  MessageDelay        seconds a notice stays up
//   228 25  StationId           "DE " + own callsign
//   253  2  (reserved, 0)
//   255  2  PacingSeconds       between packets of an uploaded file
//   257  2  PacketLen1
//   259  2  PacketLen2
//   261  2  PacketLenBinary     file bytes per transfer block
//   263  2  (reserved, 0)
//   265  2  CommPort            serial port number
//   267  2  PortAddress         UART base address (carried, not used on Linux)
//   269  2  PortIrq             interrupt line (carried, not used on Linux)
//   271  2  Ps2Ports            (carried, not used on Linux)
//   273  2  ReceiveColor
//   275 100 ReceiveDir          directory for received files
//   375  2  ScrollbackLines     lines per scrollback buffer
//   377  2  StatusColor
//   379  4  StandardZone        e.g. "PST"
//   383  4  DaylightZone        e.g. "PDT"
//   387 100 TransmitDir         directory of files to send
//   487  1  UnprotoPort         "1" or "2"
//   488  2  WordWrap
//   490  2  CmdsTranslate
//   492  2  RecvTranslate
//   494  2  XmitTranslate
//   496  2  XmitColor
//   498  2  HfWholeWords
//   500  2  XmitWindowLines
//   502  2  UtcOffset           hours added to standard local time to get UTC
//
// Colours are text attributes: background * 16 + foreground.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vh {

static_assert(std::endian::native == std::endian::little,
              "the record is read and written as it lies in memory");

inline constexpr std::size_t kConfigSize = 504;
inline constexpr std::string_view kConfigVersion = "28";
inline constexpr std::string_view kDefaultConfigName = "VH2PLUS.CFG";

#pragma pack(push, 1)
struct Config {
  std::int16_t CommSpeed;
  std::int16_t BellFlags;
  std::int16_t BellSound;
  std::int16_t BinaryWait;
  std::int16_t BinaryAutoAccept;
  std::int16_t Bios8088Fix;
  std::int16_t ScreenLines;
  char BufferDir[50];
  std::int16_t TimeFlags;
  char ConfigVersion[4];
  std::int16_t ConnectAlarm;
  std::int16_t AsciiShift;
  std::int16_t AsciiSpeed;
  char CwSpeed[2];
  std::int16_t RttyShift;
  std::int16_t RttySpeed;
  std::int16_t DaylightSaving;
  std::int16_t TwoPorts;
  std::int16_t HfEchoColor;
  std::int16_t EditorColor;
  std::int16_t AllModes;
  std::int16_t HfWindowColor;
  std::int16_t HfWindowLines;
  char HomeDir[50];
  std::int16_t TncModel;
  char LoggerFile[50];
  std::int16_t LoggerWindow;
  std::int16_t NewDataBar;
  std::int16_t PrinterPort;
  std::int16_t MaxUsers1;
  std::int16_t MaxUsers2;
  std::int16_t MenuFore;
  std::int16_t MenuBack;
  std::int16_t MenuHighlight;
  std::int16_t MenuDisabled;
  std::int16_t CursorFore;
  std::int16_t CursorBack;
  std::int16_t CursorHighlight;
  std::int16_t MonitorColors;
  std::int16_t MonitorWindowLines;
  std::int16_t MessageDelay;
  char StationId[25];
  std::int16_t Reserved253;
  std::int16_t PacingSeconds;
  std::int16_t PacketLen1;
  std::int16_t PacketLen2;
  std::int16_t PacketLenBinary;
  std::int16_t Reserved263;
  std::int16_t CommPort;
  std::int16_t PortAddress;
  std::int16_t PortIrq;
  std::int16_t Ps2Ports;
  std::int16_t ReceiveColor;
  char ReceiveDir[100];
  std::int16_t ScrollbackLines;
  std::int16_t StatusColor;
  char StandardZone[4];
  char DaylightZone[4];
  char TransmitDir[100];
  char UnprotoPort[1];
  std::int16_t WordWrap;
  std::int16_t CmdsTranslate;
  std::int16_t RecvTranslate;
  std::int16_t XmitTranslate;
  std::int16_t XmitColor;
  std::int16_t HfWholeWords;
  std::int16_t XmitWindowLines;
  std::int16_t UtcOffset;
};
#pragma pack(pop)

static_assert(sizeof(Config) == kConfigSize);
static_assert(offsetof(Config, BufferDir) == 14);
static_assert(offsetof(Config, HomeDir) == 96);
static_assert(offsetof(Config, StationId) == 228);
static_assert(offsetof(Config, ReceiveDir) == 275);
static_assert(offsetof(Config, UnprotoPort) == 487);
static_assert(offsetof(Config, UtcOffset) == 502);

// A text field's contents with blanks trimmed on both sides.
std::string FieldText(const char* field, std::size_t width);
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}

// Stores text into a field: cut to the width, padded with blanks.
void SetFieldText(char* field, std::size_t width, std::string_view text);
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
  SetFieldText(field, N, text);
}

// The baud rate a stored CommSpeed stands for, and the value stored for a baud rate (0 when
// the rate cannot be stored).
long DecodeCommSpeed(std::int16_t stored);
std::int16_t EncodeCommSpeed(long baud);

// The record a new configuration starts from.
void SetConfigDefaults(Config& cfg);

// The record as it lies in the file, and back.
std::string ConfigBytes(const Config& cfg);
Config ConfigFromBytes(std::string_view bytes);  // bytes.size() must be kConfigSize

}  // namespace vh
