/*
 * Saves history rows to SQLite on a background thread, so that callers of Push() do not wait for
 * the disk. Run() opens and prunes the file, then repeatedly takes the whole queue as one batch
 * for Write(), which commits all of it or none. The result decides whether the batch is counted,
 * queued again, retried in a fresh file or given up with the history turned off. m_ guards the
 * queue, figures, notices and off_, while db_ and linkIds_ belong to the thread and are used
 * without it.
 */
#include "host/history/history_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "host/history/history_schema.h"
#include "host/history/history_store.h"

namespace vh {

namespace {

constexpr auto kPause = std::chrono::milliseconds(1000 / kHistoryCommitsPerSecond);
constexpr int kBusyMillis = 50;

// Open() turns on extended result codes, which carry the primary code in the low byte.
// SQLITE_CORRUPT_VTAB is 267, or 256 + 11, so the mask leaves 11, SQLITE_CORRUPT; comparing rc
// itself would miss it.
bool Corrupt(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Worth trying again later with the rows kept: another program holds the file, or the disk is
// full or failing for now.
bool Passing(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL ||
         primary == SQLITE_IOERR;
}

std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

}  // namespace

// Run() may start before the constructor returns and uses the other members at once. Members are
// initialised in declaration order, so thread_ must stay the last one in the class.
HistoryWriter::HistoryWriter(std::string path, std::size_t bound, int keepDays)
    : path_(std::move(path)), bound_(bound), keepDays_(keepDays), thread_([this] { Run(); }) {}

HistoryWriter::~HistoryWriter() {
  {
    // Set under the lock so that the writer cannot find stop_ false and then miss the wake-up
    // before it sleeps. The lock is released before join(), because the writer needs m_ to finish
    // its last batch.
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

bool HistoryWriter::Push(HistoryRow row) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (!off_.empty() || queue_.size() >= bound_) {
      if (off_.empty()) ++dropped_;
      return false;
    }
    first = queue_.empty();
    queue_.push_back(std::move(row));
  }
  // Only the first row of a batch can be the one the writer waits for; waking it for every
  // row cost a thread switch a line.
  if (first) cv_.notify_one();
  return true;
}

std::uint64_t HistoryWriter::Committed() {
  std::lock_guard<std::mutex> lock(m_);
  return committed_;
}

std::uint64_t HistoryWriter::Dropped() {
  std::lock_guard<std::mutex> lock(m_);
  return dropped_;
}

std::size_t HistoryWriter::Waiting() {
  std::lock_guard<std::mutex> lock(m_);
  return queue_.size() + inFlight_;
}

std::string HistoryWriter::OffBecause() {
  std::lock_guard<std::mutex> lock(m_);
  return off_;
}

std::vector<HistoryWriter::ChannelLine> HistoryWriter::TakeChannelLines() {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<ChannelLine> out;
  out.swap(channelLines_);
  return out;
}

// Runs inside Write()'s open transaction. Links that started in the same second are decided by the
// higher id; an empty call, a failed query or a station without an earlier link gives no line. m_
// is taken for the append alone, so the query does not hold up Push().
void HistoryWriter::LastContact(const HistoryRow& up) {
  if (up.call.empty()) return;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "SELECT l.started, (SELECT count(*) FROM lines WHERE link = l.id) "
                         "FROM links l WHERE l.call = ? ORDER BY l.started DESC, l.id DESC "
                         "LIMIT 1",
                         -1, &st, nullptr) != SQLITE_OK) {
    return;
  }
  sqlite3_bind_text(st, 1, up.call.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) {
    const std::time_t started = sqlite3_column_int64(st, 0);
    const long long lines = sqlite3_column_int64(st, 1);
    std::tm tm{};
    gmtime_r(&started, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &tm);
    std::lock_guard<std::mutex> lock(m_);
    channelLines_.push_back({up.channel, "Last contact with " + up.call + " " + when + " UTC, " +
                                             std::to_string(lines) + " lines"});
  }
  sqlite3_finalize(st);
}

std::vector<std::string> HistoryWriter::TakeNotices() {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<std::string> out;
  out.swap(notices_);
  return out;
}

void HistoryWriter::Tell(std::string notice) {
  std::lock_guard<std::mutex> lock(m_);
  notices_.push_back(std::move(notice));
}

// off_ doubles as the flag: a non-empty text makes Push() refuse rows and tells Open() and Run()
// that MoveAside() failed, so `why` must not be empty. Clearing the queue and inFlight_ brings
// Waiting() to 0.
void HistoryWriter::TurnOff(std::string why) {
  std::lock_guard<std::mutex> lock(m_);
  off_ = why;
  queue_.clear();
  inFlight_ = 0;
  notices_.push_back("The station history is off: " + why);
}

// linkIds_ holds row numbers of this one file; kept past the close, they would tie lines to
// unrelated links in the next file.
void HistoryWriter::Close() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  linkIds_.clear();
}

void HistoryWriter::MoveAside(const std::string& why) {
  Close();
  const std::string aside = path_ + ".corrupt-" + Stamp();
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  // The journal files take the same new name, so that the fresh database does not meet the old
  // one's -wal. Either may be absent, so failures are ignored.
  for (const char* part : {"-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::rename(path_ + part, aside + part, ignored);
  }
  if (ec) {
    TurnOff(path_ + " is " + why + " and cannot be moved aside: " + ec.message());
    return;
  }
  Tell("The station history " + path_ + " was " + why + "; it was moved aside as " + aside +
       " and a new one started.");
}

bool HistoryWriter::Open() {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(path_).parent_path();
  if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    if (!ec) ::chmod(dir.c_str(), 0700);
  }
  // The second pass opens the new file after a corrupt one was moved aside. If that is reported
  // corrupt too, the attempt == 0 test fails and the history is turned off, which keeps this from
  // moving files without end.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Created by us first, so that only its owner may read it; an existing file keeps its mode.
    const int fd = ::open(path_.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
      TurnOff(path_ + " cannot be opened: " + std::strerror(errno) + ".");
      return false;
    }
    ::close(fd);
    // The file exists by now, if only with zero bytes, which SQLite takes as an empty database. A
    // failed open can still leave a handle in db_, so the message is read from it before Close()
    // frees it.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      TurnOff(path_ + " cannot be opened: " + sqlite3_errmsg(db_) + ".");
      Close();
      return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyMillis);
    int version = 0;
    sqlite3_stmt* st = nullptr;
    // SQLite reads the file at the first query, not at the open, so a file that is no database
    // shows up here. A new one reads as version 0.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        version = sqlite3_column_int(st, 0);
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_OK && version > kHistorySchemaVersion) {
      TurnOff(path_ + " was written by a newer program (its version " + std::to_string(version) +
              "); it is left as it is.");
      Close();
      return false;
    }
    if (rc == SQLITE_OK) {
      // In WAL mode NORMAL syncs at checkpoints only: a killed program loses nothing it
      // committed (the journal is in the system's cache), and each commit costs no fsync.
      rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                        nullptr);
    }
    if (rc == SQLITE_OK && version < kHistorySchemaVersion) {
      // Schema and version number go in one transaction: a stop halfway leaves the old number, and
      // the next open does the set-up again.
      const std::string setUp = std::string("BEGIN IMMEDIATE;") + kHistorySchema +
                                "PRAGMA user_version=" + std::to_string(kHistorySchemaVersion) +
                                ";COMMIT;";
      rc = sqlite3_exec(db_, setUp.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return true;
    if (Corrupt(rc) && attempt == 0) {
      MoveAside((rc & 0xFF) == SQLITE_NOTADB ? "not a database" : "corrupt");
      if (!OffBecause().empty()) return false;
      continue;
    }
    const std::string why = (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED
                                ? "it is locked by another program"
                                : sqlite3_errmsg(db_);
    TurnOff(path_ + " cannot be used: " + why + ".");
    Close();
    return false;
  }
  return false;
}

// BEGIN IMMEDIATE asks for the write lock at once, so a busy file is noticed before any row is
// bound. A failure rolls everything back, so the caller may pass the same batch again without
// storing rows twice.
int HistoryWriter::Write(const std::vector<HistoryRow>& batch) {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_stmt* line = nullptr;
  sqlite3_stmt* index = nullptr;
  sqlite3_stmt* up = nullptr;
  sqlite3_stmt* down = nullptr;
  rc = sqlite3_prepare_v2(db_,
                          "INSERT INTO lines(at, port, stream, channel, kind, call, direction, "
                          "link, text) VALUES (?,?,?,?,?,?,?,?,?)",
                          -1, &line, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(db_, "INSERT INTO lines_fts(rowid, text) VALUES (?,?)", -1, &index,
                            nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO links(started, port, stream, channel, call, owner) "
                            "VALUES (?,?,?,?,?,?)",
                            -1, &up, nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(db_, "UPDATE links SET ended = ? WHERE id = ?", -1, &down, nullptr);
  }
  std::vector<int> added;  // links numbered in this batch: forgotten again if it fails
  for (std::size_t i = 0; rc == SQLITE_OK && i < batch.size(); ++i) {
    const HistoryRow& r = batch[i];
    sqlite3_stmt* st = nullptr;
    const auto id = linkIds_.find(r.link);
    switch (r.kind) {
      case HistoryRow::Kind::kLine:
        st = line;
        sqlite3_bind_int64(st, 1, r.at);
        sqlite3_bind_int(st, 2, r.port);
        sqlite3_bind_int(st, 3, r.stream);
        sqlite3_bind_int(st, 4, r.channel);
        sqlite3_bind_text(st, 5, r.kind_.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, r.call.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 7, r.direction.c_str(), -1, SQLITE_TRANSIENT);
        if (id != linkIds_.end()) {
          sqlite3_bind_int64(st, 8, id->second);
        } else {
          sqlite3_bind_null(st, 8);
        }
        sqlite3_bind_text(st, 9, r.text.c_str(), -1, SQLITE_TRANSIENT);
        break;
      case HistoryRow::Kind::kLinkUp:
        // Asked before this link's own row is there; only the terminal's links are told.
        if (!r.agw) LastContact(r);
        st = up;
        sqlite3_bind_int64(st, 1, r.at);
        sqlite3_bind_int(st, 2, r.port);
        sqlite3_bind_int(st, 3, r.stream);
        sqlite3_bind_int(st, 4, r.channel);
        sqlite3_bind_text(st, 5, r.call.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, r.agw ? "agw" : "terminal", -1, SQLITE_STATIC);
        break;
      case HistoryRow::Kind::kLinkDown:
        // Without a known row there is nothing to end, as when the link came up in a file since
        // moved aside. rc is still SQLITE_OK, so the batch goes on.
        if (id == linkIds_.end()) continue;
        st = down;
        sqlite3_bind_int64(st, 1, r.at);
        sqlite3_bind_int64(st, 2, id->second);
        break;
    }
    rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc == SQLITE_OK && r.kind == HistoryRow::Kind::kLine) {
      // The index row takes the rowid of the line just stored, which ties the two together. It is
      // read while the insert into lines is still the connection's latest.
      sqlite3_bind_int64(index, 1, sqlite3_last_insert_rowid(db_));
      sqlite3_bind_text(index, 2, r.text.c_str(), -1, SQLITE_STATIC);
      rc = sqlite3_step(index);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
      sqlite3_reset(index);
    }
    if (rc == SQLITE_OK && r.kind == HistoryRow::Kind::kLinkUp) {
      linkIds_[r.link] = sqlite3_last_insert_rowid(db_);
      added.push_back(r.link);
    }
  }
  sqlite3_finalize(line);
  sqlite3_finalize(index);
  sqlite3_finalize(up);
  sqlite3_finalize(down);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // The rollback removed these rows, so their ids could later belong to other links. A retry
    // numbers them anew.
    for (int link : added)
      linkIds_.erase(link);
  }
  return rc;
}

void HistoryWriter::Prune() {
  if (keepDays_ <= 0) return;
  // Keeping 30 days gives 30 * 86400 = 2,592,000 seconds before now. The LL makes the product 64
  // bits wide; a 32-bit int would overflow from 24,856 days.
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr)) - keepDays_ * 86400LL;
  sqlite3_stmt* lines = nullptr;
  sqlite3_stmt* links = nullptr;
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return;
  rc = sqlite3_prepare_v2(db_, kPruneLinesSql, -1, &lines, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kPruneLinksSql, -1, &links, nullptr);
  for (sqlite3_stmt* st : {lines, links}) {
    if (st == nullptr) continue;
    sqlite3_bind_int64(st, 1, before);
    if (rc == SQLITE_OK && sqlite3_step(st) != SQLITE_DONE) rc = sqlite3_errcode(db_);
    sqlite3_finalize(st);
  }
  // A busy database is pruned at the next start.
  sqlite3_exec(db_, rc == SQLITE_OK ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
}

void HistoryWriter::Run() {
  if (!Open()) return;
  Prune();
  bool stopping = false;
  bool toldFull = false;
  while (!stopping || db_ != nullptr) {
    std::vector<HistoryRow> batch;
    {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait_for(lock, kPause, [this] { return stop_ || !queue_.empty(); });
      stopping = stop_;
      batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
      queue_.clear();
      inFlight_ = batch.size();
    }
    if (batch.empty()) {
      if (stopping) break;
      continue;
    }
    int rc = Write(batch);
    // When the rename works, the batch goes into the new file. linkIds_ is empty by then, so lines
    // of links from earlier batches are stored without a link. A second corruption ends in
    // TurnOff() below.
    if (Corrupt(rc)) {
      MoveAside("found corrupt while it was written");
      if (!OffBecause().empty() || !Open()) return;
      rc = Write(batch);
    }
    if (rc == SQLITE_OK) {
      std::lock_guard<std::mutex> lock(m_);
      committed_ += batch.size();
      inFlight_ = 0;
      toldFull = false;
    } else if (Passing(rc) && !stopping) {
      // Kept, in front of what came meanwhile, as far as the bound allows.
      std::lock_guard<std::mutex> lock(m_);
      inFlight_ = 0;
      // Walked backwards because each push_front lands ahead of the one before: with batch A, B
      // and C queued since, the queue becomes B, C and then A, B, C, the order of arrival.
      for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
        if (queue_.size() >= bound_) {
          ++dropped_;
          continue;
        }
        queue_.push_front(std::move(*it));
      }
      if ((rc & 0xFF) == SQLITE_FULL && !toldFull) {
        toldFull = true;
        notices_.push_back("The disk of the station history " + path_ +
                           " is full: its rows wait and are written when there is room.");
      }
    } else {
      // Reached by an error that waiting does not cure, and by a passing one during the stop,
      // since no later round follows.
      TurnOff(path_ + " could not be written: " + sqlite3_errstr(rc) + ".");
      Close();
      return;
    }
    if (stopping) break;
    // A few commits a second: the rows of a busy moment go together.
    std::unique_lock<std::mutex> lock(m_);
    // Waits for stop_ alone, so arriving rows gather for the next batch while the destructor can
    // still cut the pause short.
    cv_.wait_for(lock, kPause, [this] { return stop_; });
  }
  Close();
}

}  // namespace vh
