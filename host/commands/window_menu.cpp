#include "host/commands/window_menu.h"

#include <cstdint>

#include "config/config_limits.h"
#include "host/agw/agw_window.h"
#include "host/channels/channel_tables.h"
#include "host/commands/menu_support.h"
#include "host/commands/pick_colour.h"
#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "host/screen/screen_layout.h"
#include "platform/screen/screen.h"

namespace vh {

namespace {

constexpr int kMenuWindows = 7;
constexpr int kItemXmitColor = 2, kItemStatusColor = 3, kItemReceiveColor = 4;
constexpr int kItemEditorColor = 5, kItemMonColor = 7, kItemHfColor = 9, kItemEchoColor = 10;
constexpr int kItemNewDataBar = 11, kItemLoggerWindow = 12, kItemAgwServer = 13;
constexpr int kRetryButton = 1;
constexpr int kPort2DefaultColour = 7;  // a port-2 colour of 0 is offered as light grey

std::uint8_t Attr(int value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

std::int16_t Picked(Host& host, const char* title, std::int16_t colour) {
  return static_cast<std::int16_t>(PickColour(host, title, colour));
}

}  // namespace

std::optional<std::string> WindowSizeRefusal(const Config& cfg, int item, int n) {
  const int screen = UsableScreenLines(cfg);
  const int xmit = cfg.XmitWindowLines, mon = cfg.MonitorWindowLines, hf = cfg.HfWindowLines;
  const bool hfWindow = cfg.AllModes != 0;
  if (item == kItemXmitWindowSize) {
    const int limit = screen - mon - 6 - (hfWindow ? hf : 0);
    if (n > 1 && n < limit) return std::nullopt;
    return "Invalid size, must be > 1 and less than " + SignedNumber(limit);
  }
  if (item == kItemMonWindowSize) {
    const int limit = hfWindow ? screen - xmit - hf - 7 : screen - xmit - 6;
    // 0 takes the monitor window away; one line would be no window at all.
    if (n >= 0 && n < limit && n != 1) return std::nullopt;
    return "Illegal value. Can't be 1 or exceed " + std::to_string(limit - 1);
  }
  const int limit = screen - xmit - mon - 6;
  if (n > 1 && n < limit) return std::nullopt;
  return "Illegal value. Must be > 1 and < " + std::to_string(limit);
}

void SetWindowSize(Host& host, int item) {
  Config& cfg = host.config;
  InputBoxSpec box;
  box.prompt = "Enter # lines: ";
  box.width = box.maxLength = 2;
  int current = cfg.XmitWindowLines;
  box.title = "Xmit Window";
  if (item == kItemMonWindowSize) {
    current = cfg.MonitorWindowLines;
    box.title = "Mon. Window";
  } else if (item == kItemHfWindowSize) {
    current = cfg.HfWindowLines;
    box.title = "HF Window";
  }
  box.preset = std::to_string(current);
  int lines = 0;
  for (;;) {
    const InputResult r = HeldInputBox(host, box);
    if (r.cancelled || r.text.empty()) return;
    const std::optional<int> n = TypedNumber(r.text);
    // Text that is no number is refused like a number out of range.
    const std::optional<std::string> refusal =
        n ? WindowSizeRefusal(cfg, item, *n) : WindowSizeRefusal(cfg, item, -1);
    if (!refusal) {
      lines = *n;
      break;
    }
    if (HeldMessageBox(host, *refusal, {"Retry", "Quit", ""}) != kRetryButton) return;
  }
  const auto value = static_cast<std::int16_t>(lines);
  if (item == kItemMonWindowSize) {
    cfg.MonitorWindowLines = value;
  } else if (item == kItemHfWindowSize) {
    cfg.HfWindowLines = value;
  } else {
    cfg.XmitWindowLines = value;
  }
  host.configChanged = true;
  RedoLayout(host);
}

void PickMonitorColours(Host& host) {
  Config& cfg = host.config;
  const int low = PickColour(host, "Monitor Color for Port 1", cfg.MonitorColors & 0xFF);
  int value = low;
  if (host.channels.twoPorts) {
    int high = (cfg.MonitorColors >> 8) & 0xFF;
    if (high == 0) high = kPort2DefaultColour;
    high = PickColour(host, "Monitor Color for Port 2", high);
    value = high * 256 + low;
  }
  cfg.MonitorColors = static_cast<std::int16_t>(value);
  TextWindows& windows = host.screen.windows;
  if (host.screen.layout.monitorTop > 0) {
    SetWindowColour(windows, kMonitorWindow, Attr(low));
    ClearWindow(host.platform, windows, kMonitorWindow);
  }
}

void WindowMenuCommand(Host& host, int item) {
  Config& cfg = host.config;
  const ScreenLayout& layout = host.screen.layout;
  switch (item) {
    case kItemXmitWindowSize:
    case kItemMonWindowSize:
    case kItemHfWindowSize:
      SetWindowSize(host, item);
      break;
    case kItemXmitColor:
      cfg.XmitColor = Picked(host, "Xmit Color", cfg.XmitColor);
      RedoLayout(host);
      break;
    case kItemStatusColor:
      cfg.StatusColor = Picked(host, "Status Lines", cfg.StatusColor);
      RedoLayout(host);
      break;
    case kItemReceiveColor:
      cfg.ReceiveColor = Picked(host, "Receive Color", cfg.ReceiveColor);
      RedoLayout(host);
      break;
    case kItemEditorColor:
      cfg.EditorColor = Picked(host, "Edit Color", cfg.EditorColor);
      RedoLayout(host);
      break;
    case kItemMonColor:
      PickMonitorColours(host);
      break;
    case kItemHfColor:
      cfg.HfWindowColor = Picked(host, "HF modes Color", cfg.HfWindowColor);
      if (layout.hfTop > 0) {
        SetWindowColour(host.screen.windows, kHfWindow, Attr(cfg.HfWindowColor));
        ClearWindow(host.platform, host.screen.windows, kHfWindow);
      }
      break;
    case kItemEchoColor:
      cfg.HfEchoColor = Picked(host, "HF Echo Color", cfg.HfEchoColor);
      if (layout.echoRow > 0) {
        PrintAt(host.platform, std::string(kScreenCols, ' '), layout.echoRow, 1,
                Attr(cfg.HfEchoColor));
      }
      break;
    case kItemNewDataBar:
      cfg.NewDataBar = FlipToggle(host, kMenuWindows, item, cfg.NewDataBar);
      RedoLayout(host);
      break;
    case kItemLoggerWindow:
      cfg.LoggerWindow = FlipToggle(host, kMenuWindows, item, cfg.LoggerWindow);
      break;
    case kItemAgwServer:
      ShowAgwWindow(host);
      break;
    default:
      break;
  }
}

}  // namespace vh
