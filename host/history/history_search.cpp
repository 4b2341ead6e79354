/*
 * Finds kept lines by their words and shows the conversation around a chosen one. The command
 * loops over three nested steps: the words box feeds SearchHistory, its hits fill a list, and the
 * chosen hit goes to HistoryConversation, whose lines open in a read-only editor. Each query opens
 * its own read-only connection and closes it before returning, so none stays open while a box
 * waits for the operator. Text leaves the database as UTF-8 and is turned into the screen's code
 * page before it is shown.
 */
#include "host/history/history_search.h"

#include <sqlite3.h>

#include <ctime>

#include "host/core/host.h"
#include "host/files/file_editing.h"
#include "host/history/history_query.h"
#include "host/line/tnc_line.h"
#include "host/link/tnc_hold.h"
#include "platform/screen/screen.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/editor.h"

namespace vh {

namespace {

constexpr int kMostHits = 200;
constexpr int kAroundLines = 200;

// A NULL column becomes an empty string, because std::string cannot be built from a null pointer.
std::string Column(sqlite3_stmt* st, int i) {
  const unsigned char* v = sqlite3_column_text(st, i);
  return v != nullptr ? reinterpret_cast<const char*>(v) : "";
}

// The time is shown in UTC, not local time. The formats used here give at most 17 characters,
// which fit the buffer; a longer one must be checked against its 32 bytes.
std::string When(std::int64_t at, const char* format) {
  const std::time_t t = at;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

sqlite3* OpenReadOnly(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // A failed open normally still yields a handle, so the message is read from it before it is
    // closed.
    error = "The station history " + path + " cannot be read: " + sqlite3_errmsg(db) + ".";
    sqlite3_close(db);
    return nullptr;
  }
  // A query that meets a lock is retried for up to two seconds before it fails as busy.
  sqlite3_busy_timeout(db, 2000);
  return db;
}

}  // namespace

bool SearchHistory(const std::string& path, const std::string& typed, int limit,
                   std::vector<HistoryHit>& hits, std::string& error) {
  hits.clear();
  const std::string match = HistoryMatchQuery(typed);
  if (match.empty()) {
    error = "Type the words to look for.";
    return false;
  }
  sqlite3* db = OpenReadOnly(path, error);
  if (db == nullptr) return false;
  sqlite3_stmt* st = nullptr;
  // rc carries the outcome through both stages: a failed prepare skips the loop and a failing step
  // ends it, so anything but SQLITE_DONE afterwards is an error. Hits collected before a failing
  // step stay in the vector, so the caller must go by the return value.
  int rc = sqlite3_prepare_v2(
      db,
      "SELECT l.id, l.at, coalesce(l.link, 0), l.channel, l.call, "
      "snippet(lines_fts, 0, '[', ']', '...', 8) FROM lines_fts JOIN lines l ON "
      "l.id = lines_fts.rowid WHERE lines_fts MATCH ? ORDER BY lines_fts.rowid DESC LIMIT ?",
      -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st, 1, match.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, limit);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      HistoryHit h;
      h.id = sqlite3_column_int64(st, 0);
      h.at = sqlite3_column_int64(st, 1);
      h.link = sqlite3_column_int64(st, 2);
      h.channel = sqlite3_column_int(st, 3);
      h.call = Column(st, 4);
      h.piece = HistoryCodePage(Column(st, 5));
      hits.push_back(std::move(h));
    }
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) {
    // The index's own words for what it cannot read, with what to do about it.
    error = "The search \"" + typed + "\" cannot be read (" + sqlite3_errmsg(db) +
            "). Plain words are looked for as words; in double quotes a phrase.";
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

// A database that cannot be opened gives the error text as the only line, so the caller has
// something to show in either case.
std::vector<std::string> HistoryConversation(const std::string& path, const HistoryHit& hit) {
  std::vector<std::string> out;
  std::string error;
  sqlite3* db = OpenReadOnly(path, error);
  if (db == nullptr) return {error};
  sqlite3_stmt* st = nullptr;
  bool whole = false;
  if (hit.link != 0) {
    sqlite3_prepare_v2(db, "SELECT count(*) FROM lines WHERE link = ?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, hit.link);
    // A link with exactly 2000 lines is still shown whole; with 2001 the hit gets the window of
    // neighbouring ids instead, as does a hit without a link.
    whole = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) <= kWholeLinkLines;
    sqlite3_finalize(st);
  }
  if (whole) {
    sqlite3_prepare_v2(db, "SELECT at, direction, text FROM lines WHERE link = ? ORDER BY id", -1,
                       &st, nullptr);
    sqlite3_bind_int64(st, 1, hit.link);
  } else {
    sqlite3_prepare_v2(db,
                       "SELECT at, direction, text FROM lines WHERE channel = ? AND id BETWEEN "
                       "? AND ? ORDER BY id",
                       -1, &st, nullptr);
    sqlite3_bind_int(st, 1, hit.channel);
    // The window counts ids over all channels and is then narrowed to the hit's own, so a hit with
    // id 1000 searches ids 800 to 1200 and may show far fewer than 401 lines.
    sqlite3_bind_int64(st, 2, hit.id - kAroundLines);
    sqlite3_bind_int64(st, 3, hit.id + kAroundLines);
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::string direction = Column(st, 1);
    const char* mark = direction == "sent" ? " < " : direction == "status" ? " * " : " > ";
    out.push_back(When(sqlite3_column_int64(st, 0), "%H:%M:%S") + mark +
                  HistoryCodePage(Column(st, 2)));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

void SearchHistoryCommand(Host& host) {
  const std::string& path = host.history.path;
  if (path.empty()) {
    HeldNotice(host, " The station history is off (VARNHOLD_HISTORY=off) ");
    return;
  }
  InputBoxSpec box;
  box.title = "Search History";
  box.prompt = "Words:";
  box.width = 40;
  box.maxLength = 200;
  for (;;) {
    const InputResult r = HeldInputBox(host, box);
    if (r.cancelled) return;
    // The words stay in the box, so after an error, an empty result or a closed list they can be
    // corrected rather than typed again.
    box.preset = r.text;
    std::vector<HistoryHit> hits;
    std::string error;
    if (!SearchHistory(path, r.text, kMostHits, hits, error)) {
      HeldMessageBox(host, WrapForBox(error, 60));
      continue;
    }
    if (hits.empty()) {
      HeldNotice(host, " Nothing in the history holds \"" + r.text + "\" ");
      continue;
    }
    ListBoxSpec list;
    list.title = "History: " + r.text;
    list.width = 74;
    for (const HistoryHit& h : hits) {
      std::string call = h.call.empty() ? "-" : h.call;
      // Pads or cuts the call to nine characters, so that the pieces line up in a column.
      call.resize(9, ' ');
      list.items.push_back(When(h.at, "%Y-%m-%d %H:%M ") + call + " " + h.piece);
    }
    for (;;) {
      HoldTnc(host);
      const int chosen = ListBox(host.platform, list);
      // The hold is released before the choice is looked at, so that leaving the loop below cannot
      // leave it in place.
      ReleaseTnc(host);
      // The list counts from 1 and gives 0 or less when it is left, hence the chosen - 1 for the
      // hits; the break leads back to the words box.
      if (chosen <= 0) break;
      // The list reopens on the entry just viewed.
      list.current = chosen;
      std::vector<std::string> lines = HistoryConversation(path, hits[chosen - 1]);
      EditorRequest view;
      view.top = 2;
      view.bottom = host.screen.layout.rows;
      view.attribute = EditorAttribute(host);
      view.title = " History " + When(hits[chosen - 1].at, "%Y-%m-%d") + " " +
                   hits[chosen - 1].call + " (read only, Esc leaves)";
      view.readOnly = true;
      // The view covers the terminal's screen, which is put back whole afterwards.
      CellGrid& grid = host.platform.screen->grid;
      const ScreenCursor cursor = host.platform.screen->cursor;
      const SavedArea screen = SaveArea(grid, 1, 1, grid.rows, grid.cols);
      HoldTnc(host);
      EditLines(host.platform, lines, view);
      ReleaseTnc(host);
      RestoreArea(grid, screen);
      host.platform.screen->cursor = cursor;
    }
  }
}

}  // namespace vh
