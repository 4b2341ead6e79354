#include "host/link/detect_tnc.h"

#include <array>
#include <string>

#include "host/commands/settings.h"
#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/link_trace.h"
#include "host/link/serial_port.h"
#include "host/link/tnc_hold.h"
#include "host/link/trace_file.h"
#include "platform/input/keys.h"
#include "platform/screen/screen.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/widgets.h"
#include "platform/ui/window.h"

namespace vh {

namespace {

constexpr const char* kTalkingText =
    "The TNC is sending characters to the port on its own. Is it in "
    "AUTOBAUD mode or is it MONITORING packets? If you just turned it on "
    "then it may be in AUTOBAUD mode. If you used another terminal program "
    "to turn on monitoring then it may be MONITORING packets. Use TAB to select one below:";
constexpr const char* kTooLongText =
    "This is taking too long...  | Please refer to the trouble shooting section of the manual.";
constexpr const char* kSettingUpText = "     Setting TNC for HOST mode operation:  Please wait... ";
constexpr const char* kFailureText =
    "Computer/TNC Interface Failure: | |"
    "   Varnhold could not establish communications. | |    The TNC must be on the configured "
    "port, at the configured baud rate or in Autobaud mode. | | "
    "   Make sure port and speed were set correctly in RIGPREP | | "
    "   If you don't know the speed and you have not set ABAUD, activate AUTOBAUD mode by "
    "turning the TNC OFF then ON, then select RETRY below. |  ";
constexpr const char* kNoLinkText =
    "There is no link to the TNC. You may only change configuration "
    "or edit files/buffers during this session.";
constexpr const char* kOldFirmwareText =
    "  This program requires a later version of firmware. |  Please contact Corvalen to order "
    "your upgrade.  ";

enum class Attempt { kLinked, kNoLink, kRetry };

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool Contains(const std::string& text, std::string_view word) {
  return text.find(word) != std::string::npos;
}

int Port(const Host& host) {
  return host.config.CommPort;
}

// Up to 255 bytes, upper-cased, shown in the debug trace; the trace file gets them as read.
std::string ReadAnswer(Host& host) {
  const std::string read = SerialRead(host, Port(host), 255);
  if (host.traceFile.out && !read.empty()) TraceFileReceived(host, read);
  std::string text = Upper(read);
  if (host.trace.on) TraceReceived(host, text);
  return text;
}

// The command channel's answer among the bytes read: its first "C" frame for port 1, stream
// "0", from the opening FEND to the closing one. Monitored packets or another stream's answer
// can come in the same read and must not be taken for it (the version is read by position). The
// whole text when it holds no such frame, as a TNC that is not framing yet answers.
std::string CommandChannelAnswer(const std::string& text) {
  const std::string header{kFend, 'C', '1', '0'};
  const std::size_t start = text.find(header);
  if (start == std::string::npos) return text;
  const std::size_t end = text.find(kFend, start + header.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

std::string ReadBlock(Host& host) {
  std::array<char, 1024> block{};
  const int n = SerialReadBlock(host, Port(host), block);
  std::string text(block.data(), static_cast<std::size_t>(n > 0 ? n : 0));
  if (host.traceFile.out && !text.empty()) TraceFileReceived(host, text);
  return text;
}

void SendText(Host& host, std::string_view text) {
  SendFrame(host, text);
}

void Command(Host& host, std::string_view text) {
  SendTncCommand(host, 1, text);
}

bool EscapePressed(Host& host) {
  while (std::optional<InputEvent> e = host.platform.input->Read()) {
    if (e->kind == InputKind::kKey && e->key == kKeyEscape) return true;
  }
  return false;
}

// Step 6: waits up to 40 seconds for the TNC's "PRESS (*) TO SET BAUD RATE".
bool FindAutobaudPrompt(Host& host, UiWindow& window) {
  SerialFlushReceive(host, Port(host));
  PrintInUiWindow(host.platform, window, 2, "Looking for 'PRESS (*) TO SET BAUD RATE' message:", 0);
  Clock& clock = *host.platform.clock;
  const std::int64_t start = clock.Micros();
  std::string collected;
  while (SecondsSince(clock, start) < kAutobaudSeconds) {
    if (SerialReceiveCount(host, Port(host)) > 0) {
      collected += Upper(ReadBlock(host));
      if (host.trace.on) TraceReceived(host, collected);
      if (Contains(collected, "BAUD")) return true;
      if (collected.size() > 79) collected.clear();
    }
    if (EscapePressed(host)) return false;
    WaitForEvent(host.platform, 1, kWakeKey | kWakeSerialReadable);
  }
  return false;
}

// Steps 3 to 10: the TNC talks on its own. Returns false when detection ends with no link.
bool HandleTalkingTnc(Host& host) {
  const int choice = HeldMessageBox(host, kTalkingText, {"Autobaud", "Monitoring", "Quit"});
  if (choice == 2) {
    SendText(host, "M OFF\r");
  } else if (choice == 1) {
    UiWindow window;
    window.top = 8;
    window.left = 10;
    window.bottom = 14;
    window.right = 70;
    window.title = " Synchronizing ";
    OpenWindow(host.platform, window);
    PrintInUiWindow(host.platform, window, 1,
                    "Please wait at least 45 seconds, this may take a while...", 0);
    if (!FindAutobaudPrompt(host, window)) {
      CloseWindow(host.platform, window);
      HeldMessageBox(host, kTooLongText);
      return false;
    }
    SendText(host, "*");
    PrintInUiWindow(host.platform, window, 3, "Found it.", 0);
    WaitTicks(host.platform, 4);
    PrintInUiWindow(host.platform, window, 4, "Sending '*' to synchronize.", 0);
    WaitTicks(host.platform, 9);
    CloseWindow(host.platform, window);
  } else {
    return false;
  }
  WaitTicks(host.platform, 18);
  std::string text = Upper(ReadBlock(host));
  if (Contains(text, "YOUR CALL")) {
    do {
      const InputResult call =
          InputBox(host.platform, InputBoxSpec{"", "", "Enter your primary callsign", "", 12, 12});
      // Esc is no callsign: leave the question to the host-mode attempt, which can fail
      // into its own dialog.
      if (call.cancelled) break;
      SendText(host, call.text + "\r");
      WaitTicks(host.platform, 18);
      text = Upper(ReadBlock(host));
    } while (Contains(text, "ENTER"));
  }
  return true;
}

// Step 18: offers to set an unset TNC clock; setting it is the default.
void OfferSetTime(Host& host) {
  UiWindow box;
  box.top = 8;
  box.left = 17;
  box.bottom = 14;
  box.right = 63;
  box.title = "Set Time?";
  OpenWindow(host.platform, box);
  const char* lines[] = {" ", "    Set TNC date/time from computer clock? ", " ",
                         "    Press N within 15 seconds if not,",
                         "    press Y or just wait to set it."};
  for (int i = 0; i < 5; ++i)
    PrintInUiWindow(host.platform, box, i + 1, lines[i], 0);
  Clock& clock = *host.platform.clock;
  const std::int64_t start = clock.Micros();
  bool no = false;
  for (;;) {
    const double left = kSetTimeSeconds - SecondsSince(clock, start);
    if (left <= 0) break;
    const std::int64_t deadline =
        clock.Ticks() + MicrosToTicks(static_cast<std::int64_t>(left * 1e6)) + 1;
    const std::optional<InputEvent> e = ReadInputEventUntil(host.platform, deadline);
    if (!e) continue;
    if (e->kind != InputKind::kKey) continue;
    no = e->key == 'N' || e->key == 'n';
    break;
  }
  CloseWindow(host.platform, box);
  if (!no) SendDateTime(host);
}

Attempt Attempt1(Host& host) {
  Platform& platform = host.platform;
  const int port = Port(host);
  if (platform.screen != nullptr) platform.screen->cursor = ScreenCursor{12, 1, false};
  SerialSendBreak(host, port);
  SerialFlushReceive(host, port);
  WaitTicks(platform, 36);
  if (SerialReceiveCount(host, port) > 0 && !HandleTalkingTnc(host)) return Attempt::kNoLink;

  WaitBox wait = OpenWaitBox(platform, kSettingUpText);
  SerialFlushReceive(host, port);
  SendText(host, "\x03\r");
  WaitTicks(platform, 6);
  SendText(host, "INT HOST\r");
  WaitTicks(platform, 16);
  bool accepted = Contains(ReadAnswer(host), " WAS ");
  if (!accepted) {
    // Perhaps it is in host mode already: an empty frame, then the command framed.
    SendText(host, std::string{kFend, kFend});
    Command(host, "INT HOST");
    WaitTicks(platform, 18);
    accepted = Contains(CommandChannelAnswer(ReadAnswer(host)), " WAS ");
  }
  if (!accepted) {
    const int choice = HeldMessageBox(host, kFailureText, {"Retry", "Continue", "Quit"});
    CloseWaitBox(platform, wait);
    if (choice == 1) return Attempt::kRetry;
    if (choice == 2) {
      HeldMessageBox(host, kNoLinkText);
      return Attempt::kLinked;
    }
    return Attempt::kNoLink;
  }

  // Host mode takes effect at the reset; from here on everything is framed.
  SendText(host, "RESET\r");
  WaitTicks(platform, 36);
  SerialFlushReceive(host, port);
  SendText(host, std::string{kFend, kFend});
  WaitTicks(platform, 3);
  SerialFlushReceive(host, port);

  Command(host, "DAYTIME");
  WaitTicks(platform, 18);
  if (Contains(CommandChannelAnswer(ReadAnswer(host)), "DAYTIME  00/")) OfferSetTime(host);

  WaitTicks(platform, 3);
  for (const char* command : {"MONITOR ON", "DBLDISC OFF", "RING OFF"}) {
    Command(host, command);
    WaitTicks(platform, 3);
    ReadAnswer(host);
  }

  WaitTicks(platform, 9);
  SerialFlushReceive(host, port);
  Command(host, "VERSION");
  WaitTicks(platform, 18);
  const std::string version = CommandChannelAnswer(ReadAnswer(host));
  if (Contains(version, "EH?")) {
    CloseWaitBox(platform, wait);
    HeldMessageBox(host, kOldFirmwareText);
    return Attempt::kNoLink;
  }
  host.config.TncModel = static_cast<std::int16_t>(FirmwareVersion(version));
  if (host.config.TncModel != 0) {
    Command(host, "XMITECHO ON");
    WaitTicks(platform, 3);
    ReadAnswer(host);
  }
  Command(host, "PASS");
  WaitTicks(platform, 3);
  ReadAnswer(host);

  WaitTicks(platform, 6);
  SerialFlushReceive(host, port);
  CloseWaitBox(platform, wait);
  return Attempt::kLinked;
}

int DigitValue(char c) {
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

int FirmwareVersion(std::string_view answer) {
  if (answer.find("ZEV-") == std::string_view::npos) return 0;
  if (answer.size() < 20 || answer[16] != '-') return 50;
  return DigitValue(answer[17]) * 10 + DigitValue(answer[19]);
}

int DetectTnc(Host& host) {
  for (;;) {
    switch (Attempt1(host)) {
      case Attempt::kLinked:
        return 1;
      case Attempt::kNoLink:
        return 0;
      case Attempt::kRetry:
        break;
    }
  }
}

}  // namespace vh
