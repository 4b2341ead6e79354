#include "host/commands/hf_menu.h"

#include "host/commands/capture.h"
#include "host/commands/hf_entries.h"
#include "host/commands/hf_modes.h"
#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "platform/ui/menu_bar.h"

namespace vh {

namespace {

constexpr int kMenuPort2 = 2;
constexpr int kFirstItem = 3;  // the separator under "Quick Connect Port 2"
constexpr int kRtty = 4, kAscii = 5, kCw = 6, kFec = 7, kLamtor = 8, kAmtor = 9, kNavtex = 10,
              kPactorListen = 11, kPactorStandby = 12, kZmodStandby = 13, kTorStandby = 14,
              kReturnToPacket = 15;

// Whether a connection Channel is connecting or connected on port 2.
bool Port2InUse(const Host& host) {
  const ChannelTables& t = host.channels;
  for (int c = 1; c <= t.connectionCount; ++c) {
    const Channel& ch = t.channels[c];
    if (ch.status != kChannelFree && ch.portByte == "2") return true;
  }
  return false;
}

// Leaving HF ends the HF channel's capture; it is closed as it stands, without the end mark.
void CloseHfCapture(Host& host) {
  const int hf = HfChannel(host.channels);
  if (host.channels.channels[hf].captureFile == 0) return;
  CloseCapture(host, hf);
  LinkRedrawStatus(host);
  HeldNotice(host, "HF Capture File Closed");
}

// Procedure of items 4 to 15: the refusals, the way back to packet, then the new mode.
void ChooseHfMode(Host& host, int item) {
  // "ZMOD STANDBY" is the one item a transmission or a link does not refuse.
  if (item != kZmodStandby && host.link.hfLink) {
    HeldNotice(host, "Can't change mode while Xmitting or Linked");
    return;
  }
  if (Port2InUse(host)) {
    HeldNotice(host, "Can't change modes, port 2 is connected.");
    return;
  }
  if (host.link.hfState != kHfPacket) ReturnToPacket(host);
  host.hf.torStandby = false;
  switch (item) {
    case kRtty:
      EnterRtty(host);
      break;
    case kAscii:
      EnterAscii(host);
      break;
    case kCw:
      host.link.cwSpeedText = FieldText(host.config.CwSpeed);
      EnterCw(host);
      break;
    case kFec:
      EnterFec(host);
      break;
    case kLamtor:
      EnterLamtor(host);
      break;
    case kAmtor:
      EnterAmtorStandby(host);
      break;
    case kNavtex:
      EnterNavtex(host);
      break;
    case kPactorListen:
      EnterPactorListen(host);
      break;
    case kPactorStandby:
      EnterPactorStandby(host);
      break;
    case kZmodStandby:
      EnterZmodStandby(host);
      break;
    case kTorStandby:
      EnterTorStandby(host);
      break;
    case kReturnToPacket:
      CloseHfCapture(host);
      break;
    default:
      break;
  }
}

}  // namespace

bool HfMenuCommand(Host& host, const MenuChoice& choice) {
  if (choice.menu != kMenuPort2 || choice.item < kFirstItem || choice.item > kReturnToPacket)
    return false;
  if (choice.item > kFirstItem) ChooseHfMode(host, choice.item);
  return true;
}

}  // namespace vh
