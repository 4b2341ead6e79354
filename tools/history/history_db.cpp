#include "tools/history/history_db.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/history/history_schema.h"

namespace vh {

namespace {

HistoryResult Refused(std::string message) {
  return HistoryResult{.outcome = HistoryOutcome::kRefused, .message = std::move(message)};
}

// A prepared statement that is finalized however the function using it ends.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql)
      : rc_(sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr)) {}
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepared() const { return rc_; }
  sqlite3_stmt* get() const { return st_; }
  void Bind(const char* name, std::int64_t value) {
    sqlite3_bind_int64(st_, sqlite3_bind_parameter_index(st_, name), value);
  }
  void Bind(const char* name, const std::string& value) {
    sqlite3_bind_text(st_, sqlite3_bind_parameter_index(st_, name), value.data(),
                      static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }

 private:
  sqlite3_stmt* st_ = nullptr;
  int rc_;
};

std::string Column(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

// FTS5's complaint about a MATCH text, said the way a user typed it.
std::string SearchTrouble(const std::string& said) {
  std::string why = said;
  if (why.starts_with("fts5: ")) why.erase(0, 6);
  if (why == "unterminated string") return "a double quote is not closed";
  if (why == "syntax error near \"\"") return "it ends where more was expected";
  if (why.starts_with("syntax error near ")) return "it does not parse at " + why.substr(18);
  if (why.starts_with("no such column: ")) {
    return "\"" + why.substr(16) + ":\" would pick a column, and there is no such column";
  }
  // What FTS5 says of a * with no word before it.
  if (why.starts_with("unknown ") && why.find(" query") != std::string::npos) {
    return "a * stands alone instead of after a word";
  }
  return why;
}

// The SELECT for a filter: fixed pieces only; the values come as parameters.
std::string LinesQuery(const HistoryFilter& f, HistoryOrder order) {
  std::string sql = "SELECT lines.at, lines.call, lines.channel, lines.direction, lines.text";
  sql += f.match.empty() ? " FROM lines WHERE 1"
                         : " FROM lines_fts JOIN lines ON lines.id = lines_fts.rowid"
                           " WHERE lines_fts MATCH :match";
  if (!f.call.empty()) {
    // W1AW takes W1AW-0 to W1AW-15 too: the names from "W1AW-" up to, not taking, "W1AW.".
    sql += f.call.find('-') != std::string::npos
               ? " AND lines.call = :call"
               : " AND (lines.call = :call OR (lines.call >= :low AND lines.call < :high))";
  }
  if (f.from) sql += " AND lines.at >= :from";
  if (f.until) sql += " AND lines.at < :until";
  // Newest first is the search, which stops at its limit: the rows' numbers are the order they
  // were kept in, and walking them (the index's own order for a match) finds the newest
  // without sorting every match first. An export takes everything anyway, sorted by time.
  if (order == HistoryOrder::kNewestFirst) {
    sql += f.match.empty() ? " ORDER BY lines.id DESC" : " ORDER BY lines_fts.rowid DESC";
  } else {
    sql += " ORDER BY lines.at, lines.id";
  }
  return sql + " LIMIT :limit";
}

}  // namespace

HistoryDb::~HistoryDb() {
  sqlite3_close_v2(db_);
}

HistoryResult HistoryDb::Trouble(int rc) const {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
      return Refused(path_ + " is not a station history database (not an SQLite file)");
    case SQLITE_CORRUPT:
      return Refused(path_ + " is damaged and cannot be read");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Refused(path_ + " is busy: another program holds it; try again");
    case SQLITE_READONLY:
      return Refused(path_ + " cannot be changed: it or its folder is read-only");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: {
      const int e = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
      return Refused(path_ + " cannot be opened" +
                     (e != 0 ? ": " + std::string(std::strerror(e)) : ""));
    }
    default:
      return Refused(path_ + " cannot be read: " + std::string(sqlite3_errstr(rc)) + " (" +
                     (db_ != nullptr ? sqlite3_errmsg(db_) : "") + ")");
  }
}

HistoryResult HistoryDb::Open(const std::string& path, Access access) {
  path_ = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Refused("there is no station history at " + path);
    return Refused(path + " cannot be opened: " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) return Refused(path + " is not a file");
  const int flags = access == Access::kReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return Trouble(rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyMillis);

  Statement version(db_, "PRAGMA user_version");
  rc = version.prepared();
  if (rc == SQLITE_OK) rc = sqlite3_step(version.get());
  if (rc != SQLITE_ROW) return Trouble(rc);
  const int found = sqlite3_column_int(version.get(), 0);
  if (found > kHistorySchemaVersion) {
    return Refused(path + " was written by a newer program (history version " +
                   std::to_string(found) + "; this one reads up to " +
                   std::to_string(kHistorySchemaVersion) +
                   "): use that program's varnhold-history");
  }
  // The terminal sets the version with the tables, so a file without one holds no history.
  if (found < 1) return Refused(path + " is not a station history database (it has no history)");
  return {};
}

HistoryResult HistoryDb::ReadLines(const HistoryFilter& filter, HistoryOrder order,
                                   std::int64_t limit,
                                   const std::function<void(const HistoryLine&)>& each) {
  Statement st(db_, LinesQuery(filter, order));
  if (st.prepared() != SQLITE_OK) return Trouble(st.prepared());
  if (!filter.match.empty()) st.Bind(":match", filter.match);
  if (!filter.call.empty()) {
    st.Bind(":call", filter.call);
    st.Bind(":low", filter.call + "-");
    st.Bind(":high", filter.call + ".");
  }
  if (filter.from) st.Bind(":from", *filter.from);
  if (filter.until) st.Bind(":until", *filter.until);
  st.Bind(":limit", limit);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    each(HistoryLine{.at = sqlite3_column_int64(st.get(), 0),
                     .call = Column(st.get(), 1),
                     .channel = sqlite3_column_int(st.get(), 2),
                     .direction = Column(st.get(), 3),
                     .text = Column(st.get(), 4)});
  }
  if (rc == SQLITE_DONE) return {};
  // The statement itself is fixed and prepared, so a plain error now is about the MATCH text.
  if (!filter.match.empty() && (rc & 0xFF) == SQLITE_ERROR) {
    return HistoryResult{.outcome = HistoryOutcome::kBadSearch,
                         .message = SearchTrouble(sqlite3_errmsg(db_))};
  }
  return Trouble(rc);
}

HistoryResult HistoryDb::Prune(std::int64_t before, HistoryPruned& pruned) {
  pruned = HistoryPruned{};
  // IMMEDIATE takes the write lock at once, waiting for the terminal's commit if need be.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Trouble(rc);
  {
    Statement lines(db_, kPruneLinesSql);
    Statement links(db_, kPruneLinksSql);
    rc = lines.prepared() != SQLITE_OK ? lines.prepared() : links.prepared();
    if (rc == SQLITE_OK) {
      lines.Bind(":before", before);
      rc = sqlite3_step(lines.get());
      pruned.lines = sqlite3_changes64(db_);
    }
    if (rc == SQLITE_DONE) {
      links.Bind(":before", before);
      rc = sqlite3_step(links.get());
      pruned.links = sqlite3_changes64(db_);
    }
    if (rc == SQLITE_DONE) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) return {};
  const HistoryResult trouble = Trouble(rc);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  pruned = HistoryPruned{};
  return trouble;
}

}  // namespace vh
