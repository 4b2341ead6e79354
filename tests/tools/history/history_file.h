// A station history database for one test, made with the terminal's own layout and filled
// with the rows a test names.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vh::test {

struct TestLine {
  std::int64_t at = 0;
  std::string call{};
  int channel = 1;
  std::string direction = "received";
  std::string text{};
  std::int64_t link = 0;  // links.id, 0 for none
};

class HistoryFile {
 public:
  // Creates `path` with the schema, in WAL mode, its user_version set.
  explicit HistoryFile(std::string path);
  ~HistoryFile();
  HistoryFile(const HistoryFile&) = delete;
  HistoryFile& operator=(const HistoryFile&) = delete;

  std::int64_t AddLink(std::int64_t started, std::optional<std::int64_t> ended,
                       const std::string& call);
  std::int64_t AddLine(const TestLine& line);
  void Exec(const std::string& sql);
  // The first column of the first row of a query, with `text` bound to its parameter if any.
  std::int64_t Number(const std::string& sql, const std::string& text = "");
  // Ends the connection (and its WAL), so that the file alone holds everything.
  void Close();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
};

// "YYYY-MM-DD HH:MM:SS" (UTC) as seconds since 1970.
std::int64_t Utc(const std::string& when);

}  // namespace vh::test
