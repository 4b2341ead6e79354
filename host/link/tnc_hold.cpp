#include "host/link/tnc_hold.h"

#include "host/core/host.h"
#include "host/link/serial_port.h"
#include "platform/input/keys.h"
#include "platform/ui/dialogs.h"

namespace vh {

void HoldTnc(Host& host) {
  if (host.serial.openPort != 0) SerialSetRts(host, host.serial.openPort, false);
}

void ReleaseTnc(Host& host) {
  if (host.serial.openPort != 0 && !host.link.rtsHold) {
    SerialSetRts(host, host.serial.openPort, true);
  }
}

void PassingNotice(Host& host, std::string_view text, double seconds) {
  const std::optional<InputEvent> closing = NoticeBox(host.platform, text, seconds);
  if (!closing || closing->kind != InputKind::kKey) return;
  const int key = closing->key;
  if (key == kKeyBackspace || (key >= ' ' && key <= 255)) {
    host.transmit.passedKeys += static_cast<char>(key);
  }
}

void HeldNotice(Host& host, std::string_view text) {
  HeldNotice(host, text, host.config.MessageDelay);
}

void HeldNotice(Host& host, std::string_view text, double seconds) {
  HoldTnc(host);
  PassingNotice(host, text, seconds);
  ReleaseTnc(host);
}

int HeldMessageBox(Host& host, std::string_view text, const std::array<std::string, 3>& captions) {
  HoldTnc(host);
  const int choice = MessageBox(host.platform, text, captions);
  ReleaseTnc(host);
  return choice;
}

InputResult HeldInputBox(Host& host, const InputBoxSpec& spec) {
  HoldTnc(host);
  InputResult r = InputBox(host.platform, spec);
  ReleaseTnc(host);
  return r;
}

}  // namespace vh
