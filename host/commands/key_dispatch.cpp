#include "host/commands/key_dispatch.h"

#include <charconv>

#include "host/channels/connections_list.h"
#include "host/channels/dispatch.h"
#include "host/channels/switch_channel.h"
#include "host/commands/capture.h"
#include "host/commands/connect.h"
#include "host/commands/help_box.h"
#include "host/commands/hf_keys.h"
#include "host/commands/hf_modes.h"
#include "host/commands/keyboard.h"
#include "host/commands/scrollback_commands.h"
#include "host/commands/send_refusal.h"
#include "host/commands/serial_number.h"
#include "host/commands/settings.h"
#include "host/core/host.h"
#include "host/files/binary_transfer.h"
#include "host/files/buffer_files.h"
#include "host/files/text_upload.h"
#include "host/history/history_search.h"
#include "host/link/frames.h"
#include "host/link/link_ui.h"
#include "host/link/tnc_hold.h"
#include "host/yapp/yapp_transfer.h"
#include "platform/input/keys.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

// The run's port count, not the record's: "Change to 1/2 Port TNC" changes only the record.
bool TwoPortTnc(const Host& host) {
  return host.channels.twoPorts;
}

// A Channel number typed by the operator: digits only, else -1.
int ChannelNumber(const std::string& text) {
  int n = -1;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  return ec == std::errc{} && ptr == end ? n : -1;
}

bool InHfKeyboardMode(const Host& host) {
  return host.transmit.hfKeyboard;
}

}  // namespace

void GotoChannel(Host& host) {
  InputBoxSpec box;
  box.title = "Goto";
  box.prompt = "Which Channel?:";
  box.width = 2;
  box.maxLength = 2;
  const InputResult r = HeldInputBox(host, box);
  if (r.cancelled) return;
  const int n = ChannelNumber(r.text);
  if (n >= 0 && n <= host.channels.connectionCount) SwitchChannel(host, n);
}

void ToggleUnprotoPort(Host& host) {
  const bool two = TwoPortTnc(host);
  const int current = host.link.currentChannel;
  if (current == 0) {
    // Port 2 of a one-port TNC would take no command, so the command port stays 1 there too.
    int& port = host.transmit.commandPort;
    port = port == 1 && two ? 2 : 1;
  } else {
    char& port = host.config.UnprotoPort[0];
    port = port == '1' && two ? '2' : '1';
    if (host.channels.channels[current].status != kChannelConnected && two) {
      SendFrame(host, std::string{kFend, 'C', port, '0', kFend});
    }
  }
  LinkRedrawStatus(host);
}

void ReplayLastLine(Host& host) {
  host.transmit.line = host.channels.channels[host.link.keyboardChannel].lastSentLine;
}

void FileTransferKey(Host& host) {
  const TransferState& t = host.transfers;
  const int current = host.link.currentChannel;
  const int keyboard = host.link.keyboardChannel;
  // A YAPP transfer is the keyboard Channel's own: it is always the one offered to cancel.
  const bool yapp = YappRuns(host, keyboard);
  const bool running =
      yapp || t.uploadChannel != -1 || t.sendingChannel == current || t.receivingChannel == current;
  if (!running) {
    UploadStep(host, "", 0);
    return;
  }
  if (!yapp && keyboard != t.uploadChannel && keyboard != t.sendingChannel &&
      keyboard != t.receivingChannel) {
    HeldNotice(host, "Already Sending A File");
    return;
  }
  if (HeldMessageBox(host, "    Cancel File Tranfer?", {"Yes", "No", ""}) != 1) return;
  if (yapp) {
    YappCancel(host, keyboard);
  } else if (keyboard == t.uploadChannel) {
    UploadStep(host, "", kUploadCancel);
  } else if (keyboard == t.sendingChannel) {
    BinarySenderStep(host, "locally");
  } else {
    BinaryReceiverStep(host, 0, kBinaryCancelWord);
  }
}

void EnterOtherCall(Host& host) {
  InputBoxSpec box;
  box.title = "Callsign";
  box.prompt = "Enter other callsign:";
  box.width = 10;
  box.maxLength = 10;
  const InputResult r = HeldInputBox(host, box);
  // An empty answer names no call; the call exchange text keeps the one it has.
  if (r.cancelled || r.text.empty()) return;
  host.callExchange = UpperText(r.text + " " + FieldText(host.config.StationId));
  HeldNotice(host, "Call Xchg set to: " + host.callExchange);
}

void SendCallExchange(Host& host) {
  const int keyboard = host.link.keyboardChannel;
  if (keyboard == 0) return;
  if (TerminalSendRefused(host, keyboard)) return;
  const Channel& c = host.channels.channels[keyboard];
  std::string frame{kFend, 'D'};
  if (InHfKeyboardMode(host)) {
    frame += "20";
  } else if (c.status == kChannelConnected) {
    frame += c.portByte + c.streamByte;
  } else {
    frame += "1" + c.streamByte;
  }
  if (host.transfers.sendingChannel == keyboard) frame += '\0';
  frame += EscapeFrameData(host.callExchange + "\r");
  frame += kFend;
  SendFrame(host, frame);
}

int DispatchKey(Host& host, int key) {
  const bool hfKeyboard = InHfKeyboardMode(host);
  const bool hfMode = host.link.hfState != kHfPacket;
  if (key <= CtrlFunctionKey(1) && key >= CtrlFunctionKey(10)) {
    SendBuffer(host, CtrlFunctionKey(1) - key + 1);
    return kKeyRedraw;
  }
  switch (key) {
    case FunctionKey(1):
      ConnectOnPort(host, 1, "");
      break;
    case FunctionKey(2):
      ConnectOnPort(host, 2, "");
      break;
    case AltFunctionKey(2):
      SearchHistoryCommand(host);
      break;
    case AltFunctionKey(5):
      XmitYappFile(host);
      break;
    case FunctionKey(3):
      if (hfKeyboard) {
        HfDisconnect(host);
      } else {
        DisconnectCurrent(host);
      }
      break;
    case FunctionKey(4):
      GotoChannel(host);
      break;
    case FunctionKey(5):
      ToggleCapture(host);
      break;
    case FunctionKey(6):
      TogglePrinting(host);
      break;
    case FunctionKey(7):
      ToggleUnprotoPort(host);
      break;
    case FunctionKey(8):
      ClearScrollback(host);
      break;
    case FunctionKey(9):
      ReplayLastLine(host);
      break;
    case FunctionKey(10):
      ShowKeyHelp(host);
      break;
    case kKeyPgUp:
      SwitchChannel(host, kNextChannel);
      break;
    case kKeyPgDn:
      SwitchChannel(host, kPreviousChannel);
      break;
    case kKeyUp:
      ViewEditScrollback(host, MonitorChannel(host.channels));
      break;
    case kKeyDown:
      ViewEditScrollback(host, host.link.keyboardChannel);
      break;
    case kKeyLeft:
      if (hfMode && !hfKeyboard) EnterHfKeyboard(host);
      break;
    case kKeyRight:
      if (hfKeyboard && hfMode) LeaveHfKeyboard(host);
      break;
    case kKeyHome:
      HfTransmit(host);
      break;
    case kKeyEnd:
      HfReceive(host);
      break;
    case kKeyCtrlEnd:
      HfReceiveNow(host);
      break;
    case kKeyCtrlHome:
      HfImmediateCommand(host);
      break;
    case kKeyIns:
      HfChangeOver(host);
      break;
    case kKeyDel:
      if (hfKeyboard) HfDumpBuffer(host);
      break;
    case ShiftFunctionKey(1):
      HfSpeedKey(host);
      break;
    case ShiftFunctionKey(2):
      HfShiftKey(host);
      break;
    case ShiftFunctionKey(3):
      HfInvertKey(host);
      break;
    case ShiftFunctionKey(4):
      ShowConnectionsList(host);
      break;
    case ShiftFunctionKey(5):
      FileTransferKey(host);
      break;
    case ShiftFunctionKey(6):
      EnterLogData(host);
      break;
    case ShiftFunctionKey(7):
      if (hfKeyboard && host.link.hfState == 7) HfQueryWru(host);
      break;
    case ShiftFunctionKey(8):
      EnterOtherCall(host);
      break;
    case ShiftFunctionKey(9):
      SendDateTime(host);
      break;
    case ShiftFunctionKey(10):
      SendCallExchange(host);
      break;
    case kKeyExit:
      host.exitRequest = true;
      break;
    default:
      return kKeyNone;
  }
  // Every command may have drawn over the bottom row.
  return kKeyRedraw;
}

}  // namespace vh
