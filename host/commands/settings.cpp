#include "host/commands/settings.h"

#include <cstdio>

#include "config/config_file.h"
#include "host/commands/send_refusal.h"
#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/tnc_hold.h"
#include "host/screen/clock_text.h"
#include "platform/sys/dos_error.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

std::string Trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string SpeedShown(const std::string& speed) {
  return speed == "0" ? "DFT" : speed;
}

std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

}  // namespace

bool SaveConfig(Host& host) {
  Config& cfg = host.config;
  const std::string oldSpeed = Trimmed(FieldText(cfg.CwSpeed));
  const std::string newSpeed = Trimmed(host.link.cwSpeedText);
  if (!newSpeed.empty() && oldSpeed != newSpeed) {
    const int answer = MessageBox(host.platform,
                                  " Change program default CW speed? | From " +
                                      SpeedShown(oldSpeed) + " to " + SpeedShown(newSpeed) + "?",
                                  {"Yes", "No", ""});
    if (answer == 1) SetFieldText(cfg.CwSpeed, newSpeed);
  }
  Files& files = *host.platform.files;
  if (!WriteConfigFile(files, HostConfigSaveTarget(cfg, host.configName), cfg)) {
    MessageBox(host.platform, "Couldn't save configuration: " + DosErrorText(files.LastError()),
               {"OK", "", ""});
    return false;
  }
  host.configChanged = false;
  return true;
}

void SendMaxusers(Host& host) {
  // The counts the Channel tables were sized with, so the TNC never hands out a stream the
  // tables have no Channel for.
  const ChannelTables& t = host.channels;
  std::string text = "MAXUSERS ";
  if (!t.twoPorts) {
    text += std::to_string(t.maxUsers1);
  } else if (host.config.TncModel != 0) {
    // The maker's TNC takes port 2's count first.
    text += std::to_string(t.maxUsers2) + "/" + std::to_string(t.maxUsers1);
  } else {
    text += std::to_string(t.maxUsers1) + "/" + std::to_string(t.maxUsers2);
  }
  SendTncCommand(host, 1, text);
  WaitTicks(host.platform, 5);
  SendTncCommand(host, 1, "MAXUSERS");
  WaitTicks(host.platform, 5);
}

void SendDateTime(Host& host) {
  const Config& cfg = host.config;
  const PcDateTime pc = PcClockNow(*host.platform.clock, cfg);
  const int keyboard = host.link.keyboardChannel;
  if (TerminalSendRefused(host, keyboard)) return;
  if (keyboard == 0) {
    const bool local = (cfg.TimeFlags & 4) != 0;
    const std::string date = local ? LocalDate(cfg, pc) : UtcDate(cfg, pc);
    const std::string time = local ? LocalTime(cfg, pc) : UtcTime(cfg, pc);
    // The dates read mm-dd-yyyy and the times hh:mm...; the TNC wants yymmddhhmmss.
    const std::string stamp = date.substr(8, 2) + date.substr(0, 2) + date.substr(3, 2) +
                              time.substr(0, 2) + TwoDigits(pc.minute) + TwoDigits(pc.second);
    SendTncCommand(host, 1, "DAYTIME " + stamp);
    HeldNotice(host, "TNC Time/Date reset: |" + date + " |" + time);
    return;
  }
  std::string frame{kFend, 'D'};
  const Channel& channel = host.channels.channels[keyboard];
  if (host.transmit.hfKeyboard && host.link.hfState != kHfPacket) {
    frame += "20";
  } else if (channel.status != kChannelFree && !channel.portByte.empty()) {
    frame += channel.portByte + channel.streamByte;
  } else {
    frame += std::string(1, cfg.UnprotoPort[0]) + "0";
  }
  if (host.transfers.sendingChannel == keyboard) frame += '\0';
  const bool local = (cfg.TimeFlags & 2) != 0;
  const std::string text = local ? LocalTime(cfg, pc) + "  " + LocalDate(cfg, pc)
                                 : UtcTime(cfg, pc) + "  " + UtcDate(cfg, pc);
  frame += EscapeFrameData(text + "\r");
  frame += kFend;
  SendFrame(host, frame);
}

}  // namespace vh
