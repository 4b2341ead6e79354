#include "host/commands/menu_commands.h"

#include <fstream>
#include <sstream>

#include "host/commands/connect.h"
#include "host/commands/settings.h"
#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu_bar.h"

namespace vh {

namespace {

constexpr int kMenuPort1 = 1, kMenuPort2 = 2, kMenuDisconnect = 3;
constexpr int kItemConnect = 1, kItemQuickConnect = 2, kItemDisconnect = 1;
constexpr int kMenuConfig = 4, kItemSave = 1;
constexpr int kMenuExit = 9, kItemExit = 1, kItemVersion = 2;

}  // namespace

std::string AboutText(long long freeMemory, int firmware) {
  return "Varnhold|Memory=" + std::to_string(freeMemory) + " TNC=" + std::to_string(firmware);
}

long long FreeMemoryBytes() {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    std::istringstream fields(line.substr(13));
    long long kib = 0;
    fields >> kib;
    return kib * 1024;
  }
  return 0;
}

bool RunMenu(Host& host, const MenuChoice& choice) {
  HoldTnc(host);
  bool exitChosen = false;
  if (choice.menu == kMenuExit && choice.item == kItemExit) {
    host.exitRequest = true;
    exitChosen = true;
  } else if (choice.menu == kMenuExit && choice.item == kItemVersion) {
    MessageBox(host.platform, AboutText(FreeMemoryBytes(), host.config.TncModel), {"OK", "", ""});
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
  } else {
    RunOtherMenuCommand(host, choice);
  }
  ReleaseTnc(host);
  return exitChosen;
}

// The commands of the other items come with their own work; until then they do nothing.
void RunOtherMenuCommand(Host&, const MenuChoice&) {}

}  // namespace vh
