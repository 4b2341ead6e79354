#include "host/commands/term_menu.h"

#include <algorithm>
#include <string>

#include "config/config_limits.h"
#include "host/commands/menu_support.h"
#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "host/screen/screen_layout.h"
#include "platform/screen/speaker.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

constexpr int kMenuTerm = 6;
constexpr int kItemConnectAlarm = 1, kItemWordWrap = 2, kItemRecvBell = 3, kItemMonBell = 4;
constexpr int kItemBellSound = 5, kItemScrollback = 7;
constexpr int kItemXmitTranslate = 8, kItemRecvTranslate = 9, kItemCmdsTranslate = 10;
constexpr int kItemWholeWords = 11, kItemSerial = 12, kItemDaylight = 13;
constexpr std::int16_t kRecvBellBit = 1, kMonBellBit = 2;
constexpr std::int16_t kDaylightOn = -1;
constexpr const char* kScrollbackRedo = "REDO: Scrollback size must be between 25 and 5000";

// The bells share one word: each item flips its own bit.
void FlipBell(Host& host, int item, std::int16_t bit) {
  const std::int16_t flags = host.config.BellFlags;
  const std::int16_t on =
      FlipToggle(host, kMenuTerm, item, static_cast<std::int16_t>(flags & bit), bit);
  host.config.BellFlags = static_cast<std::int16_t>((flags & ~bit) | on);
}

}  // namespace

void ChooseBellSound(Host& host) {
  ChoiceBoxSpec box;
  box.title = "Bell Sound";
  box.text = "Select the type of bell sound you want when a Control-G is received.";
  box.items = {"PC Style Beep", "Short Beep/Boop", "Silent (No Bell)"};
  box.width = 40;
  box.current = std::clamp<int>(host.config.BellSound, kBellBeep, kBellSilent);
  box.escapeLeaves = true;
  HoldTnc(host);
  const int choice = ChoiceBox(host.platform, box);
  ReleaseTnc(host);
  if (choice == 0) return;
  host.config.BellSound = static_cast<std::int16_t>(choice);
  SetBellMode(host.screen.windows, choice);
  host.configChanged = true;
}

void SizeScrollback(Host& host) {
  Config& cfg = host.config;
  InputBoxSpec box;
  box.title = "Scrollback Size";
  box.prompt = "Enter # lines: ";
  box.preset = std::to_string(cfg.ScrollbackLines);
  box.width = box.maxLength = 5;
  int lines = 0;
  for (;;) {
    const InputResult r = HeldInputBox(host, box);
    if (r.cancelled) return;
    const std::optional<int> n = TypedNumber(r.text);
    if (n && *n >= kMinScrollbackLines && *n <= kMaxScrollbackLines) {
      lines = *n;
      break;
    }
    HeldMessageBox(host, kScrollbackRedo, {"OK", "", ""});
  }
  if (!RestartQuestion(host)) return;
  cfg.ScrollbackLines = static_cast<std::int16_t>(lines);
  EndForRestart(host);
}

void SetQsoSerial(Host& host) {
  InputBoxSpec box;
  box.title = "Serial #";
  box.prompt = "Enter QSO Serial Number";
  box.preset = host.qsoSerial;
  box.width = box.maxLength = 6;
  const InputResult r = HeldInputBox(host, box);
  if (!r.cancelled) host.qsoSerial = r.text;
}

void TermMenuCommand(Host& host, int item) {
  Config& cfg = host.config;
  switch (item) {
    case kItemConnectAlarm:
      cfg.ConnectAlarm = FlipToggle(host, kMenuTerm, item, cfg.ConnectAlarm);
      break;
    case kItemWordWrap:
      cfg.WordWrap = FlipToggle(host, kMenuTerm, item, cfg.WordWrap);
      RedoLayout(host);
      break;
    case kItemRecvBell:
      FlipBell(host, item, kRecvBellBit);
      break;
    case kItemMonBell:
      FlipBell(host, item, kMonBellBit);
      break;
    case kItemBellSound:
      ChooseBellSound(host);
      break;
    case kItemScrollback:
      SizeScrollback(host);
      break;
    case kItemXmitTranslate:
      cfg.XmitTranslate = FlipToggle(host, kMenuTerm, item, cfg.XmitTranslate);
      break;
    case kItemRecvTranslate:
      cfg.RecvTranslate = FlipToggle(host, kMenuTerm, item, cfg.RecvTranslate);
      break;
    case kItemCmdsTranslate:
      cfg.CmdsTranslate = FlipToggle(host, kMenuTerm, item, cfg.CmdsTranslate);
      break;
    case kItemWholeWords:
      cfg.HfWholeWords = FlipToggle(host, kMenuTerm, item, cfg.HfWholeWords);
      RedrawStatus(host);
      break;
    case kItemSerial:
      SetQsoSerial(host);
      break;
    case kItemDaylight:
      // The clocks' zone suffix follows at once.
      cfg.DaylightSaving = FlipToggle(host, kMenuTerm, item, cfg.DaylightSaving, kDaylightOn);
      DrawClocks(host);
      break;
    default:
      break;
  }
}

}  // namespace vh
