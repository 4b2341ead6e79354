// The station history's database: one SQLite file (WAL mode) shared by the terminal, which
// writes it, and varnhold-history, which reads it from the shell. Its layout:
//
//   table links     one row a link: a connection Channel's, or an AGW client's
//     id        INTEGER PRIMARY KEY
//     started   INTEGER  UTC seconds since 1970 when the TNC reported it up
//     ended     INTEGER  the same when it ended; NULL while up (or when the run ended first)
//     port      INTEGER  the TNC's port, 1 or 2
//     stream    INTEGER  1 to 26
//     channel   INTEGER  the terminal's Channel
//     call      TEXT     the other station, upper case, as the link report named it
//     owner     TEXT     'terminal', or 'agw' for a link an AGW client owned (its text is not kept)
//
//   table lines     one row a line as it entered a scrollback
//     id        INTEGER PRIMARY KEY
//     at        INTEGER  UTC seconds since 1970
//     port      INTEGER  the TNC's port; 0 for the command channel
//     stream    INTEGER  1 to 26 on a link, else 0
//     channel   INTEGER  the Channel; the monitor and HF channels by their numbers
//     kind      TEXT     'link', 'command', 'monitor' or 'hf': which traffic it is
//     call      TEXT     the other station on a link, else ''
//     direction TEXT     'received', 'sent' or 'status'
//     link      INTEGER  links.id, NULL off a link
//     text      TEXT     the line as the screen shows it, in UTF-8 (from code page 437)
//
//   lines_fts       FTS5 index of lines.text (external content): every writer of lines adds
//                   the row's text to it in the same transaction (an insert trigger tripled
//                   the cost of each line); a trigger takes it out when a line is deleted
//
// PRAGMA user_version holds kHistorySchemaVersion. A database of a higher version is a newer
// program's: never written, never moved. Version 1 indexed its lines by a trigger, dropped on
// the way to version 2.
#pragma once

namespace vh {

inline constexpr int kHistorySchemaVersion = 2;

// Creates what is missing; safe on a database of this version.
inline constexpr const char* kHistorySchema = R"sql(
CREATE TABLE IF NOT EXISTS links (
  id INTEGER PRIMARY KEY,
  started INTEGER NOT NULL,
  ended INTEGER,
  port INTEGER NOT NULL,
  stream INTEGER NOT NULL,
  channel INTEGER NOT NULL,
  call TEXT NOT NULL,
  owner TEXT NOT NULL DEFAULT 'terminal'
);
CREATE INDEX IF NOT EXISTS links_call ON links(call, started);
CREATE TABLE IF NOT EXISTS lines (
  id INTEGER PRIMARY KEY,
  at INTEGER NOT NULL,
  port INTEGER NOT NULL,
  stream INTEGER NOT NULL,
  channel INTEGER NOT NULL,
  kind TEXT NOT NULL,
  call TEXT NOT NULL DEFAULT '',
  direction TEXT NOT NULL,
  link INTEGER REFERENCES links(id),
  text TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS lines_at ON lines(at);
CREATE INDEX IF NOT EXISTS lines_call ON lines(call, at);
CREATE INDEX IF NOT EXISTS lines_link ON lines(link);
CREATE VIRTUAL TABLE IF NOT EXISTS lines_fts USING fts5(text, content='lines', content_rowid='id');
DROP TRIGGER IF EXISTS lines_ai;
CREATE TRIGGER IF NOT EXISTS lines_ad AFTER DELETE ON lines BEGIN
  INSERT INTO lines_fts(lines_fts, rowid, text) VALUES ('delete', old.id, old.text);
END;
)sql";

// What a prune deletes, for a time `before` bound as the first parameter: the lines from before
// it, and the links that ended (or started, never having ended) before it. A link that still
// has lines stays, so that no line names a link that is gone.
inline constexpr const char* kPruneLinesSql = "DELETE FROM lines WHERE at < :before";
inline constexpr const char* kPruneLinksSql =
    "DELETE FROM links WHERE coalesce(ended, started) < :before AND NOT EXISTS "
    "(SELECT 1 FROM lines WHERE lines.link = links.id)";

}  // namespace vh
