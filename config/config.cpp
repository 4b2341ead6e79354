#include "config/config.h"

#include <cstring>

namespace vh {

std::string FieldText(const char* field, std::size_t width) {
  std::size_t begin = 0, end = width;
  while (begin < end && field[begin] == ' ')
    ++begin;
  while (end > begin && field[end - 1] == ' ')
    --end;
  return std::string(field + begin, end - begin);
}

void SetFieldText(char* field, std::size_t width, std::string_view text) {
  std::size_t n = text.size() < width ? text.size() : width;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', width - n);
}

long DecodeCommSpeed(std::int16_t stored) {
  // Rates above what a signed 16-bit integer holds are stored in hundreds, negated.
  if (stored < 0) return -static_cast<long>(stored) * 100;
  return stored;
}

std::int16_t EncodeCommSpeed(long baud) {
  if (baud > 0 && baud <= 32767) return static_cast<std::int16_t>(baud);
  if (baud > 32767 && baud % 100 == 0 && baud / 100 <= 32768) {
    return static_cast<std::int16_t>(-(baud / 100));
  }
  return 0;
}

void SetConfigDefaults(Config& cfg) {
  std::memset(&cfg, 0, sizeof cfg);
  cfg.CommSpeed = 4800;
  cfg.BellFlags = 0;
  cfg.BellSound = 1;
  cfg.BinaryWait = 30;
  cfg.BinaryAutoAccept = 0;
  cfg.Bios8088Fix = 0;
  cfg.ScreenLines = 25;
  SetFieldText(cfg.BufferDir, "C:\\");
  cfg.TimeFlags = 0;
  SetFieldText(cfg.ConfigVersion, kConfigVersion);
  cfg.ConnectAlarm = 0;
  cfg.AsciiShift = 1;
  cfg.AsciiSpeed = 6;
  SetFieldText(cfg.CwSpeed, "0");
  cfg.RttyShift = 1;
  cfg.RttySpeed = 1;
  cfg.DaylightSaving = 0;
  cfg.TwoPorts = 1;  // the set-up questions settle it
  cfg.HfEchoColor = 113;
  cfg.EditorColor = 23;
  cfg.AllModes = 0;
  cfg.HfWindowColor = 23;
  cfg.HfWindowLines = 4;
  SetFieldText(cfg.HomeDir, "C:\\");
  cfg.TncModel = 0;
  SetFieldText(cfg.LoggerFile, "");
  cfg.LoggerWindow = 0;
  cfg.NewDataBar = 0;
  cfg.PrinterPort = 1;
  cfg.MaxUsers1 = 3;
  cfg.MaxUsers2 = 3;
  cfg.MenuFore = 0;
  cfg.MenuBack = 7;
  cfg.MenuHighlight = 15;
  cfg.MenuDisabled = 8;
  cfg.CursorFore = 7;
  cfg.CursorBack = 0;
  cfg.CursorHighlight = 15;
  cfg.MonitorColors = 16190;  // port 1: 62, port 2: 63
  cfg.MonitorWindowLines = 6;
  cfg.MessageDelay = 3;
  SetFieldText(cfg.StationId, "");
  cfg.PacingSeconds = 5;
  cfg.PacketLen1 = 79;
  cfg.PacketLen2 = 79;
  cfg.PacketLenBinary = 128;
  cfg.CommPort = 1;
  cfg.ReceiveColor = 30;
  SetFieldText(cfg.ReceiveDir, "");
  cfg.ScrollbackLines = 100;
  cfg.StatusColor = 7;
  SetFieldText(cfg.StandardZone, "");
  SetFieldText(cfg.DaylightZone, "");
  SetFieldText(cfg.TransmitDir, "");
  SetFieldText(cfg.UnprotoPort, "1");
  cfg.WordWrap = 0;
  cfg.CmdsTranslate = 0;
  cfg.RecvTranslate = 0;
  cfg.XmitTranslate = 0;
  cfg.XmitColor = 112;
  cfg.HfWholeWords = 1;
  cfg.XmitWindowLines = 2;
  // PortAddress, PortIrq and UtcOffset stay 0 until the set-up questions answer them.
}

std::string ConfigBytes(const Config& cfg) {
  return std::string(reinterpret_cast<const char*>(&cfg), sizeof cfg);
}

Config ConfigFromBytes(std::string_view bytes) {
  Config cfg;
  std::memset(&cfg, 0, sizeof cfg);
  std::memcpy(&cfg, bytes.data(), bytes.size() < sizeof cfg ? bytes.size() : sizeof cfg);
  return cfg;
}

}  // namespace vh
