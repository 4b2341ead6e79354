// The station history kept on disk (the layout is in history_schema.h). The terminal hands
// rows to a writer thread through a bounded queue and never waits on the database: the
// thread opens the file, commits what came in one transaction at most kHistoryCommitsPerSecond
// times a second, and keeps the rows in the queue while the database is busy (another host
// sharing the file) or the disk is full, trying again later. Past kHistoryQueueBound rows the
// newest are dropped and counted in one notice.
//
//   the file                          what happens
//   missing                           created, mode 0600, in a directory made for it (0700)
//   not a database, or corrupt        moved aside as NAME.corrupt-YYYYMMDD-HHMMSS (its -wal and
//                                     -shm too), a new one started, a notice says so
//   locked, unreadable, or of a       never moved: the run goes on without history, a notice
//   newer schema                      says why
//
// After a kill -9 the database opens and holds every committed row (SQLite's WAL journal).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/history/watch_words.h"

namespace vh {

struct Host;
class HistoryWriter;

inline constexpr std::size_t kHistoryQueueBound = 200000;  // rows waiting for the disk
inline constexpr int kHistoryCommitsPerSecond = 1;
inline constexpr std::int64_t kHistoryPartialMicros = 2'000'000;  // a partial line waits this long

enum class HistoryDirection { kReceived, kSent, kStatus };

struct HistoryChannelState {
  std::string partial;         // text after the last line end, not kept yet
  std::int64_t partialAt = 0;  // Clock::Micros() when it last grew
  int link = 0;                // the host's number of the Channel's link, 0 when none
  std::string call;            // the other station on that link
  bool agw = false;            // an AGW client owns the link: its text is not kept
};

struct HistoryState {
  std::string path;                       // the database file; empty: no history
  int keepDays = 0;                       // VARNHOLD_HISTORY_DAYS; 0 keeps everything
  std::unique_ptr<HistoryWriter> writer;  // running while the history is on
  std::map<int, HistoryChannelState> channels;
  int nextLink = 1;
  std::uint64_t toldDropped = 0;  // rows dropped as far as a notice told
  WatchWords watch;               // HOST.WCH and the last line that held one
  HistoryState();
  ~HistoryState();
  HistoryState(HistoryState&&) noexcept;
  HistoryState& operator=(HistoryState&&) noexcept;
};

// Starts the writer for host.history.path (nothing for an empty path).
void StartHistory(Host& host);
// Hands the partial lines and what waits to the writer, which commits them, and ends it.
void StopHistory(Host& host);
// Once a main-loop pass: partial lines quiet for two seconds are kept, and what the writer has
// to tell (a file moved aside, a history that could not be opened, rows dropped) is told once.
void PollHistory(Host& host);

// Text as it enters a Channel's scrollback (line ends CR LF; several lines or a part of one).
void HistoryText(Host& host, int channel, std::string_view text, HistoryDirection direction);
// A line the operator sent on a Channel (the command channel's included), kept as one row.
void HistorySentLine(Host& host, int channel, std::string_view line);
// A link came up on a Channel, or went.
void HistoryLinkUp(Host& host, int channel, int port, int stream, const std::string& call,
                   bool agw);
void HistoryLinkDown(Host& host, int channel);

// The database's UTF-8 text back in the screen's code page; what it has no glyph for is "?".
std::string HistoryCodePage(const std::string& utf8);

// Waits until every row handed over has been committed, or `micros` have passed (tests).
bool HistoryFlush(Host& host, std::int64_t micros);

}  // namespace vh
