#include "host/commands/keyboard.h"

#include "host/channels/switch_channel.h"
#include "host/commands/hf_modes.h"
#include "host/commands/key_dispatch.h"
#include "host/commands/menu_commands.h"
#include "host/commands/typed_lines.h"
#include "host/core/host.h"
#include "host/line/tnc_line.h"
#include "host/link/frames.h"
#include "host/link/translation.h"
#include "host/screen/screen_layout.h"
#include "platform/input/keys.h"
#include "platform/screen/screen.h"
#include "platform/ui/menu_bar.h"

namespace vh {

namespace {

constexpr int kKeyLineFeed = 10;

// What the bottom row shows: in HF keyboard mode (below the PACTOR states) the characters
// already keyed on this line stay in front of the unsent ones.
std::string TransmitRowText(const Host& host) {
  const TransmitState& t = host.transmit;
  if (t.hfKeyboard && host.link.hfState <= 10) return t.hfKeyedLine + t.line;
  return t.line;
}

void EditLine(Host& host, int key) {
  std::string& line = host.transmit.line;
  switch (key) {
    case kKeyBackspace:
      if (!line.empty()) line.pop_back();
      break;
    case kKeyEscape:
      line.clear();
      break;
    case kKeyEnter: {
      const std::size_t last = line.find_last_not_of(' ');
      line.erase(last == std::string::npos ? 0 : last + 1);
      break;
    }
    case kKeyLineFeed:
      // One transmit line may carry several lines of text.
      if (line.size() < kTransmitLineLength) line += '\r';
      break;
    default:
      if (line.size() < kTransmitLineLength) line += static_cast<char>(key);
      break;
  }
  DrawTransmitLine(host);
}

void KeyText(Host& host, std::string text) {
  if (text.empty()) return;
  if (host.config.XmitTranslate != 0) Translate(text, host.translation.transmit);
  SendFrame(host, std::string{kFend, 'D', '2', '0'} + EscapeFrameData(text) + kFend);
}

}  // namespace

void DrawTransmitLine(Host& host) {
  Screen& screen = *host.platform.screen;
  const int row = screen.grid.rows;
  std::string text = TransmitRowText(host);
  // The row shows the part after the last wrap, as the cursor did on a real screen; a row
  // filled to its end stays in view, the cursor wrapped to its first column.
  std::size_t shown = text.size() % kScreenCols;
  if (shown == 0 && !text.empty()) shown = kScreenCols;
  text = text.substr(text.size() - shown);
  text.resize(kScreenCols, ' ');
  PutText(screen.grid, row, 1, text, static_cast<std::uint8_t>(host.config.XmitColor));
  screen.cursor = ScreenCursor{row, static_cast<int>(shown % kScreenCols) + 1, true};
}

void ReadKey(Host& host) {
  TransmitState& t = host.transmit;
  Platform& platform = host.platform;
  if (host.link.keyboardChannel == host.transfers.uploadChannel) {
    // The upload owns the keyboard Channel: only extended keys count.
    t.passedKeys.clear();
    const std::optional<InputEvent> e = platform.input->Read();
    t.pendingKey = e && e->kind == InputKind::kKey && e->key < 0 ? e->key : kKeyRedraw;
    return;
  }
  if (t.pendingKey == kKeyRedraw) {
    DrawTransmitLine(host);
    t.pendingKey = kKeyNone;
  }
  if (!t.passedKeys.empty()) {
    // A key that closed a notice counts as typed now, before the keys typed after it.
    t.pendingKey = static_cast<unsigned char>(t.passedKeys.front());
    t.passedKeys.erase(0, 1);
    EditLine(host, t.pendingKey);
    return;
  }
  const UiEvent event = PollUiEvent(platform, host.menuBar);
  if (event.kind == UiEvent::kMenu) {
    if (RunMenu(host, event.choice)) {
      t.line.clear();
      t.pendingKey = kKeyExit;
    } else {
      t.pendingKey = kKeyRedraw;
    }
    return;
  }
  if (event.kind == UiEvent::kInput && event.input.kind == InputKind::kMouse) {
    // The mouse poll of the next pass acts on the press.
    host.mousePress = MousePress{event.input.button, event.input.row, event.input.col};
  }
  if (event.kind != UiEvent::kInput || event.input.kind != InputKind::kKey) {
    t.pendingKey = kKeyNone;
    return;
  }
  const int key = event.input.key;
  t.pendingKey = key;
  if (key > 0 && key < 256) EditLine(host, key);
}

void AutoSend(Host& host) {
  TransmitState& t = host.transmit;
  // Only typing fills the line; a pending command key is left alone.
  if (t.hfKeyboard || t.pendingKey <= kKeyNone) return;
  const int current = host.link.currentChannel;
  if (current == 0) return;
  const Channel& ch = host.channels.channels[current];
  if (ch.status != kChannelConnected) return;
  const std::size_t packetLength = ch.portByte == "2"   ? host.config.PacketLen2
                                   : ch.portByte == "1" ? host.config.PacketLen1
                                                        : 0;
  if (packetLength == 0) return;
  if (t.line.size() >= packetLength || t.line.size() > kHfLineLimit) t.pendingKey = kKeyAutoSend;
}

void KeyHfText(Host& host) {
  // Nothing is keyed while the TNC's line is down; what is typed stays on the line.
  if (LineRefusesSend(host)) return;
  TransmitState& t = host.transmit;
  const int key = t.pendingKey;
  const bool wholeWords = host.config.HfWholeWords != 0;
  std::string& keyed = t.hfKeyedLine;
  std::string& line = t.line;
  if (host.link.hfState > 10) {
    // The ARQ modes key every character as it is typed.
    if (key == kKeyEnter) {
      line.clear();
    } else if (key > kKeyNone && key < 256) {
      KeyText(host, std::string(1, static_cast<char>(key)));
      keyed = line;
    }
  } else if ((wholeWords && (key == kKeySpace || key == kKeyEnter)) ||
             (!wholeWords && key > kKeyNone) || keyed.size() + line.size() > kHfLineLimit) {
    KeyText(host, line);
    keyed += line;
    line.clear();
  }
  if (key == kKeyEnter || (wholeWords && keyed.size() > 70 && key == kKeySpace) ||
      keyed.size() > kHfLineLimit) {
    TextWindows& windows = host.screen.windows;
    LocateInWindow(windows, kTransmitWindow, host.screen.layout.rows, 1);
    PrintInWindow(host.platform, windows, kTransmitWindow, "\n\r");
    if (keyed.size() < 79) KeyText(host, "\r");
    keyed.clear();
    line.clear();
    t.pendingKey = kKeyRedraw;
  } else if (key > kKeyNone) {
    t.pendingKey = kKeyNone;
  }
  DrawTransmitLine(host);
}

void ProcessKey(Host& host) {
  TransmitState& t = host.transmit;
  const int key = t.pendingKey;
  if (key == kKeyExit) {
    host.exitRequest = true;
    t.pendingKey = kKeyRedraw;
    return;
  }
  if (key == kKeyEscape) {
    SwitchChannel(host, 0);
    if (t.hfKeyboard) LeaveHfKeyboard(host);
    return;
  }
  if (key < 0) {
    t.pendingKey = DispatchKey(host, key);
    return;
  }
  if (t.hfKeyboard) {
    if (key > kKeyNone && key < 256) KeyHfText(host);
    return;
  }
  if (key == kKeyEnter || key == kKeyAutoSend) {
    SendLine(host, host.link.currentChannel, t.line, key == kKeyEnter);
  }
}

}  // namespace vh
