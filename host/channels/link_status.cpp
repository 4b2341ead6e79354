// The TNC's link status messages ("S" frames): a reset (empty), connects and disconnects of
// packet streams, and, on the HF port while an HF mode is set, the ARQ link reports.
#include <string>

#include "host/agw/agw_links.h"
#include "host/channels/dispatch.h"
#include "host/channels/switch_channel.h"
#include "host/commands/hf_modes.h"
#include "host/core/host.h"
#include "host/files/binary_transfer.h"
#include "host/files/text_upload.h"
#include "host/history/history_store.h"
#include "host/link/frames.h"
#include "host/link/tnc_hold.h"
#include "host/yapp/yapp_transfer.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

constexpr std::size_t kStatusTextWidth = 40;

bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

std::string Blanked(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// Every Channel free, the map cleared, the HF channel bound to its port again.
void ResetChannels(Host& host) {
  ChannelTables& t = host.channels;
  for (int c = 1; c <= HfChannel(t); ++c)
    FreeChannel(t.channels[c]);
  for (auto& row : t.channelMap)
    row.fill(0);
  Channel& hf = t.channels[HfChannel(t)];
  hf.portByte = "2";
  hf.streamByte = "0";
  // Without its map entry the HF port's data would land on the command channel after a reset.
  t.channelMap[0][2] = HfChannel(t);
}

// The HF link is down again: back to the standby of the mode that linked. The caller redraws
// the status lines.
void BackToStandby(Host& host) {
  LinkState& link = host.link;
  link.hfLinkText.clear();
  if (host.hf.torStandby) {
    link.hfState = 20;
  } else if (link.hfState > 14) {
    link.hfState = 19;
  } else if (link.hfState >= 10) {
    link.hfState = 14;
  } else {
    link.hfState = 6;
  }
  link.hfLink = false;
  host.channels.channels[HfChannel(host.channels)].status = kChannelFree;
}

// The partner's call in "<LINKED TO ...>": between "[" and "]" when there is a "[", else up
// to the next ">".
std::string LinkedPartner(const std::string& upper, const std::string& text) {
  const std::size_t open = text.find('[');
  if (open != std::string::npos) {
    const std::size_t close = text.find(']', open + 1);
    return text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  }
  const std::size_t at = upper.find("<LINKED TO ") + 11;
  const std::size_t end = text.find('>', at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Returns false when no notice is to be shown. `upper` is the text in capitals.
bool HfReport(Host& host, const std::string& text, const std::string& upper) {
  LinkState& link = host.link;
  const int hf = HfChannel(host.channels);
  bool notice = true;
  if (Contains(upper, "<LINKED")) {
    if (host.hf.torStandby) SendFrame(host, std::string{kFend, '?', kFend});
    ConnectTones(host);
    link.hfLinkText = text;
    link.hfLink = true;
    if (host.transmit.hfKeyboard) link.keyboardChannel = hf;
    host.channels.channels[hf].status = kChannelConnected;
    if (Contains(upper, "<LINKED TO ")) {
      host.callExchange = LinkedPartner(upper, text) + " " + FieldText(host.config.StationId);
    }
  } else if (Contains(upper, "TOR STANDBY") || Contains(upper, "TOR_STANDBY")) {
    BackToStandby(host);
    notice = false;
  } else if (Contains(upper, "<LINK FAILED ")) {
    BackToStandby(host);
  }
  LinkRedrawStatus(host);
  return notice;
}

// A connected Channel's status text; a link an AGW client owns says so wherever it is shown.
std::string ConnectedText(const Host& host, const ReceivedFrame& f, const std::string& upper) {
  if (f.port < 1 || !AgwOwnsStream(host, f.port, f.stream)) return upper;
  return ("AGW " + upper).substr(0, kStatusTextWidth);
}

// Returns false when the frame is finished without the notice.
bool PacketConnected(Host& host, const ReceivedFrame& f, std::string text, int& channel) {
  const std::size_t bracket = text.find('[');
  if (bracket != std::string::npos) text.erase(bracket);
  std::string upper = UpperText(text);
  if (upper.size() > kStatusTextWidth) upper.resize(kStatusTextWidth);
  ChannelTables& t = host.channels;
  Channel& c = t.channels[channel];
  if (c.status == kChannelFree) {
    int free = 0;
    for (int n = 1; n <= t.connectionCount && free == 0; ++n) {
      if (t.channels[n].status == kChannelFree) free = n;
    }
    if (free == 0) {
      HeldMessageBox(host, "Out of Channels, see manual.");
      return false;
    }
    channel = free;
    Channel& bound = t.channels[free];
    if (f.port >= 0) t.channelMap[f.stream][f.port] = free;
    bound.portByte = std::string(1, f.portByte);
    bound.streamByte = std::string(1, f.streamByte);
    bound.status = kChannelConnected;
    bound.statusText = ConnectedText(host, f, upper);
    SendChannelData(host, free, "");
  } else if (c.status == kChannelConnecting) {
    c.status = kChannelConnected;
    c.statusText = ConnectedText(host, f, upper);
  }
  ConnectTones(host);
  if (channel == host.link.currentChannel) SendFrame(host, SelectFrame(host, channel));
  return true;
}

void PacketDisconnected(Host& host, const ReceivedFrame& f, int channel) {
  // A stream without a Channel is reported against the command channel, which stays as it is.
  if (channel == 0) return;
  FreeChannel(host.channels.channels[channel]);
  if (f.port >= 0) host.channels.channelMap[f.stream][f.port] = 0;
  const TransferState& t = host.transfers;
  if (channel == t.uploadChannel) UploadStep(host, true);
  if (channel == t.sendingChannel) BinarySenderStep(host, kBinaryCancelWord);
  if (channel == t.receivingChannel) BinaryReceiverStep(host, channel, kBinaryCancelWord);
  YappLinkEnded(host, channel);
  LinkRedrawStatus(host);
}

}  // namespace

void DispatchLinkStatus(Host& host, const ReceivedFrame& f, int channel) {
  std::string text;
  if (f.payload.empty()) {
    for (int c = 1; c <= host.channels.connectionCount; ++c)
      HistoryLinkDown(host, c);
    ResetChannels(host);
    text = "RESET - All Channels Disconnected";
    SwitchChannel(host, 0);
    host.link.hfState = kHfPacket;
    if (host.transmit.hfKeyboard) LeaveHfKeyboard(host);
    host.link.keyboardChannel = host.link.currentChannel;
    host.link.hfLink = false;
    LinkRedrawStatus(host);
    channel = 0;
  } else {
    text = Blanked(f.payload);
    const std::string upper = UpperText(text);
    // A client's link comes and goes without a box: its client is told instead.
    const bool client = f.port >= 1 && AgwOwnsStream(host, f.port, f.stream);
    if (host.link.hfState > 0 && f.port == 2) {
      if (!HfReport(host, text, upper)) return;
    } else if (Contains(upper, "*** CONNECTED TO")) {
      if (!PacketConnected(host, f, text, channel)) return;
      HistoryLinkUp(host, channel, f.port, f.stream, LinkReportCall(upper), client);
      HistoryText(host, channel, text + "\r\n", HistoryDirection::kStatus);
    } else if (Contains(text, "*** DISCONNECTED")) {
      HistoryText(host, channel, text + "\r\n", HistoryDirection::kStatus);
      HistoryLinkDown(host, channel);
      PacketDisconnected(host, f, channel);
    } else if (Contains(upper, "FRMR")) {
      HeldNotice(host, text);
    }
    if (channel == host.link.currentChannel) LinkRedrawStatus(host);
    if (client) return;
  }
  // The text has no line ends left: the payload's were blanked above.
  std::string notice = " STATUS MESSAGE: | ";
  if (f.port == 2 && host.link.hfState != 0) {
    notice += text;
  } else {
    const Channel& c = host.channels.channels[channel];
    notice.append("Port:").append(c.portByte).append("  Stream:").append(c.streamByte);
    notice.append(" on Channel:").append(SignedNumber(channel)).append(" | ").append(text);
  }
  HeldNotice(host, notice);
}

}  // namespace vh
