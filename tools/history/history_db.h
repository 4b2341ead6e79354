// The station history database as varnhold-history uses it: opened read-only for reading and
// read-write only for pruning, checked to be a history this program understands, and queried
// with every value bound. Every failure comes back as a sentence a user can act on.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vh {

// One row of the lines table, as printed.
struct HistoryLine {
  std::int64_t at = 0;  // UTC seconds since 1970
  std::string call;
  int channel = 0;
  std::string direction;
  std::string text;
};

// Which lines to read; what is left empty does not narrow them.
struct HistoryFilter {
  std::string match;                  // FTS5 MATCH text (HistoryMatchQuery's)
  std::string call;                   // upper case; without an SSID it takes every SSID too
  std::optional<std::int64_t> from;   // at >= from
  std::optional<std::int64_t> until;  // at < until
};

enum class HistoryOrder { kNewestFirst, kOldestFirst };

enum class HistoryOutcome {
  kOk,
  kRefused,    // the file cannot be used: missing, not a history, newer, damaged, busy
  kBadSearch,  // the database could not read the MATCH text
};

struct HistoryResult {
  HistoryOutcome outcome = HistoryOutcome::kOk;
  std::string message;  // why, without the program's name
};

struct HistoryPruned {
  std::int64_t lines = 0;
  std::int64_t links = 0;
};

class HistoryDb {
 public:
  enum class Access { kReadOnly, kReadWrite };

  // How long a busy database is waited for: the terminal commits a few times a second.
  static constexpr int kBusyMillis = 5000;

  HistoryDb() = default;
  ~HistoryDb();
  HistoryDb(const HistoryDb&) = delete;
  HistoryDb& operator=(const HistoryDb&) = delete;

  // Opens an existing file (never creates one) and checks its schema version.
  HistoryResult Open(const std::string& path, Access access);
  // Hands the filter's lines to `each` in the order asked, at most `limit` (-1: all).
  HistoryResult ReadLines(const HistoryFilter& filter, HistoryOrder order, std::int64_t limit,
                          const std::function<void(const HistoryLine&)>& each);
  // Deletes, in one transaction, the lines from before `before` and the links that ended (or
  // started, never having ended) before it and have no lines left.
  HistoryResult Prune(std::int64_t before, HistoryPruned& pruned);

  sqlite3* handle() const { return db_; }

 private:
  HistoryResult Trouble(int rc) const;

  std::string path_;
  sqlite3* db_ = nullptr;
};

}  // namespace vh
