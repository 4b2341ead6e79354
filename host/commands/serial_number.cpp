#include "host/commands/serial_number.h"

#include "host/core/host.h"
#include "host/files/qso_log.h"
#include "host/link/tnc_hold.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

// Moves one character on; returns whether it wrapped and carries to the left.
bool StepCharacter(char& c) {
  const auto step = [&c](char first, char last) {
    if (c == last) {
      c = first;
      return true;
    }
    ++c;
    return false;
  };
  if (c >= '0' && c <= '9') return step('0', '9');
  if (c >= 'A' && c <= 'Z') return step('A', 'Z');
  if (c >= 'a' && c <= 'z') return step('a', 'z');
  return true;  // not counted: the carry goes past it
}

constexpr double kSerialNoticeSeconds = 2;

}  // namespace

void IncrementSerial(std::string& serial) {
  for (auto it = serial.rbegin(); it != serial.rend(); ++it) {
    if (!StepCharacter(*it)) return;
  }
}

void EnterLogData(Host& host) {
  if (host.config.LoggerWindow != 0) {
    QsoLogEntry(host);
    return;
  }
  std::string& serial = host.qsoSerial;
  IncrementSerial(serial);
  const std::string text =
      serial.empty() ? "Serial # is not set" : "Serial # incremented to:" + serial;
  HeldNotice(host, text, kSerialNoticeSeconds);
}

}  // namespace vh
