/*
 * Builds station history databases for the tests directly through SQLite, so the program is
 * checked on rows it did not write itself. The constructor lays down schema and version, AddLink
 * returns an id that a later AddLine can carry, and Number reads a single value back. They share
 * one connection, which ends with Close; after that no more rows can be added or counted through
 * the object. SQL errors become test failures, and Utc turns readable times into the seconds the
 * rows store.
 */
#include "tests/tools/history/history_file.h"

#include <gtest/gtest.h>

#include <ctime>

#include "host/history/history_schema.h"

namespace vh::test {

HistoryFile::HistoryFile(std::string path) : path_(std::move(path)) {
  if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
  // A write-ahead log lets other connections read while this one stays open.
  Exec("PRAGMA journal_mode=WAL");
  Exec(kHistorySchema);
  Exec("PRAGMA user_version=" + std::to_string(kHistorySchemaVersion));
}

HistoryFile::~HistoryFile() {
  Close();
}

// May be called again, as the destructor does after a test has closed the file: closing a null
// handle does nothing.
void HistoryFile::Close() {
  sqlite3_close(db_);
  db_ = nullptr;
}

void HistoryFile::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (error != nullptr ? error : "?");
  }
  sqlite3_free(error);
}

std::int64_t HistoryFile::AddLink(std::int64_t started, std::optional<std::int64_t> ended,
                                  const std::string& call) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db_,
                     "INSERT INTO links(started, ended, port, stream, channel, call) "
                     "VALUES (?, ?, 1, 1, 1, ?)",
                     -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, started);
  // Left unbound, the parameter is NULL, which marks a link that never ended.
  if (ended) sqlite3_bind_int64(st, 2, *ended);
  sqlite3_bind_text(st, 3, call.c_str(), -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db_);
  sqlite3_finalize(st);
  return sqlite3_last_insert_rowid(db_);
}

std::int64_t HistoryFile::AddLine(const TestLine& line) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db_,
                     "INSERT INTO lines(at, port, stream, channel, kind, call, direction, link, "
                     "text) VALUES (?, 1, 1, ?, 'link', ?, ?, ?, ?)",
                     -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, line.at);
  sqlite3_bind_int(st, 2, line.channel);
  // Passes the length so that a zero byte does not cut the value short.
  sqlite3_bind_text(st, 3, line.call.data(), static_cast<int>(line.call.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 4, line.direction.c_str(), -1, SQLITE_TRANSIENT);
  // A link of 0 means none and is stored as NULL.
  if (line.link != 0) sqlite3_bind_int64(st, 5, line.link);
  sqlite3_bind_text(st, 6, line.text.data(), static_cast<int>(line.text.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db_);
  sqlite3_finalize(st);
  // Taken before the index insert, which sets the last row id anew.
  const std::int64_t id = sqlite3_last_insert_rowid(db_);
  // Indexed as the terminal indexes its lines.
  sqlite3_prepare_v2(db_, "INSERT INTO lines_fts(rowid, text) VALUES (?, ?)", -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, id);
  sqlite3_bind_text(st, 2, line.text.data(), static_cast<int>(line.text.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db_);
  sqlite3_finalize(st);
  return id;
}

std::int64_t HistoryFile::Number(const std::string& sql, const std::string& text) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    return -1;
  }
  if (sqlite3_bind_parameter_count(st) > 0) {
    sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
  }
  // Stays -1 when no row comes back, which is also reported as a failure.
  std::int64_t value = -1;
  if (sqlite3_step(st) == SQLITE_ROW) {
    value = sqlite3_column_int64(st, 0);
  } else {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
  }
  sqlite3_finalize(st);
  return value;
}

std::int64_t Utc(const std::string& when) {
  std::tm tm{};
  if (strptime(when.c_str(), "%Y-%m-%d %H:%M:%S", &tm) == nullptr) ADD_FAILURE() << when;
  // timegm reads the fields as UTC, whatever time zone the machine is set to.
  return static_cast<std::int64_t>(timegm(&tm));
}

}  // namespace vh::test
