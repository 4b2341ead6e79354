#include "host/screen/screen_layout.h"

#include <cstdint>
#include <string>

#include "config/config_limits.h"
#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "host/screen/clock_text.h"
#include "host/screen/status_lines.h"
#include "platform/platform.h"
#include "platform/screen/screen.h"
#include "platform/screen/speaker.h"

namespace vh {

namespace {

constexpr const char* kBadScreenHeightText = "Bad Screen Height. Resetting to 25 lines.";
constexpr int kFallbackRows = 25;
constexpr int kFallbackTransmitLines = 2;
constexpr int kFallbackMonitorLines = 8;
constexpr int kTransmitCursorRow = 25;  // clamped into the transmit window
constexpr int kLocalClockCol = 61;
constexpr int kUtcClockCol = 73;

std::uint8_t Colour(std::int16_t configured) {
  return static_cast<std::uint8_t>(configured & 0xFF);
}

// The layout cannot work without its windows: a failing call ends the program.
void Check(int status, int window, const char* what) {
  if (status == kWindowOk) return;
  throw ProgramExit{255, "Screen window " + std::to_string(window) + " could not be " + what +
                             " (error " + std::to_string(status) + ")."};
}

void SetUpWindow(Host& host, int n, int top, int bottom, std::uint8_t attr) {
  Platform& platform = host.platform;
  TextWindows& windows = host.screen.windows;
  Check(DefineWindow(platform, windows, n, top, 1, bottom, kScreenCols), n, "defined");
  Check(SetWindowColour(windows, n, attr), n, "coloured");
  Check(ClearWindow(platform, windows, n), n, "cleared");
}

// A clock text up to and including the two digits after its colon.
std::string HourMinute(const std::string& text) {
  const std::size_t colon = text.find(':');
  return colon == std::string::npos ? text : text.substr(0, colon + 3);
}

}  // namespace

ScreenLayout ComputeLayout(const Config& cfg, int rows) {
  // The window heights are fitted to the rows actually set, not to the configured count.
  Config sized = cfg;
  sized.ScreenLines = static_cast<std::int16_t>(rows);
  const WindowLines lines = UsableWindowLines(sized);
  const bool activity = cfg.NewDataBar != 0;

  ScreenLayout l;
  l.rows = UsableScreenLines(sized);
  l.transmitTop = l.rows - lines.transmit + 1;
  l.statusLine1 = l.rows - lines.transmit - 1;
  l.statusLine2 = l.statusLine1 + 1;
  l.activityRow = activity ? l.statusLine1 - 1 : 0;
  if (lines.monitor > 0) {
    l.monitorTop = 2;
    l.monitorBottom = lines.monitor + 1;
  }
  l.receiveTop = lines.monitor + 2;
  if (lines.hf > 0) {
    l.hfTop = l.statusLine1 - lines.hf - 1;
    l.hfBottom = activity ? l.statusLine1 - 2 : l.statusLine1 - 1;
    l.echoRow = l.hfTop - 1;
    l.receiveBottom = l.hfTop - 2;
  } else {
    l.receiveBottom = activity ? l.statusLine1 - 2 : l.statusLine1 - 1;
  }
  return l;
}

void SetUpScreen(Host& host) {
  Platform& platform = host.platform;
  Config& cfg = host.config;

  // The terminal draws its own mouse pointer and keeps it on the screen: nothing to hide,
  // show or limit here.
  int rows = UsableScreenLines(cfg);
  if (!SetScreenRows(*platform.screen, rows)) {
    HeldMessageBox(host, kBadScreenHeightText, {});
    cfg.ScreenLines = kFallbackRows;
    cfg.XmitWindowLines = kFallbackTransmitLines;
    cfg.MonitorWindowLines = kFallbackMonitorLines;
    rows = kFallbackRows;
    if (!SetScreenRows(*platform.screen, rows))
      throw ProgramExit{255, "The screen cannot show 25 rows of 80 columns."};
  }

  ScreenState& screen = host.screen;
  screen.layout = ComputeLayout(cfg, rows);
  const ScreenLayout& l = screen.layout;
  // A window the new layout does not have must not keep printing over its old rows.
  for (int n = kTransmitWindow; n <= kHfWindow; ++n)
    screen.windows.w[n] = TextWindow{};

  SetUpWindow(host, kTransmitWindow, l.transmitTop, l.rows, Colour(cfg.XmitColor));
  Check(LocateInWindow(screen.windows, kTransmitWindow, kTransmitCursorRow, 1), kTransmitWindow,
        "placed");
  const std::string blanks(kScreenCols, ' ');
  PrintAt(platform, blanks, l.statusLine1, 1, Colour(cfg.StatusColor));
  PrintAt(platform, blanks, l.statusLine2, 1, Colour(cfg.StatusColor));

  host.ui.redrawStatus = RedrawStatus;
  RedrawStatus(host);

  if (l.monitorTop > 0)
    SetUpWindow(host, kMonitorWindow, l.monitorTop, l.monitorBottom, Colour(cfg.MonitorColors));
  if (l.hfTop > 0) SetUpWindow(host, kHfWindow, l.hfTop, l.hfBottom, Colour(cfg.HfWindowColor));
  SetUpWindow(host, kReceiveWindow, l.receiveTop, l.receiveBottom, Colour(cfg.ReceiveColor));
  Check(SetWordWrap(screen.windows, kReceiveWindow, cfg.WordWrap != 0), kReceiveWindow,
        "set to word wrap");

  int bell = cfg.BellSound;
  if (bell < kBellBeep || bell > kBellSilent) bell = kBellBeep;
  SetBellMode(screen.windows, bell);
  if (l.echoRow > 0) PrintAt(platform, blanks, l.echoRow, 1, Colour(cfg.HfEchoColor));
  DrawMenuBar(platform, host.menuBar);
}

void DrawClocksAt(Host& host, const PcDateTime& pc) {
  if (host.platform.screen == nullptr) return;
  const Config& cfg = host.config;
  const MenuColours& k = host.menuBar.colours;
  // The clocks sit on the menu bar in its own colours.
  const auto attr = static_cast<std::uint8_t>(((k.background & 7) << 4) | (k.text & 15));
  ClockTexts& c = host.screen.clocks;
  const std::string zones = std::string(cfg.StandardZone, 4) + std::string(cfg.DaylightZone, 4);
  if (c.hour != pc.hour || c.minute != pc.minute || c.timeFlags != cfg.TimeFlags ||
      c.daylightSaving != cfg.DaylightSaving || c.utcOffset != cfg.UtcOffset || c.zones != zones) {
    c = ClockTexts{pc.hour,
                   pc.minute,
                   cfg.TimeFlags,
                   cfg.DaylightSaving,
                   cfg.UtcOffset,
                   zones,
                   HourMinute(LocalTime(cfg, pc)) + " " + TimeZoneSuffix(cfg),
                   HourMinute(UtcTime(cfg, pc)) + " Z"};
  }
  PrintAt(host.platform, c.local, 1, kLocalClockCol, attr);
  PrintAt(host.platform, c.utc, 1, kUtcClockCol, attr);
}

void DrawClocks(Host& host) {
  if (host.platform.clock == nullptr) return;
  DrawClocksAt(host, PcClockNow(*host.platform.clock, host.config));
}

void DrawEchoLine(Host& host) {
  const int row = host.screen.layout.echoRow;
  if (row <= 0 || host.platform.screen == nullptr) return;
  std::string text = host.link.echoLine;
  text.resize(kScreenCols, ' ');
  PrintAt(host.platform, text, row, 1, Colour(host.config.HfEchoColor));
}

}  // namespace vh
