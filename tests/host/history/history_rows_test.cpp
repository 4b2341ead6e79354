// What the station history keeps of the traffic: frames from the TNC through the dispatch and
// a typed line, in one station on the virtual clock; then the rows read back from the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "host/channels/dispatch.h"
#include "host/channels/scrollback.h"
#include "host/core/main_loop.h"
#include "host/history/history_store.h"
#include "host/link/process_frame.h"
#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"
#include "tools/tncsim/control.h"

namespace vh::test {
namespace {

std::vector<std::string> Rows(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::vector<std::string> out;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* v = sqlite3_column_text(st, i);
        row += (i ? "|" : "") + std::string(v ? reinterpret_cast<const char*>(v) : "NULL");
      }
      out.push_back(row);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// A frame as the splitter hands it on, decoded by the program's own decoder.
ReceivedFrame Frame(char type, char port, char stream, const std::string& payload) {
  ReceivedFrame f;
  EXPECT_TRUE(DecodeFrame(std::string{type, port, stream} + payload, f));
  return f;
}

TEST(HistoryRows, EachKindOfTrafficIsKeptAndTransfersAreNot) {
  HostRig rig;
  Host& host = rig.host();
  rig.OpenAndLayOut();
  host.tncLink = 1;
  const std::string path = rig.dir / "history.sqlite3";
  host.history.path = path;
  StartHistory(host);
  const auto dispatch = [&](const ReceivedFrame& f) {
    DispatchFrame(host, f, LookupChannel(host.channels, f.stream, f.port));
  };
  dispatch(Frame('S', '1', 'A', "*** CONNECTED to K1ABC"));
  const int channel = LookupChannel(host.channels, 1, 1);
  ASSERT_GT(channel, 0);
  dispatch(Frame('D', '1', 'A', "hello from k1abc\r"));
  dispatch(Frame('D', '1', 'A', "\x01VH2+Bbinary transfer bytes"));  // a transfer: not kept
  dispatch(Frame('D', '1', 'A', "half a li"));  // kept when the line typed after it goes
  dispatch(Frame('M', '1', '0', "KB1MON>CQ <UI>:\rbeacon text"));
  dispatch(Frame('C', '1', '0', "PACLEN 128\r"));
  host.link.currentChannel = host.link.keyboardChannel = channel;
  rig.keys().Text("typed to k1abc");
  rig.keys().Key(kKeyEnter);
  RunUntil(
      host, [&] { return rig.keys().Left() == 0; }, 18 * 5);
  RunUntil(
      host, [] { return false; }, 18 * 3);  // the partial line's two seconds
  dispatch(Frame('S', '1', 'A', "*** DISCONNECTED"));
  // The same station again: its Channel names the last contact.
  dispatch(Frame('S', '1', 'A', "*** CONNECTED to K1ABC"));
  const int again = LookupChannel(host.channels, 1, 1);
  ASSERT_TRUE(HistoryFlush(host, 5'000'000));
  RunUntil(
      host, [] { return false; }, 2);
  const Scrollback& sb = host.channels.channels[again].scrollback;
  std::string shown;
  for (int i = 1; i <= ScrollbackSize(sb); ++i)
    shown += ScrollbackLine(sb, i) + "|";
  EXPECT_NE(shown.find("Last contact with K1ABC "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" UTC, 5 lines"), std::string::npos) << shown;
  dispatch(Frame('S', '1', 'A', "*** DISCONNECTED"));
  StopHistory(host);

  const std::vector<std::string> lines =
      Rows(path,
           "SELECT kind, call, direction, text FROM lines WHERE link IS NULL OR link = "
           "(SELECT min(id) FROM links) ORDER BY id");
  const std::vector<std::string> expected = {
      "link|K1ABC|status|*** CONNECTED to K1ABC",
      "link|K1ABC|received|hello from k1abc",
      "monitor||received|(P1) KB1MON>CQ <UI>:",
      "monitor||received|beacon text",
      "command||received|PACLEN 128",
      "link|K1ABC|received|half a li",
      "link|K1ABC|sent|typed to k1abc",
      "link|K1ABC|status|*** DISCONNECTED",
  };
  EXPECT_EQ(lines, expected);
  const std::vector<std::string> links =
      Rows(path, "SELECT call, owner, ended IS NOT NULL, port, stream FROM links");
  EXPECT_EQ(links, (std::vector<std::string>{"K1ABC|terminal|1|1|1", "K1ABC|terminal|1|1|1"}));
  // The lines of the link name it.
  EXPECT_EQ(Rows(path, "SELECT count(*) FROM lines WHERE link IS NOT NULL"),
            std::vector<std::string>{"7"});
}

// A line the station has not ended stays its own row when a status line or a typed line
// comes within the two seconds: before them, as it came.
TEST(HistoryRows, AnUnfinishedLineIsKeptApartFromWhatFollows) {
  HostRig rig;
  Host& host = rig.host();
  rig.OpenAndLayOut();
  host.tncLink = 1;
  const std::string path = rig.dir / "history.sqlite3";
  host.history.path = path;
  StartHistory(host);
  const auto dispatch = [&](const ReceivedFrame& f) {
    DispatchFrame(host, f, LookupChannel(host.channels, f.stream, f.port));
  };
  dispatch(Frame('S', '1', 'A', "*** CONNECTED to K1ABC"));
  dispatch(Frame('D', '1', 'A', "Name? "));
  HistorySentLine(host, LookupChannel(host.channels, 1, 1), "Ann");
  dispatch(Frame('D', '1', 'A', "73 de k1abc"));
  dispatch(Frame('S', '1', 'A', "*** DISCONNECTED"));
  StopHistory(host);
  EXPECT_EQ(
      Rows(path, "SELECT direction, text FROM lines ORDER BY id"),
      (std::vector<std::string>{"status|*** CONNECTED to K1ABC", "received|Name? ", "sent|Ann",
                                "received|73 de k1abc", "status|*** DISCONNECTED"}));
}

// Kept as the screen shows the code page's glyphs, in UTF-8, and read back into the code page;
// what it has no glyph for, and bytes that are not UTF-8, come back as "?".
TEST(HistoryRows, TheScreensGlyphsAreKeptAsUtf8) {
  HostRig rig;
  Host& host = rig.host();
  rig.OpenAndLayOut();
  host.tncLink = 1;
  const std::string path = rig.dir / "glyphs.sqlite3";
  host.history.path = path;
  StartHistory(host);
  DispatchFrame(host, Frame('C', '1', '0', "\x8E\xB0 \x01\r"), 0);
  StopHistory(host);
  EXPECT_EQ(Rows(path, "SELECT text FROM lines"),
            std::vector<std::string>{"\xC3\x84\xE2\x96\x91 \xE2\x98\xBA"});
  EXPECT_EQ(HistoryCodePage("\xC3\x84\xE2\x96\x91 \xE2\x98\xBA"), "\x8E\xB0 \x01");
  EXPECT_EQ(HistoryCodePage("a\xF0\x9F\x93\xBB b\xFF c\xE2\x82"), "a? b? c??");
}

// A burst of lines through the real receive path, as a fast line delivers them: every one kept.
TEST(HistoryRows, ABurstOfLinesIsKeptWhole) {
  HostRig rig;
  Host& host = rig.host();
  rig.OpenAndLayOut();
  host.tncLink = 1;
  const std::string path = rig.dir / "burst.sqlite3";
  host.history.path = path;
  StartHistory(host);
  for (int first = 0; first < 300; first += 100) {
    std::string command = "raw tnc1 ";
    for (int n = first; n < first + 100; ++n) {
      char line[40];
      std::snprintf(line, sizeof line, "\\xC0D10L%06d x\\r\\xC0", n);
      command += line;
    }
    EXPECT_EQ(tncsim::RunControlCommand(rig.station.sim, command), "OK\n");
  }
  RunUntil(
      host, [] { return false; }, 18 * 10);
  StopHistory(host);
  EXPECT_EQ(Rows(path, "SELECT count(*) FROM lines WHERE text LIKE 'L%'"),
            std::vector<std::string>{"300"});
}

}  // namespace
}  // namespace vh::test
