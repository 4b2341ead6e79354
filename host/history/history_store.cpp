/*
 * Feeds the station history from the terminal's traffic and brings the writer's reports back to
 * the screen. Received text is collected per Channel until a line is complete, then becomes a row
 * pushed to the HistoryWriter; sent lines and link reports are pushed directly. Before a sent
 * line, a status text or the end of a link, the Channel's unfinished line is pushed first, so that
 * rows keep the order of the conversation. PollHistory has to be called regularly, as it keeps
 * lines that never end, shows notices and drops a writer that has gone off. Without a writer the
 * traffic calls do nothing.
 */
#include "host/history/history_store.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "host/core/host.h"
#include "host/history/history_writer.h"
#include "host/line/tnc_line.h"
#include "host/link/tnc_hold.h"
#include "host/screen/screen_layout.h"
#include "platform/screen/cp437.h"
#include "platform/sys/utf8.h"

namespace vh {

namespace {

// The time of a row: the clock's UTC date and time as seconds since 1970.
std::int64_t UtcSeconds(Host& host) {
  // struct tm counts years from 1900 and months from 0; timegm reads the fields as UTC, where
  // mktime would apply the local time zone.
  const PcDateTime t = host.platform.clock->Now(false);
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  return static_cast<std::int64_t>(timegm(&tm));
}

// The screen's code page 437 text as UTF-8; control bytes other than tab as the screen draws
// them too.
std::string Utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F) {
      out += ch;
    } else if (b == '\t') {
      out += '\t';
    } else {
      AppendUtf8(out, Cp437ToUnicode(b));
    }
  }
  return out;
}

const char* DirectionText(HistoryDirection d) {
  switch (d) {
    case HistoryDirection::kReceived:
      return "received";
    case HistoryDirection::kSent:
      return "sent";
    case HistoryDirection::kStatus:
      return "status";
  }
  return "received";
}

// What is none of the three special channels counts as a link, whether or not one is up.
const char* KindOf(const Host& host, int channel) {
  if (channel == 0) return "command";
  if (channel == MonitorChannel(host.channels)) return "monitor";
  if (channel == HfChannel(host.channels)) return "hf";
  return "link";
}

// Needs a writer, which each caller has checked. The link and call come from the Channel's state,
// so that state must be cleared only after its last line has been kept.
void KeepLine(Host& host, int channel, const std::string& line, HistoryDirection direction) {
  HistoryState& h = host.history;
  const Channel& ch = host.channels.channels[channel];
  const HistoryChannelState& s = h.channels[channel];
  HistoryRow row;
  row.at = UtcSeconds(host);
  // The frame bytes become numbers: port "1" gives 1, stream "A" gives 1 and "Z" gives 26. An
  // empty byte, or a stream below "A", gives 0.
  row.port = ch.portByte.empty() ? 0 : ch.portByte[0] - '0';
  row.stream = ch.streamByte.empty() || ch.streamByte[0] < 'A' ? 0 : ch.streamByte[0] - 'A' + 1;
  row.channel = channel;
  row.kind_ = KindOf(host, channel);
  row.call = s.call;
  row.direction = DirectionText(direction);
  row.link = s.link;
  row.text = Utf8(line);
  h.writer->Push(std::move(row));
}

// The Channel's unfinished received line kept as it stands.
void KeepPartial(Host& host, int channel, HistoryChannelState& s) {
  // The text of a link owned by an AGW client is dropped here, not kept.
  if (!s.partial.empty() && !s.agw) KeepLine(host, channel, s.partial, HistoryDirection::kReceived);
  s.partial.clear();
}

}  // namespace

// UTF-8 back into the screen's code page; what it has no glyph for shows as "?".
std::string HistoryCodePage(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    const std::size_t n = Utf8SequenceLength(std::string_view(utf8).substr(i));
    // A malformed byte gives one "?" and moves on by one, so the loop always advances; a
    // well-formed character moves on by its whole length.
    const int byte = n == 0 ? -1 : UnicodeToCp437(DecodeUtf8(std::string_view(utf8).substr(i), n));
    out += byte >= 0 ? static_cast<char>(byte) : '?';
    i += n == 0 ? 1 : n;
  }
  return out;
}

// These are defaulted here, where history_writer.h makes HistoryWriter a complete type, as
// deleting the writer needs.
HistoryState::HistoryState() = default;
HistoryState::~HistoryState() = default;
HistoryState::HistoryState(HistoryState&&) noexcept = default;
HistoryState& HistoryState::operator=(HistoryState&&) noexcept = default;

void StartHistory(Host& host) {
  HistoryState& h = host.history;
  // An empty path means the history is off, and a second call leaves the running writer alone.
  if (h.path.empty() || h.writer) return;
  h.writer = std::make_unique<HistoryWriter>(h.path, kHistoryQueueBound, h.keepDays);
}

void StopHistory(Host& host) {
  HistoryState& h = host.history;
  if (!h.writer) return;
  // The unfinished lines go first, since they can only be pushed while the writer exists.
  for (auto& [channel, s] : h.channels)
    KeepPartial(host, channel, s);
  h.writer.reset();
}

void PollHistory(Host& host) {
  HistoryState& h = host.history;
  WatchViewed(host);
  if (!h.writer) return;
  const std::int64_t now = host.platform.clock->Micros();
  for (auto& [channel, s] : h.channels) {
    // The time runs from the last text that came, so a prompt without a line end becomes a row
    // after a pause; text arriving later starts a new one.
    if (now - s.partialAt >= kHistoryPartialMicros) KeepPartial(host, channel, s);
  }
  for (const HistoryWriter::ChannelLine& line : h.writer->TakeChannelLines()) {
    // Shown on its Channel, not kept again.
    const std::string text = HistoryCodePage(line.text) + "\r\n";
    StoreText(host.channels.channels[line.channel].scrollback, text);
    if (line.channel == host.link.currentChannel) {
      PrintInWindow(host.platform, host.screen.windows, kReceiveWindow, text);
    }
  }
  // Notices are taken before the writer may be dropped below, otherwise its last ones would be
  // lost with it.
  for (const std::string& notice : h.writer->TakeNotices())
    PassingNotice(host, WrapForBox(notice, 60), host.config.MessageDelay);
  // Told why it is off: a writer that takes nothing more need not see every line go by.
  if (!h.writer->OffBecause().empty()) {
    h.writer.reset();
    return;
  }
  // Rows dropped are told once the queue has room again, with their count.
  const std::uint64_t dropped = h.writer->Dropped();
  // Dropped() is a running total, so only the part not yet told is shown: 12 dropped with 5 told
  // reports 7. Waiting for a half-empty queue gathers one overload into fewer notices.
  if (dropped > h.toldDropped && h.writer->Waiting() < kHistoryQueueBound / 2) {
    PassingNotice(host,
                  WrapForBox(std::to_string(dropped - h.toldDropped) +
                                 " lines were not kept in the station history: its database "
                                 "could not keep up.",
                             60),
                  host.config.MessageDelay);
    h.toldDropped = dropped;
  }
}

void HistoryText(Host& host, int channel, std::string_view text, HistoryDirection direction) {
  HistoryState& h = host.history;
  if (!h.writer || text.empty()) return;
  HistoryChannelState& s = h.channels[channel];
  if (s.agw) return;
  // A status line is a line of its own: what came before it stays the station's.
  if (direction != HistoryDirection::kReceived) KeepPartial(host, channel, s);
  std::string& partial = s.partial;
  // With "ab" left over and "c\r\nde" arriving, "abc" is kept as a row and "de" remains for the
  // next call.
  partial += text;
  std::size_t start = 0;
  for (std::size_t at = partial.find('\n'); at != std::string::npos;
       at = partial.find('\n', start)) {
    std::size_t end = at;
    // The check against start keeps an empty line from looking at the character before it; such a
    // line is kept as an empty row.
    if (end > start && partial[end - 1] == '\r') --end;
    KeepLine(host, channel, partial.substr(start, end - start), direction);
    start = at + 1;
  }
  partial.erase(0, start);
  s.partialAt = host.platform.clock->Micros();
}

void HistorySentLine(Host& host, int channel, std::string_view line) {
  HistoryState& h = host.history;
  if (!h.writer || h.channels[channel].agw) return;
  // The station's unfinished line (a prompt) came first.
  KeepPartial(host, channel, h.channels[channel]);
  KeepLine(host, channel, std::string(line), HistoryDirection::kSent);
}

void HistoryLinkUp(Host& host, int channel, int port, int stream, const std::string& call,
                   bool agw) {
  HistoryState& h = host.history;
  if (!h.writer) return;
  HistoryChannelState& s = h.channels[channel];
  // Starts the Channel afresh, which also discards an unfinished line from before the link.
  s = HistoryChannelState{};
  // The id is chosen here and not by the database, so lines can name their link while its row is
  // still queued ahead of them.
  s.link = h.nextLink++;
  s.call = call;
  s.agw = agw;
  HistoryRow row;
  row.kind = HistoryRow::Kind::kLinkUp;
  row.at = UtcSeconds(host);
  row.port = port;
  row.stream = stream;
  row.channel = channel;
  row.call = call;
  row.link = s.link;
  row.agw = agw;
  // An AGW client's link gets its row too; only its text is left out.
  h.writer->Push(std::move(row));
}

void HistoryLinkDown(Host& host, int channel) {
  HistoryState& h = host.history;
  if (!h.writer) return;
  HistoryChannelState& s = h.channels[channel];
  // A link of 0 means none was recorded as up, so a repeated report adds no second row.
  if (s.link == 0) return;
  KeepPartial(host, channel, s);
  HistoryRow row;
  row.kind = HistoryRow::Kind::kLinkDown;
  row.at = UtcSeconds(host);
  row.channel = channel;
  row.link = s.link;
  h.writer->Push(std::move(row));
  // Cleared last, so that the final line still carried the link and call; later text on the
  // Channel has neither.
  s = HistoryChannelState{};
}

// Polls every 10 ms until no rows are waiting, and gives false if some still are when the time is
// up. It blocks the calling thread meanwhile, and with 0 micros it merely tests the queue.
bool HistoryFlush(Host& host, std::int64_t micros) {
  HistoryWriter* w = host.history.writer.get();
  if (w == nullptr) return true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
  while (w->Waiting() != 0) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace vh
