// uidemo: the terminal platform by hand. Shows every dialog form from its menu bar, echoes
// each key as its code in decimal (Shift+F1 shows -84) and each mouse press with its cell,
// and draws the 16 colours, blink and a line of control bytes that must show as glyphs.
// Ctrl+Q or "Exit" in the menu ends it.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/input/curses_input.h"
#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/screen/curses_screen.h"
#include "platform/screen/speaker.h"
#include "platform/screen/terminal.h"
#include "platform/screen/text_windows.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu_bar.h"
#include "platform/version.h"

namespace vh {
namespace {

constexpr int kQuitKey = 17;  // Ctrl+Q
constexpr std::uint8_t kEchoAttr = 0x1E;
constexpr int kEchoRow = 12;
constexpr int kResultRow = 14;
constexpr int kHistoryWindow = 1;

constexpr const char* kUsage =
    "Usage: uidemo\n"
    "\n"
    "Tries the terminal by hand: shows every dialog form from its menu bar (Alt+B, Alt+S,\n"
    "Alt+X), each key and mouse press as the program's code, the 16 colours and the\n"
    "box-drawing characters. Needs a terminal of at least 80 columns by 25 rows; Ctrl+Q or\n"
    "Exit in the menu ends it.\n"
    "\n"
    "Options:\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

enum Menu { kBoxes = 1, kSounds = 2, kQuit = 3 };

MenuBar BuildBar(Platform& platform) {
  MenuBar bar;
  DefineMenuEntry(bar, kBoxes, 0, 1, "Boxes", 1);
  DefineMenuEntry(bar, kBoxes, 1, 1, "Message box", 1);
  DefineMenuEntry(bar, kBoxes, 2, 1, "Notice box", 1);
  DefineMenuEntry(bar, kBoxes, 3, 1, "Input box", 1);
  DefineMenuEntry(bar, kBoxes, 4, 1, "Choice box", 1);
  DefineMenuEntry(bar, kBoxes, 5, 1, "List box", 1);
  DefineMenuEntry(bar, kBoxes, 6, 1, "Wait box (2 s)", 1);
  DefineMenuEntry(bar, kBoxes, 7, 1, "-", 0);
  DefineMenuEntry(bar, kBoxes, 8, 0, "Disabled item", 1);
  DefineMenuEntry(bar, kBoxes, 9, 2, "Checked item", 2);
  DefineMenuEntry(bar, kSounds, 0, 1, "Sounds", 1);
  DefineMenuEntry(bar, kSounds, 1, 1, "Beep", 1);
  DefineMenuEntry(bar, kSounds, 2, 1, "Connect tone (6)", 1);
  DefineMenuEntry(bar, kSounds, 3, 1, "Reminder tone (9)", 1);
  DefineMenuEntry(bar, kQuit, 0, 1, "Exit", 2);
  DefineMenuEntry(bar, kQuit, 1, 1, "Exit", 2);
  LayOutMenuBar(platform, bar);
  return bar;
}

void DrawBackground(Platform& platform, const MenuBar& bar) {
  CellGrid& g = platform.screen->grid;
  ClearGrid(g, 0x07);
  DrawMenuBar(platform, bar);
  PrintAt(platform, "uidemo - keys show as their codes; Alt+B, Alt+S, Alt+X open the menus;", 3, 2,
          0x0F);
  PrintAt(platform, "F12 then a key adds Ctrl, F11 adds Shift; Ctrl+Q quits.", 4, 2, 0x0F);
  PrintAt(platform, "Colours:", 6, 2, 0x07);
  for (int c = 0; c < 16; ++c) {
    PrintAt(platform, "\xDB\xDB", 6, 12 + c * 3, static_cast<std::uint8_t>(c));
  }
  PrintAt(platform, "Blink", 7, 12, 0x8E);
  PrintAt(
      platform,
      "Box \xDA\xC4\xBF \xB3\xB1\xB3 \xC0\xC4\xD9  shades \xB0\xB1\xB2\xDB  \x04 \x18\x19\x1A\x1B",
      7, 20, 0x07);
  // Control bytes drawn as cells: they must appear as glyphs and never act on the terminal.
  PrintAt(platform,
          std::string("Bytes: \x1b[2J\x07\x1b]0;x\x07 \x9b"
                      "31m"),
          8, 2, 0x07);
  PrintAt(platform, "Key:", kEchoRow, 2, 0x07);
  PrintAt(platform, "Result:", kResultRow, 2, 0x07);
}

void Echo(Platform& platform, const std::string& text) {
  std::string shown = text;
  shown.resize(40, ' ');
  PrintAt(platform, shown, kEchoRow, 8, kEchoAttr);
}

void ShowResult(Platform& platform, const std::string& text) {
  std::string shown = text;
  shown.resize(70, ' ');
  PrintAt(platform, shown, kResultRow, 10, 0x0A);
}

void RunBox(Platform& platform, int item) {
  switch (item) {
    case 1: {
      MessageBoxSpec spec;
      spec.text = "     Is your computer set to UTC or Local time? ";
      spec.top = 8, spec.bottom = 10, spec.left = 15, spec.right = 65;
      spec.captions = {"UTC", "Local", "Cancel"};
      ShowResult(platform, "message box: " + std::to_string(MessageBox(platform, spec)));
      break;
    }
    case 2:
      NoticeBox(platform, " Notice: closes in 3 seconds or at a key ", 3);
      ShowResult(platform, "notice box closed");
      break;
    case 3: {
      const InputResult r = InputBox(
          platform, {"Callsign", "Enter your callsign for ID exchange, up to a max of 25 chars.",
                     "Your call, up to 25 chars total:   ", "N0CALL", 26, 25});
      ShowResult(platform, r.cancelled ? "input box: cancelled" : "input box: [" + r.text + "]");
      break;
    }
    case 4: {
      const int n = ChoiceBox(platform, {"Comm Port",
                                         "Now select the serial port you want to use. The "
                                         "program supports ports 1 to 4.",
                                         {"Port 1", "Port 2", "Port 3", "Port 4"},
                                         40,
                                         2});
      ShowResult(platform, "choice box: " + std::to_string(n));
      break;
    }
    case 5: {
      std::vector<std::string> items;
      for (int i = 1; i <= 30; ++i)
        items.push_back("Station " + std::to_string(i));
      ShowResult(platform, "list box: " + std::to_string(ListBox(
                                              platform, {"Quick Connect", items, 50, 1, 0})));
      break;
    }
    case 6: {
      WaitBox box = OpenWaitBox(platform, "     Setting up:  Please wait... ");
      WaitTicks(platform, 36);
      CloseWaitBox(platform, box);
      ShowResult(platform, "wait box closed");
      break;
    }
    default:
      break;
  }
}

int Run() {
  TerminalSession session;
  TerminalGuard guard(session);
  if (!OpenTerminal(session)) {
    std::fprintf(stderr, "uidemo: cannot use this terminal (TERM not set or unknown)\n");
    return 255;
  }
  CursesScreen screen(session);
  if (screen.DeviceCols() < kScreenCols || screen.DeviceRows() < 25) {
    RestoreTerminal(session);
    std::fprintf(stderr, "uidemo: the terminal must be at least 80 columns by 25 rows\n");
    return 255;
  }
  CursesInput input(session);
  TerminalSpeaker speaker(session);
  LinuxClock clock;
  Platform platform;
  platform.clock = &clock;
  platform.screen = &screen;
  platform.speaker = &speaker;
  AttachInput(platform, input);
  SetScreenRows(screen, 25);

  MenuBar bar = BuildBar(platform);
  DrawBackground(platform, bar);
  TextWindows windows;
  DefineWindow(platform, windows, kHistoryWindow, 17, 2, 24, 79);
  SetWindowColour(windows, kHistoryWindow, 0x17);
  ClearWindow(platform, windows, kHistoryWindow);
  LocateInWindow(windows, kHistoryWindow, 24, 2);

  for (;;) {
    const UiEvent e = PollUiEvent(platform, bar);
    if (e.kind == UiEvent::kNone) {
      WaitForEvent(platform, -1, kWakeKey);
      continue;
    }
    if (e.kind == UiEvent::kMenu) {
      if (e.choice.menu == kQuit) break;
      if (e.choice.menu == kBoxes) RunBox(platform, e.choice.item);
      if (e.choice.menu == kSounds) {
        if (e.choice.item == 1) speaker.Beep();
        if (e.choice.item == 2) PlayTone(platform, 6);
        if (e.choice.item == 3) PlayTone(platform, 9);
      }
      continue;
    }
    std::string text;
    if (e.input.kind == InputKind::kMouse) {
      text = std::string(e.input.button == kMouseLeft ? "left" : "right") + " at " +
             std::to_string(e.input.row) + "," + std::to_string(e.input.col);
    } else {
      text = std::to_string(e.input.key) + (e.input.shift ? " shift" : "");
    }
    Echo(platform, text);
    PrintInWindow(platform, windows, kHistoryWindow, text + "  ");
    if (e.input.kind == InputKind::kKey && e.input.key == kQuitKey) break;
  }
  return 0;
}

}  // namespace
}  // namespace vh

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--help") {
    std::fputs(vh::kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("uidemo %s\n", vh::kVersion);
    return 0;
  }
  if (!args.empty()) {
    std::fprintf(stderr, "uidemo: unexpected argument %s\nTry uidemo --help.\n", args[0].c_str());
    return 2;
  }
  // Without a terminal the screen would be written as escape sequences into a file or pipe.
  if (isatty(STDOUT_FILENO) == 0) {
    std::fputs("uidemo: needs a terminal\n", stderr);
    return 1;
  }
  try {
    return vh::Run();
  } catch (const vh::ProgramExit& e) {
    std::fprintf(stderr, "%s\n", e.text.c_str());
    return e.code;
  }
}
