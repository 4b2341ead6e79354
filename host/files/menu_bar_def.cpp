#include "host/files/menu_bar_def.h"

#include <string>

#include "platform/ui/menu_bar.h"

namespace vh {

namespace {

// The 1-based position of the first `key` in the text (case counts: "k" in "Quick").
int FirstOf(std::string_view text, char key) {
  const std::size_t at = text.find(key);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void Item(MenuBar& bar, int menu, int item, int state, std::string_view text, char key) {
  DefineMenuEntry(bar, menu, item, state, text, FirstOf(text, key));
}

// |F| + 1: checked when the flag is on.
int Toggle(int flag) {
  return flag != 0 ? 2 : 1;
}
// |F|: enabled when the flag is on, disabled when off.
int EnabledIf(bool on) {
  return on ? 1 : 0;
}

}  // namespace

void BuildMenuBar(Platform& platform, MenuBar& bar, const Config& cfg, std::string_view version) {
  SetMenuColours(bar, MenuColours{0, 7, 15, 8, 7, 0, 15});
  const int two = EnabledIf(cfg.TwoPorts != 0);

  Item(bar, 1, 0, 1, "1", '1');
  DefineMenuEntry(bar, 1, 1, 1, "Connect on Port 1 (F1)", 17);
  Item(bar, 1, 2, 1, "Quick Connect Port 1", 'k');

  Item(bar, 2, 0, two, "2", '2');
  DefineMenuEntry(bar, 2, 1, two, "Connect on Port 2 (F2)", 17);
  Item(bar, 2, 2, two, "Quick Connect Port 2", 'k');
  if (cfg.AllModes != 0) {
    Item(bar, 2, 3, 1, "-", '-');
    Item(bar, 2, 4, 1, "RTTY", 'R');
    Item(bar, 2, 5, 1, "ASCII", 'A');
    Item(bar, 2, 6, 1, "CW", 'C');
    Item(bar, 2, 7, 1, "FEC", 'F');
    Item(bar, 2, 8, 1, "LAMTOR", 'L');
    Item(bar, 2, 9, 1, "AMTOR ARQ", 'Q');
    Item(bar, 2, 10, 1, "NAVTEX", 'N');
    Item(bar, 2, 11, EnabledIf(cfg.TncModel > 50), "PACTOR LISTEN", 'T');
    Item(bar, 2, 12, EnabledIf(cfg.TncModel > 50), "PACTOR STANDBY", 'S');
    Item(bar, 2, 13, EnabledIf(cfg.TncModel > 60), "ZMOD STANDBY", 'Z');
    Item(bar, 2, 14, EnabledIf(cfg.TncModel > 70), "TOR Standby", 'O');
    Item(bar, 2, 15, 1, "Return to PACKET", 'P');
  }

  Item(bar, 3, 0, 1, "Disc", 'D');
  Item(bar, 3, 1, 1, "Disconnect        (F3)", 'D');

  Item(bar, 4, 0, 1, "Config ", 'C');
  Item(bar, 4, 1, 1, "Save Configuration", 'S');
  Item(bar, 4, 2, 1, "Set Transmit Directory", 'T');
  Item(bar, 4, 3, 1, "Set Receive Directory", 'R');
  Item(bar, 4, 4, 1, "Set Buffer Directory", 'B');
  Item(bar, 4, 5, 1, "Set Logger Filename", 'g');
  Item(bar, 4, 6, 1, "Set Maxusers", 'x');
  Item(bar, 4, 7, 1, "Packet Length Port 1", 'L');
  Item(bar, 4, 8, two, "Packet Length Port 2", 'e');
  Item(bar, 4, 9, 1, "Packet Length Binary", 'n');
  // The key is the port count the item changes to.
  DefineMenuEntry(bar, 4, 10, 1, "Change to 1/2 Port TNC", cfg.TwoPorts != 0 ? 11 : 13);
  Item(bar, 4, 11, 1, "Set Callsign", 'C');
  Item(bar, 4, 12, 1, "DOS Shell", 'D');

  Item(bar, 5, 0, 1, "File", 'F');
  Item(bar, 5, 1, 1, "Edit Xmit Buffers", 'X');
  Item(bar, 5, 2, 1, "Edit File", 'F');
  Item(bar, 5, 3, 1, "Delete File", 'D');
  Item(bar, 5, 4, 1, "-", '-');
  Item(bar, 5, 5, 1, "Save Scrollback", 'v');
  Item(bar, 5, 6, 1, "Print Scrollback", 'P');
  Item(bar, 5, 7, 1, "-", '-');
  Item(bar, 5, 8, 1, "Capture to File (F5)", 'C');
  Item(bar, 5, 9, 1, "Set File Send Pacing", 'S');
  Item(bar, 5, 10, 1, "Xmit ASCII File (Sh-F5) ", 'A');
  Item(bar, 5, 11, 1, "Xmit BINARY File", 'B');
  Item(bar, 5, 12, 1, "Xmit YAPP File (Alt-F5)", 'Y');
  Item(bar, 5, 13, 1, "Search History (Alt-F2)", 'H');
  Item(bar, 5, 14, 1, "Edit Watch Words", 'W');

  Item(bar, 6, 0, 1, "Term ", 'T');
  Item(bar, 6, 1, Toggle(cfg.ConnectAlarm), "Connect Alarm", 'A');
  Item(bar, 6, 2, Toggle(cfg.WordWrap), "Word Wrap", 'W');
  Item(bar, 6, 3, Toggle(cfg.BellFlags & 1), "Recv Data Bell", 'B');
  Item(bar, 6, 4, Toggle(cfg.BellFlags & 2), "Mon Data Bell", 'M');
  Item(bar, 6, 5, 1, "Terminal Bell Sound", 'T');
  Item(bar, 6, 6, 1, "Print this channel (F6)", 'P');
  Item(bar, 6, 7, 1, "Size Scrollback", 'S');
  Item(bar, 6, 8, Toggle(cfg.XmitTranslate), "Xmit Translate", 'X');
  Item(bar, 6, 9, Toggle(cfg.RecvTranslate), "Recv Translate", 'R');
  Item(bar, 6, 10, Toggle(cfg.CmdsTranslate), "Cmds Translate", 'C');
  Item(bar, 6, 11, Toggle(cfg.HfWholeWords), "HF whole words", 'H');
  Item(bar, 6, 12, 1, "QSO Serial Number", 'Q');
  Item(bar, 6, 13, Toggle(cfg.DaylightSaving), "Daylight Savings Time", 'D');

  const int hf = EnabledIf(cfg.AllModes != 0);
  Item(bar, 7, 0, 1, "Windows ", 'W');
  Item(bar, 7, 1, 1, "Xmit Window Size", 'z');
  Item(bar, 7, 2, 1, "Xmit Color", 'X');
  Item(bar, 7, 3, 1, "Status Color", 'S');
  Item(bar, 7, 4, 1, "Receive Color", 'R');
  Item(bar, 7, 5, 1, "Editor Text Color", 'E');
  Item(bar, 7, 6, 1, "Mon. Window Size", 'M');
  Item(bar, 7, 7, 1, "Mon. Packet Color", 'C');
  Item(bar, 7, 8, hf, "HF Window Size", 'H');
  Item(bar, 7, 9, hf, "HF Window Color", 'F');
  Item(bar, 7, 10, hf, "Xmit Echo Color", 'o');
  Item(bar, 7, 11, Toggle(cfg.NewDataBar), "New-Data Bar", 'N');
  Item(bar, 7, 12, Toggle(cfg.LoggerWindow), "Logger Window", 'L');
  Item(bar, 7, 13, 1, "AGW Server", 'A');

  Item(bar, 8, 0, 1, "Help", 'H');
  Item(bar, 8, 1, 1, "Help", 'H');

  Item(bar, 9, 0, 1, "Exit", 'x');
  Item(bar, 9, 1, 1, "Exit", 'x');
  Item(bar, 9, 2, 1, "Version: " + std::string(version), 'V');

  LayOutMenuBar(platform, bar);
}

void ApplyConfiguredMenuColours(MenuBar& bar, const Config& cfg) {
  SetMenuColours(bar, MenuColours{cfg.MenuFore, cfg.MenuBack, cfg.MenuHighlight, cfg.MenuDisabled,
                                  cfg.CursorFore, cfg.CursorBack, cfg.CursorHighlight});
}

}  // namespace vh
