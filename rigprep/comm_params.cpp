#include "rigprep/comm_params.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/input/keys.h"
#include "platform/serial/serial_ports.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/widgets.h"
#include "platform/ui/window.h"
#include "rigprep/setup_dialogs.h"

namespace vh {

namespace {

struct Speed {
  const char* text;
  std::int16_t stored;
};
constexpr Speed kSpeeds[] = {
    {"19200", 19200}, {"9600", 9600},     {"4800", 4800},     {"2400", 2400},      {"1200", 1200},
    {"300", 300},     {"38400  *", -384}, {"57600  *", -576}, {"115200 *", -1152},
};
constexpr int kFirstVeryHighItem = 7;

struct PortDefaults {
  int address, irq;        // on an ordinary PC
  int ps2Address, ps2Irq;  // on a PS/2
};
constexpr PortDefaults kPorts[] = {
    {0x3F8, 4, 0x3F8, 4},
    {0x2F8, 3, 0x2F8, 3},
    {0x3E8, 4, 0x3220, 3},
    {0x2E8, 3, 0x3228, 3},
};

constexpr int kMaxAddressDigits = 4;
constexpr int kMaxAddress = 0x7FFF;

void AskSpeed(Platform& platform, Config& cfg) {
  std::vector<std::string> items;
  for (const Speed& s : kSpeeds)
    items.emplace_back(s.text);
  for (;;) {
    ChoiceBoxSpec list;
    list.title = "Comm Params";
    list.text =
        "Only two communication parameters are selectable in this program. You may select the "
        "speed and the port number. Use the arrow keys or mouse to select a speed, (4800 or "
        "greater is suggested) then press ENTER.";
    list.items = items;
    list.width = 40;
    list.current = SpeedItemFor(cfg.CommSpeed);
    const int item = ChoiceBox(platform, list);
    cfg.CommSpeed = kSpeeds[item - 1].stored;
    if (item < kFirstVeryHighItem) return;
    const int answer = ShowBox(
        platform, Box("* You have selected a VERY HIGH data rate for your serial link! A fast "
                      "computer and buffered UART are required. | |"
                      "See the manual for details! ",
                      4, 10, 9, 70, {"OK", "RE-SELECT", ""}));
    // OK and Escape keep the speed.
    if (answer != 2) return;
  }
}

// Reads one entry field of the address window: Enter finishes it, Escape does nothing.
std::string ReadField(Platform& platform, int row, int col, int length) {
  Form form;
  Control field = EditField(row, col, length, length, "");
  field.attr = kBlackOnWhite;
  field.focusAttr = kBlackOnWhite;
  form.controls.push_back(field);
  while (FormStep(platform, form).code != kStepEnter) {
  }
  platform.screen->cursor.visible = false;
  return Trim(form.controls[0].text);
}

// Waits for Y or N in either case, ignoring every other key; returns 'Y' or 'N'.
char ReadYesNo(Platform& platform) {
  for (;;) {
    const InputEvent e = ReadInputEvent(platform);
    if (e.kind != InputKind::kKey || e.key <= 0 || e.key > 255) continue;
    const char c = static_cast<char>(std::toupper(e.key));
    if (c == 'Y' || c == 'N') return c;
  }
}

// The address window: address and interrupt typed in, confirmed with Y or typed again after N.
// An address that cannot be read as one is asked for again.
void EditAddress(Platform& platform, Config& cfg) {
  CellGrid& grid = platform.screen->grid;
  const bool cursorShown = platform.screen->cursor.visible;
  for (;;) {
    UiWindow win;
    win.top = 8;
    win.left = 20;
    win.bottom = 12;
    win.right = 60;
    win.textAttr = kBlackOnWhite;
    win.frameAttr = kBlackOnWhite;
    OpenWindow(platform, win);
    PutText(grid, 9, 22, "Enter HEX value for port addr:", kBlackOnWhite);
    std::optional<int> address;
    while (!address)
      address = ParsePortAddress(ReadField(platform, 9, 52, 6));
    cfg.PortAddress = static_cast<std::int16_t>(*address);
    PutText(grid, 10, 22, "Enter value for IRQ number:", kBlackOnWhite);
    cfg.PortIrq = static_cast<std::int16_t>(LeadingNumber(ReadField(platform, 10, 52, 1)));
    PutText(grid, 11, 22, "Are the above correct? (Y or N)", kBlackOnWhite);
    const char answer = ReadYesNo(platform);
    CloseWindow(platform, win);
    if (answer == 'Y') break;
  }
  platform.screen->cursor.visible = cursorShown;
}

// The record holds a PS/2's address for its port: the PS/2 question was answered " Yes ".
bool StoredOnPs2(const Config& cfg) {
  const int port = cfg.CommPort;
  return port >= 3 && port <= 4 && cfg.PortAddress == kPorts[port - 1].ps2Address;
}

void AskPort(Platform& platform, Config& cfg) {
  // Read before the port table overwrites the address.
  const bool ps2 = StoredOnPs2(cfg);
  ChoiceBoxSpec list;
  list.title = "Comm Port";
  list.text = "Now select the serial port you want to use. The program supports ports 1 to 4.";
  list.items = {"Port 1", "Port 2", "Port 3", "Port 4"};
  list.width = 40;
  list.current = cfg.CommPort;
  const int port = ChoiceBox(platform, list);
  const PortDefaults& d = kPorts[port - 1];
  cfg.CommPort = static_cast<std::int16_t>(port);
  cfg.PortAddress = static_cast<std::int16_t>(d.address);
  cfg.PortIrq = static_cast<std::int16_t>(d.irq);

  // On Linux the port number is all host goes by: say which device that is. The box is sized
  // to its text.
  ShowBox(platform, Box(PortDeviceText(port), 6, 6, 7, 75, {"OK", "", ""}));

  if (port <= 2) return;
  MessageBoxSpec ps2Box = Box(" Is this an IBM PS2 (tm) type computer?", 8, 20, 10, 60,
                              {" No ", " Yes ", ""}, kPlaceCut);
  ps2Box.marked = ps2 ? 2 : 1;
  if (ShowBox(platform, ps2Box) == 2) {
    cfg.PortAddress = static_cast<std::int16_t>(d.ps2Address);
    cfg.PortIrq = static_cast<std::int16_t>(d.ps2Irq);
  }
  const int answer =
      ShowBox(platform,
              Box("Defaults for this configuration: |  Port Addr: " + HexAddress(cfg.PortAddress) +
                      "     IRQ:" + " " + std::to_string(cfg.PortIrq),
                  7, 25, 12, 56, {"OK", "Edit", ""}, kPlaceWrap));
  if (answer == 2) EditAddress(platform, cfg);
}

}  // namespace

int SpeedItemFor(std::int16_t commSpeed) {
  for (int i = 0; i < static_cast<int>(std::size(kSpeeds)); ++i) {
    if (kSpeeds[i].stored == commSpeed) return i + 1;
  }
  return 1;
}

std::optional<int> ParsePortAddress(std::string_view text) {
  if (text.empty() || text.size() > kMaxAddressDigits) return std::nullopt;
  int value = 0;
  for (char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : c >= 'a' && c <= 'f'                      ? c - 'a' + 10
                      : c >= 'A' && c <= 'F'                      ? c - 'A' + 10
                                                                  : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  if (value > kMaxAddress) return std::nullopt;
  return value;
}

std::string HexAddress(int address) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  unsigned value = static_cast<std::uint16_t>(address);
  std::string out;
  do {
    out.insert(out.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return out;
}

std::string PortDeviceText(int port) {
  const std::string n = std::to_string(port);
  const std::string var = "VARNHOLD_COM" + n;
  const char* set = std::getenv(var.c_str());
  const bool named = set != nullptr && *set != '\0';
  const std::string path = SerialPortPath(port);

  const bool network = IsNetPortName(path);
  std::string text =
      " On Linux, host opens port " + n + (network ? " as " : " as the device ") + path + " |";
  text += named ? " (named by " + var + ")." : " (" + var + " is not set).";
  text += " | ";
  struct stat st;
  std::string netError;
  if (network) {
    // A line reached over the network: only host connects, when it starts.
    text += ParseNetPortName(path, netError)
                ? path + " is a serial line over the network; it is not tried here."
                : netError + ".";
  } else if (stat(path.c_str(), &st) != 0) {
    text += path + " does not exist.";
  } else if (!SerialPathPresent(path)) {
    text += path + " exists, but the kernel found no serial port behind it.";
  } else {
    text += path + " exists.";
  }
  text += " | | For a USB serial adapter, set " + var + " before starting host: |     " + var +
          "=/dev/serial/by-id/... | (ls /dev/serial/by-id/ lists the adapters plugged in).";
  return text;
}

void AskCommParams(Platform& platform, Config& cfg) {
  AskSpeed(platform, cfg);
  AskPort(platform, cfg);
}

}  // namespace vh
