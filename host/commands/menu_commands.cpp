#include "host/commands/menu_commands.h"

#include "host/commands/capture.h"
#include "host/commands/config_menu.h"
#include "host/commands/connect.h"
#include "host/commands/help_box.h"
#include "host/commands/hf_menu.h"
#include "host/commands/scrollback_commands.h"
#include "host/commands/settings.h"
#include "host/commands/term_menu.h"
#include "host/commands/window_menu.h"
#include "host/core/host.h"
#include "host/files/binary_sender.h"
#include "host/files/file_editing.h"
#include "host/files/text_upload.h"
#include "host/history/history_search.h"
#include "host/history/watch_words.h"
#include "host/link/tnc_hold.h"
#include "host/yapp/yapp_transfer.h"
#include "platform/sys/memory.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu_bar.h"

namespace vh {

namespace {

constexpr int kMenuPort1 = 1, kMenuPort2 = 2, kMenuDisconnect = 3;
constexpr int kItemConnect = 1, kItemQuickConnect = 2, kItemDisconnect = 1;
constexpr int kMenuConfig = 4, kItemSave = 1;
constexpr int kMenuFile = 5;
constexpr int kMenuTerm = 6, kItemPrintChannel = 6;
constexpr int kMenuExit = 9, kItemExit = 1, kItemVersion = 2;

}  // namespace

std::string AboutText(long long freeMemory, int firmware) {
  return "Varnhold|Memory=" + std::to_string(freeMemory) + " TNC=" + std::to_string(firmware);
}

namespace {

long long FreeMemoryBytes(Host& host) {
  const long long free = host.platform.memory != nullptr ? host.platform.memory->FreeBytes() : 0;
  return free > 0 ? free : 0;
}

// Menu 5, "File", and the printing toggle of menu 6; false for the items that come later.
bool FileMenuCommand(Host& host, const MenuChoice& choice) {
  if (choice.menu == kMenuTerm && choice.item == kItemPrintChannel) {
    TogglePrinting(host);
    return true;
  }
  if (choice.menu != kMenuFile) return false;
  bool cancelled = false;
  switch (choice.item) {
    case 1:
      EditBuffer(host);
      return true;
    case 2:
      EditFile(host, "", "", cancelled);
      return true;
    case 3:
      DeleteFile(host);
      return true;
    case 5:
      SaveScrollback(host);
      return true;
    case 6:
      PrintScrollback(host);
      return true;
    case 8:
      ToggleCapture(host);
      return true;
    case 12:
      XmitYappFile(host);
      return true;
    case 13:
      SearchHistoryCommand(host);
      return true;
    case 14:
      EditWatchWordsCommand(host);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool RunMenu(Host& host, const MenuChoice& choice) {
  HoldTnc(host);
  bool exitChosen = false;
  if (choice.menu == kMenuExit && choice.item == kItemExit) {
    host.exitRequest = true;
    exitChosen = true;
  } else if (choice.menu == kMenuExit && choice.item == kItemVersion) {
    MessageBox(host.platform, AboutText(FreeMemoryBytes(host), host.config.TncModel),
               {"OK", "", ""});
  } else if ((choice.menu == kMenuPort1 || choice.menu == kMenuPort2) &&
             choice.item == kItemConnect) {
    ConnectOnPort(host, choice.menu, "");
  } else if ((choice.menu == kMenuPort1 || choice.menu == kMenuPort2) &&
             choice.item == kItemQuickConnect) {
    QuickConnect(host, choice.menu);
  } else if (choice.menu == kMenuDisconnect && choice.item == kItemDisconnect) {
    // Also in HF keyboard mode: the menu item always means the shown packet Channel.
    DisconnectCurrent(host);
  } else if (choice.menu == kMenuConfig && choice.item == kItemSave) {
    SaveConfig(host);
  } else if (HfMenuCommand(host, choice)) {
    // Menu 2's HF mode items.
  } else if (choice.menu == kMenuFile && (choice.item == 9 || choice.item == 10)) {
    // "Set File Send Pacing" and "Xmit ASCII File (Sh-F5) ".
    if (choice.item == 9) {
      SetFileSendPacing(host);
    } else {
      UploadStep(host, "", 0);
    }
  } else if (choice.menu == kMenuFile && choice.item == 11) {
    XmitBinaryFile(host);
  } else if (!FileMenuCommand(host, choice)) {
    RunOtherMenuCommand(host, choice);
  }
  ReleaseTnc(host);
  // The restart commands set the exit request too: the program ends the way "Exit" ends it.
  return exitChosen || host.exitRequest;
}

// The configuration, terminal and windows menus and the help item.
void RunOtherMenuCommand(Host& host, const MenuChoice& choice) {
  constexpr int kConfigMenu = 4, kTermMenu = 6, kWindowsMenu = 7, kHelpMenu = 8, kHelpItem = 1;
  switch (choice.menu) {
    case kConfigMenu:
      ConfigMenuCommand(host, choice.item);
      break;
    case kTermMenu:
      TermMenuCommand(host, choice.item);
      break;
    case kWindowsMenu:
      WindowMenuCommand(host, choice.item);
      break;
    case kHelpMenu:
      if (choice.item == kHelpItem) ShowKeyHelp(host);
      break;
    default:
      break;
  }
}

}  // namespace vh
