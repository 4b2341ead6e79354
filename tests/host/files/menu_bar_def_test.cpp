// The menu bar's content: every entry's text, state and access key, and the entries that
// follow the TNC set-up in the configuration.
#include "host/files/menu_bar_def.h"

#include <gtest/gtest.h>

#include "platform/ui/menu_bar.h"
#include "tests/support/ui_rig.h"

namespace vh::test {
namespace {

struct Built {
  UiRig ui;
  MenuBar bar;
  explicit Built(const Config& cfg) { BuildMenuBar(ui.platform, bar, cfg, kProgramVersion); }
  const MenuEntry& At(int menu, int item) const { return bar.entries[menu][item]; }
  char Key(int menu, int item) const {
    const MenuEntry& e = At(menu, item);
    return e.accessPos >= 1 ? e.text[static_cast<std::size_t>(e.accessPos - 1)] : 0;
  }
};

Config AllOn() {
  Config cfg;
  SetConfigDefaults(cfg);
  cfg.TwoPorts = 1;
  cfg.AllModes = 1;
  cfg.TncModel = 71;
  return cfg;
}

TEST(MenuBar, EveryEntryWithItsTextStateAndAccessKey) {
  struct Row {
    int menu, item;
    const char* text;
    int state;
    char key;
  };
  const std::vector<Row> rows = {
      {1, 0, "1", 1, '1'},
      {1, 1, "Connect on Port 1 (F1)", 1, '1'},
      {1, 2, "Quick Connect Port 1", 1, 'k'},
      {2, 0, "2", 1, '2'},
      {2, 1, "Connect on Port 2 (F2)", 1, '2'},
      {2, 2, "Quick Connect Port 2", 1, 'k'},
      {2, 3, "-", 1, '-'},
      {2, 4, "RTTY", 1, 'R'},
      {2, 5, "ASCII", 1, 'A'},
      {2, 6, "CW", 1, 'C'},
      {2, 7, "FEC", 1, 'F'},
      {2, 8, "LAMTOR", 1, 'L'},
      {2, 9, "AMTOR ARQ", 1, 'Q'},
      {2, 10, "NAVTEX", 1, 'N'},
      {2, 11, "PACTOR LISTEN", 1, 'T'},
      {2, 12, "PACTOR STANDBY", 1, 'S'},
      {2, 13, "ZMOD STANDBY", 1, 'Z'},
      {2, 14, "TOR Standby", 1, 'O'},
      {2, 15, "Return to PACKET", 1, 'P'},
      {3, 0, "Disc", 1, 'D'},
      {3, 1, "Disconnect        (F3)", 1, 'D'},
      {4, 0, "Config ", 1, 'C'},
      {4, 1, "Save Configuration", 1, 'S'},
      {4, 2, "Set Transmit Directory", 1, 'T'},
      {4, 3, "Set Receive Directory", 1, 'R'},
      {4, 4, "Set Buffer Directory", 1, 'B'},
      {4, 5, "Set Logger Filename", 1, 'g'},
      {4, 6, "Set Maxusers", 1, 'x'},
      {4, 7, "Packet Length Port 1", 1, 'L'},
      {4, 8, "Packet Length Port 2", 1, 'e'},
      {4, 9, "Packet Length Binary", 1, 'n'},
      {4, 10, "Change to 1/2 Port TNC", 1, '1'},
      {4, 11, "Set Callsign", 1, 'C'},
      {4, 12, "DOS Shell", 1, 'D'},
      {5, 0, "File", 1, 'F'},
      {5, 1, "Edit Xmit Buffers", 1, 'X'},
      {5, 2, "Edit File", 1, 'F'},
      {5, 3, "Delete File", 1, 'D'},
      {5, 4, "-", 1, '-'},
      {5, 5, "Save Scrollback", 1, 'v'},
      {5, 6, "Print Scrollback", 1, 'P'},
      {5, 7, "-", 1, '-'},
      {5, 8, "Capture to File (F5)", 1, 'C'},
      {5, 9, "Set File Send Pacing", 1, 'S'},
      {5, 10, "Xmit ASCII File (Sh-F5) ", 1, 'A'},
      {5, 11, "Xmit BINARY File", 1, 'B'},
      {5, 12, "Xmit YAPP File (Alt-F5)", 1, 'Y'},
      {6, 0, "Term ", 1, 'T'},
      {6, 1, "Connect Alarm", 1, 'A'},
      {6, 2, "Word Wrap", 1, 'W'},
      {6, 3, "Recv Data Bell", 1, 'B'},
      {6, 4, "Mon Data Bell", 1, 'M'},
      {6, 5, "Terminal Bell Sound", 1, 'T'},
      {6, 6, "Print this channel (F6)", 1, 'P'},
      {6, 7, "Size Scrollback", 1, 'S'},
      {6, 8, "Xmit Translate", 1, 'X'},
      {6, 9, "Recv Translate", 1, 'R'},
      {6, 10, "Cmds Translate", 1, 'C'},
      {6, 11, "HF whole words", 2, 'H'},
      {6, 12, "QSO Serial Number", 1, 'Q'},
      {6, 13, "Daylight Savings Time", 1, 'D'},
      {7, 0, "Windows ", 1, 'W'},
      {7, 1, "Xmit Window Size", 1, 'z'},
      {7, 2, "Xmit Color", 1, 'X'},
      {7, 3, "Status Color", 1, 'S'},
      {7, 4, "Receive Color", 1, 'R'},
      {7, 5, "Editor Text Color", 1, 'E'},
      {7, 6, "Mon. Window Size", 1, 'M'},
      {7, 7, "Mon. Packet Color", 1, 'C'},
      {7, 8, "HF Window Size", 1, 'H'},
      {7, 9, "HF Window Color", 1, 'F'},
      {7, 10, "Xmit Echo Color", 1, 'o'},
      {7, 11, "New-Data Bar", 1, 'N'},
      {7, 12, "Logger Window", 1, 'L'},
      {8, 0, "Help", 1, 'H'},
      {8, 1, "Help", 1, 'H'},
      {9, 0, "Exit", 1, 'x'},
      {9, 1, "Exit", 1, 'x'},
      {9, 2, "Version: 3.30", 1, 'V'},
  };
  Config cfg = AllOn();
  cfg.HfWholeWords = 1;
  Built b(cfg);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(b.At(r.menu, r.item).text, r.text);
    EXPECT_EQ(b.At(r.menu, r.item).state, r.state);
    EXPECT_EQ(b.Key(r.menu, r.item), r.key);
  }
  EXPECT_EQ(b.At(1, 1).accessPos, 17);
  EXPECT_EQ(b.At(4, 10).accessPos, 11);
}

TEST(MenuBar, OnePortTncDisablesPort2AndHighlightsThe2) {
  Config cfg = AllOn();
  cfg.TwoPorts = 0;
  Built b(cfg);
  for (auto [menu, item] : std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}, {4, 8}})
    EXPECT_EQ(b.At(menu, item).state, 0) << menu << "/" << item;
  EXPECT_EQ(b.At(4, 10).accessPos, 13);
  EXPECT_EQ(b.Key(4, 10), '2');
}

TEST(MenuBar, WithoutHfModesMenu2HasOnlyItsConnectItems) {
  Config cfg = AllOn();
  cfg.AllModes = 0;
  Built b(cfg);
  EXPECT_EQ(b.At(2, 3).state, -1);
  EXPECT_EQ(b.At(2, 15).state, -1);
  for (int item : {8, 9, 10})
    EXPECT_EQ(b.At(7, item).state, 0);
}

TEST(MenuBar, HfModesOfferedByFirmwareNumber) {
  struct Case {
    int model;
    int pactor, zmod, tor;
  };
  for (const Case& c :
       std::vector<Case>{{50, 0, 0, 0}, {51, 1, 0, 0}, {61, 1, 1, 0}, {71, 1, 1, 1}}) {
    SCOPED_TRACE(c.model);
    Config cfg = AllOn();
    cfg.TncModel = static_cast<std::int16_t>(c.model);
    Built b(cfg);
    EXPECT_EQ(b.At(2, 11).state, c.pactor);
    EXPECT_EQ(b.At(2, 12).state, c.pactor);
    EXPECT_EQ(b.At(2, 13).state, c.zmod);
    EXPECT_EQ(b.At(2, 14).state, c.tor);
  }
}

TEST(MenuBar, ToggleItemsStartCheckedFromTheirSettings) {
  Config cfg = AllOn();
  cfg.DaylightSaving = -1;
  cfg.BellFlags = 2;
  cfg.ConnectAlarm = 1;
  cfg.HfWholeWords = 0;
  Built b(cfg);
  EXPECT_EQ(b.At(6, 13).state, 2);
  EXPECT_EQ(b.At(6, 3).state, 1);
  EXPECT_EQ(b.At(6, 4).state, 2);
  EXPECT_EQ(b.At(6, 1).state, 2);
  EXPECT_EQ(b.At(6, 11).state, 1);
}

}  // namespace
}  // namespace vh::test
