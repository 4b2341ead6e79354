/*
 * Sets up and maintains the Channel slots and the map from (stream, port) to a Channel.
 * SizeChannelTables has to run first, since the searches count down from the limits it stores.
 * Those searches reserve nothing: until BindForConnect fills in the map entry and the status, a
 * repeated search returns the same numbers.
 */
#include "host/channels/channel_tables.h"

#include <algorithm>
#include <cctype>

#include "config/config_limits.h"

namespace vh {

// The scrollback, saved lines and capture handle stay, so the received text outlives the link.
void FreeChannel(Channel& channel) {
  channel.status = kChannelFree;
  channel.statusText.clear();
  channel.portByte.clear();
  channel.streamByte = "0";
}

int HighestFreeStream(const ChannelTables& tables, int port) {
  const int users = port == 1 ? tables.maxUsers1 : tables.maxUsers2;
  for (int stream = users; stream >= 1; --stream) {
    if (tables.channelMap[stream][port] == 0) return stream;
  }
  return 0;
}

int HighestFreeChannel(const ChannelTables& tables) {
  // Starting at N leaves out the monitor and HF channels, whose status can also be free.
  for (int c = tables.connectionCount; c >= 1; --c) {
    if (tables.channels[c].status == kChannelFree) return c;
  }
  return 0;
}

std::string LinkReportCall(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  constexpr std::string_view kTo = "CONNECTED TO ";
  const std::size_t at = upper.find(kTo);
  if (at == std::string::npos) return {};
  std::string call = upper.substr(at + kTo.size());
  // With no terminator, min turns npos into the size, which erase accepts as a no-op where npos
  // would throw. "*** Connected to node1 [2]" gives "NODE1".
  call.erase(std::min(call.find_first_of(" \r\n["), call.size()));
  return call;
}

void BindForConnect(ChannelTables& tables, int channel, int port, int stream,
                    const std::string& statusText) {
  constexpr std::size_t kStatusTextWidth = 40;
  tables.channelMap[stream][port] = channel;
  Channel& c = tables.channels[channel];
  c.portByte = std::string(1, static_cast<char>('0' + port));
  // Stream 1 becomes "A" and 26 becomes "Z"; stream 0 has no letter, so callers must pass 1 or
  // more.
  c.streamByte = std::string(1, static_cast<char>('A' + stream - 1));
  c.status = kChannelConnecting;
  c.statusText = statusText.substr(0, kStatusTextWidth);
}

void SizeChannelTables(ChannelTables& tables, const Config& cfg) {
  const int n = ConnectionChannelCount(cfg);
  const int lines = UsableScrollbackLines(cfg);
  tables.connectionCount = n;
  tables.maxUsers1 = UsableMaxUsers1(cfg);
  tables.maxUsers2 = UsableMaxUsers2(cfg);
  tables.twoPorts = cfg.TwoPorts != 0;
  tables.scrollbackLines = lines;
  for (auto& row : tables.channelMap)
    row.fill(0);
  for (int c = 0; c < kChannelSlots; ++c) {
    Channel& ch = tables.channels[c];
    ch = Channel{};
    // Only the Channels in use get a buffer; at 4999 lines the unused slots would cost the most.
    ResetScrollback(ch.scrollback, c <= n + 2 ? lines : 0);
  }
  tables.channels[0].portByte = "1";
  // HfChannel computes N+2 from connectionCount, so the count must already be stored.
  Channel& hf = tables.channels[HfChannel(tables)];
  hf.portByte = "2";
  hf.streamByte = "0";
  // Port 2's own stream is the HF channel's: its data, echoes and link reports come there.
  tables.channelMap[0][2] = HfChannel(tables);
}

void ResetLinkState(LinkState& link, const Config& cfg) {
  link = LinkState{};
  link.cwSpeedText = FieldText(cfg.CwSpeed);
}

int LookupChannel(const ChannelTables& tables, int stream, int port) {
  // A stream or port of -1 yields 0 here instead of indexing outside the map.
  if (stream < 0 || stream >= kMapStreams || port < 0 || port >= kMapPorts) return 0;
  return tables.channelMap[stream][port];
}

}  // namespace vh
