#include "host/commands/config_menu.h"

#include <string>

#include "config/config_limits.h"
#include "host/channels/dispatch.h"
#include "host/commands/dos_shell.h"
#include "host/commands/menu_support.h"
#include "host/core/host.h"
#include "host/files/file_dialogs.h"
#include "host/link/tnc_hold.h"

namespace vh {

namespace {

constexpr int kItemTransmitDir = 2, kItemReceiveDir = 3, kItemBufferDir = 4;
constexpr int kItemLoggerFile = 5, kItemMaxusers = 6;
constexpr int kItemPacketLen1 = 7, kItemPacketLen2 = 8, kItemPacketLenBinary = 9;
constexpr int kItemPortCount = 10, kItemCallsign = 11, kItemDosShell = 12;
constexpr int kMaxPacketLength = 255;
constexpr int kMinBinaryPacketLength = 25;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void SetLoggerFile(Host& host) {
  Config& cfg = host.config;
  InputBoxSpec box;
  box.title = "Log File";
  box.prompt = "Logger filename: ";
  box.preset = FieldText(cfg.LoggerFile);
  box.width = box.maxLength = sizeof cfg.LoggerFile;
  const InputResult r = HeldInputBox(host, box);
  if (!r.cancelled) SetFieldText(cfg.LoggerFile, r.text);
}

// One port's users, asked until the answer is 0 to 26; nothing on Escape.
std::optional<int> AskUsers(Host& host, const std::string& title, int current) {
  InputBoxSpec box;
  box.title = title;
  box.prompt = "Enter # users: ";
  box.preset = std::to_string(current);
  box.width = box.maxLength = 3;
  for (;;) {
    const InputResult r = HeldInputBox(host, box);
    if (r.cancelled) return std::nullopt;
    const std::optional<int> n = TypedNumber(r.text);
    if (n && *n >= 0 && *n <= kMaxUsersPerPort) return n;
  }
}

}  // namespace

void SetDirectory(Host& host, int item) {
  Config& cfg = host.config;
  char* field = cfg.TransmitDir;
  std::size_t width = sizeof cfg.TransmitDir;
  if (item == kItemReceiveDir) {
    field = cfg.ReceiveDir;
    width = sizeof cfg.ReceiveDir;
  } else if (item == kItemBufferDir) {
    field = cfg.BufferDir;
    width = sizeof cfg.BufferDir;
  }
  std::string text = FieldText(field, width);
  int mode = kAskPath;
  HoldTnc(host);
  AskFileName(host, text, mode);
  ReleaseTnc(host);
  host.configChanged = true;
  if (mode == kAskCancelled) return;
  // The path box has given the answer its closing separator already. A path cut to the
  // field would lose it and name some other directory, so a longer one is refused.
  if (text.size() > width) {
    HeldMessageBox(host,
                   "  The path is too long: at most " + std::to_string(width) + " characters.  ",
                   {"OK", "", ""});
    return;
  }
  SetFieldText(field, width, text);
}

void SetMaxusers(Host& host) {
  Config& cfg = host.config;
  const std::optional<int> one = AskUsers(host, "Maxusers Port 1", cfg.MaxUsers1);
  if (!one) return;
  std::optional<int> two;
  // The counts are for the next start, so the port count of the record decides, not the
  // run's.
  if (cfg.TwoPorts != 0) {
    two = AskUsers(host, "Maxusers Port 2", cfg.MaxUsers2);
    if (!two) return;
  }
  if (!RestartQuestion(host)) return;
  cfg.MaxUsers1 = static_cast<std::int16_t>(*one);
  if (two) cfg.MaxUsers2 = static_cast<std::int16_t>(*two);
  EndForRestart(host);
}

void SetPacketLength(Host& host, int item) {
  Config& cfg = host.config;
  const int least = item == kItemPacketLenBinary ? kMinBinaryPacketLength : 1;
  const int current = item == kItemPacketLen1   ? cfg.PacketLen1
                      : item == kItemPacketLen2 ? cfg.PacketLen2
                                                : cfg.PacketLenBinary;
  InputBoxSpec box;
  box.title = "Packet Length";
  box.prompt = "Enter # chars: ";
  box.preset = std::to_string(current);
  box.width = box.maxLength = 3;
  int n = 0;
  for (;;) {
    const InputResult r = HeldInputBox(host, box);
    if (r.cancelled) return;
    const std::optional<int> typed = TypedNumber(r.text);
    if (typed && *typed >= least && *typed <= kMaxPacketLength) {
      n = *typed;
      break;
    }
  }
  const auto value = static_cast<std::int16_t>(n);
  if (item == kItemPacketLen1) {
    cfg.PacketLen1 = value;
  } else if (item == kItemPacketLen2) {
    cfg.PacketLen2 = value;
  } else {
    cfg.PacketLenBinary = value;
  }
  host.configChanged = true;
}

void ChangePortCount(Host& host) {
  if (!RestartQuestion(host)) return;
  Config& cfg = host.config;
  cfg.TwoPorts = cfg.TwoPorts != 0 ? 0 : 1;
  // The menu bar stays as the run's tables are: should the operator stay after all, port 2's
  // items must not offer Channels the run does not have.
  EndForRestart(host);
}

void SetCallsign(Host& host) {
  Config& cfg = host.config;
  const std::string id = FieldText(cfg.StationId);
  const std::size_t blank = id.find(' ');
  InputBoxSpec box;
  box.title = "Callsign";
  box.prompt = "Enter Your Callsign:";
  box.preset = blank == std::string::npos ? id : id.substr(blank + 1);
  box.width = box.maxLength = sizeof cfg.StationId;
  const InputResult r = HeldInputBox(host, box);
  if (r.cancelled) return;
  if (!r.text.empty()) SetFieldText(cfg.StationId, "DE " + r.text);
  host.callExchange = UpperText(Trimmed(FieldText(cfg.StationId)));
  host.configChanged = true;
}

void ConfigMenuCommand(Host& host, int item) {
  switch (item) {
    case kItemTransmitDir:
    case kItemReceiveDir:
    case kItemBufferDir:
      SetDirectory(host, item);
      break;
    case kItemLoggerFile:
      SetLoggerFile(host);
      break;
    case kItemMaxusers:
      SetMaxusers(host);
      break;
    case kItemPacketLen1:
    case kItemPacketLen2:
    case kItemPacketLenBinary:
      SetPacketLength(host, item);
      break;
    case kItemPortCount:
      ChangePortCount(host);
      break;
    case kItemCallsign:
      SetCallsign(host);
      break;
    case kItemDosShell:
      DosShell(host);
      break;
    default:
      break;
  }
}

}  // namespace vh
