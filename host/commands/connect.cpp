#include "host/commands/connect.h"

#include <cctype>

#include "host/channels/dispatch.h"
#include "host/channels/switch_channel.h"
#include "host/commands/hf_entries.h"
#include "host/commands/hf_modes.h"
#include "host/core/host.h"
#include "host/link/frames.h"
#include "host/link/tnc_hold.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The Channel a new connection uses: the shown one when it is a free connection Channel, else
// the highest-numbered free one, made current; 0 when every Channel is busy.
int ConnectionChannel(Host& host) {
  const ChannelTables& t = host.channels;
  const int current = host.link.currentChannel;
  const bool currentIsFreeConnection =
      current >= 1 && current <= t.connectionCount && t.channels[current].status == kChannelFree;
  if (currentIsFreeConnection) return current;
  const int free = HighestFreeChannel(t);
  if (free != 0) SwitchChannel(host, free);
  return free;
}

// The other station's call from the call exchange text: what stands before its "DE", when
// that comes after the second character.
std::string PartnerCall(const Host& host) {
  const std::string& exchange = host.callExchange;
  const std::size_t de = exchange.find("DE");
  if (de == std::string::npos || de < 2) return {};
  std::string call = exchange.substr(0, de);
  if (!call.empty() && call.back() == ' ') call.pop_back();
  return call;
}

}  // namespace

void ConnectOnPort(Host& host, int port, const std::string& presetPath) {
  if (port == 2 && host.link.hfState != 0) {
    const int state = host.link.hfState;
    if (host.channels.channels[HfChannel(host.channels)].status != kChannelFree) {
      HeldNotice(host, "Already connected on Port 2");
    } else if (state > 3 && state != 9) {
      CallHfLink(host);
      return;
    }
  }
  const int channel = ConnectionChannel(host);
  if (channel == 0) {
    HeldNotice(host, "Can't connect, all channels are in use.");
    return;
  }
  const int stream = HighestFreeStream(host.channels, port);
  if (stream == 0) {
    HeldNotice(host, "Can't connect: No more free STREAMS for this port");
    return;
  }
  std::string path = presetPath;
  if (path.empty()) {
    InputBoxSpec box;
    box.title = "Connect: Port" + std::to_string(port);
    box.prompt = "Connect to:";
    box.width = 40;
    box.maxLength = 128;
    InputResult r = HeldInputBox(host, box);
    if (r.cancelled || r.text.empty()) return;
    path = UpperText(r.text);
    if (path.starts_with("C ")) path.erase(0, 2);
  }
  host.link.pendingConnect = {channel, port, stream};
  BindForConnect(host.channels, channel, port, stream, "CONNECTING TO " + Trimmed(path));
  LinkRedrawStatus(host);
  const Channel& c = host.channels.channels[channel];
  SendFrame(host,
            HostModeFrame('C', c.portByte[0], c.streamByte[0], "Connect " + EscapeFrameData(path)));
}

void QuickConnect(Host& host, int port) {
  if (host.quickConnect.Count() == 0) {
    HeldNotice(host, "No Quick-Connect file loaded");
    return;
  }
  ListBoxSpec box;
  box.title = "Quick Connect";
  box.width = 50;
  box.items.assign(host.quickConnect.entries.begin() + 1, host.quickConnect.entries.end());
  HoldTnc(host);
  const int chosen = ListBox(host.platform, box);
  ReleaseTnc(host);
  if (chosen > 0) ConnectOnPort(host, port, host.quickConnect.entries[chosen]);
}

void CallHfLink(Host& host) {
  const int state = host.link.hfState;
  std::string mode = "PACTOR", prompt = "CALLSIGN:";
  int calling = 13;
  if (state <= 9) {
    mode = "AMTOR";
    prompt = "SELCAL:";
    calling = 7;
  } else if (state > 14) {
    mode = "ZMOD";
    host.hf.torStandby = false;
    calling = 18;
  }
  InputBoxSpec box;
  box.title = mode + " Connect";
  box.prompt = prompt;
  box.preset = PartnerCall(host);
  box.width = 12;
  box.maxLength = 11;
  const std::string call = Trimmed(UpperText(HeldInputBox(host, box).text));
  if (call.empty()) return;

  SendFrame(host, std::string{kFend, 'X', kFend});
  WaitTicks(host.platform, 5);
  SendTncCommand(host, 2, mode + " " + call);
  if (AnswerRefused(TakeHfAnswer(host))) {
    HeldNotice(host, "Improperly formed SELCAL - See ZEV manual");
    ReturnToPacket(host);
    return;
  }
  host.link.hfState = calling;
  if (!host.transmit.hfKeyboard) EnterHfKeyboard(host);
  host.link.hfLink = true;
  LinkRedrawStatus(host);
  const int hf = HfChannel(host.channels);
  host.link.keyboardChannel = hf;
  host.channels.channels[hf].status = kChannelConnecting;
}

void DisconnectCurrent(Host& host) {
  Channel& c = host.channels.channels[host.link.currentChannel];
  if (c.status == kChannelFree) {
    HeldNotice(host, " This channel is not connected");
    return;
  }
  std::string text = Trimmed(c.statusText);
  // The path after the call goes: cut before the blank that precedes its "[".
  const std::size_t bracket = text.find('[');
  if (bracket != std::string::npos) text.erase(bracket > 0 ? bracket - 1 : 0);
  const int choice = HeldMessageBox(
      host,
      " Disconnecting - | Port:" + c.portByte + " | " + "Stream:" + c.streamByte + " | " + text,
      {"OK", "Don't", ""});
  if (choice != 1) return;
  SendFrame(host, HostModeFrame('C', c.portByte.empty() ? '1' : c.portByte[0],
                                c.streamByte.empty() ? '0' : c.streamByte[0], "Disconnect"));
}

}  // namespace vh
