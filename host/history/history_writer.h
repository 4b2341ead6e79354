// The history's writer thread: the only code that touches the database while the terminal
// runs. The main thread pushes rows and reads figures and notices; everything else happens on
// the thread (history_store.h says what it does with the file).
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vh {

struct HistoryRow {
  enum class Kind { kLine, kLinkUp, kLinkDown };
  Kind kind = Kind::kLine;
  std::int64_t at = 0;  // UTC seconds since 1970
  int port = 0;
  int stream = 0;
  int channel = 0;
  std::string kind_;  // lines.kind: link, command, monitor, hf
  std::string call;
  std::string direction;  // received, sent, status
  int link = 0;           // the host's number of the link, 0 off a link
  std::string text;       // UTF-8
  bool agw = false;       // a link an AGW client owns
};

class HistoryWriter {
 public:
  // Starts the thread, which opens `path` first.
  // Rows older than `keepDays` days go at the start (0: all are kept).
  HistoryWriter(std::string path, std::size_t bound, int keepDays);
  // Commits what waits (trying for a moment when busy) and ends the thread.
  ~HistoryWriter();
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  // False when the row was dropped: the queue was full, or the history is off.
  bool Push(HistoryRow row);
  std::uint64_t Committed();
  std::uint64_t Dropped();
  // Rows not committed yet: queued, or in the transaction under way.
  std::size_t Waiting();
  std::string OffBecause();  // empty while the history works
  std::vector<std::string> TakeNotices();
  // Lines for Channels the thread found to say: a station's last contact, as its link comes up.
  struct ChannelLine {
    int channel = 0;
    std::string text;  // UTF-8
  };
  std::vector<ChannelLine> TakeChannelLines();

 private:
  void Run();
  bool Open();
  // Closes the file and moves it aside (with its -wal and -shm) as a corrupt one.
  void MoveAside(const std::string& why);
  // The batch in one transaction; the SQLite code of the failure, SQLITE_OK when committed.
  int Write(const std::vector<HistoryRow>& batch);
  void Close();
  void Prune();
  // "Last contact ... UTC, N lines" for a station whose link comes up, when it was seen before.
  void LastContact(const HistoryRow& up);
  void Tell(std::string notice);
  void TurnOff(std::string why);

  const std::string path_;
  const std::size_t bound_;
  const int keepDays_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<HistoryRow> queue_;
  bool stop_ = false;
  std::uint64_t committed_ = 0;
  std::uint64_t dropped_ = 0;
  std::size_t inFlight_ = 0;  // rows taken for the transaction under way
  std::string off_;
  std::vector<std::string> notices_;
  std::vector<ChannelLine> channelLines_;
  // The thread's own.
  sqlite3* db_ = nullptr;
  std::map<int, sqlite3_int64> linkIds_;  // the host's link numbers and their rows
  std::thread thread_;
};

}  // namespace vh
