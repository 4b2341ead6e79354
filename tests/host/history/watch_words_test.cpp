// Watch words: which lines hold one, and what the terminal does when a received or monitored
// line does.
#include "host/history/watch_words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/channels/dispatch.h"
#include "host/channels/switch_channel.h"
#include "host/core/main_loop.h"
#include "host/link/process_frame.h"
#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"

namespace vh::test {
namespace {

// An entry without an SSID also matches the call with one, so W1AW is found in "W1AW-7", while
// K1ABC-5 matches neither K1ABC-6 nor the bare K1ABC. Three digits after the dash are no SSID, so
// "W1AW-123" holds no match. The result is the entry as listed, whatever case the text uses, and
// an empty string when nothing matches.
TEST(WatchWords, WholeWordsInAnyCaseAndCallsWithAnSsid) {
  const std::vector<std::string> words = {"W1AW", "FIELD", "K1ABC-5"};
  const struct {
    const char* text;
    const char* found;
  } cases[] = {
      {"cq de w1aw", "W1AW"},
      {"de W1AW-7 k", "W1AW"},
      {"W1AWX here", ""},
      {"field day", "FIELD"},
      {"fielding", ""},
      {"K1ABC-5 calling", "K1ABC-5"},
      {"K1ABC-6 calling", ""},
      {"K1ABC calling", ""},
      {"(P1) W1AW>CQ <UI>:", "W1AW"},
      {"nothing to see", ""},
      {"W1AW-123 is no ssid", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindWatchWord(words, c.text), c.found) << c.text;
  }
}

// A frame as the splitter hands it on, decoded by the program's own decoder.
ReceivedFrame Frame(char type, char port, char stream, const std::string& payload) {
  ReceivedFrame f;
  // The decoder expects the type, port and stream characters directly in front of the payload. A
  // frame it refuses fails the test here but is still returned.
  EXPECT_TRUE(DecodeFrame(std::string{type, port, stream} + payload, f));
  return f;
}

TEST(WatchWords, AMatchRingsMarksAndNamesItsChannelUntilItIsViewed) {
  // Each pass starts with a fresh host: first with a HOST.WCH, then without one, when the call in
  // StationId is the word watched.
  for (const bool file : {true, false}) {
    SCOPED_TRACE(file);
    HostRig rig;
    Host& host = rig.host();
    SetFieldText(host.config.StationId, "DE N0OWN");
    // With this bell off, the extra tone counted below comes from the match.
    host.config.BellFlags = 0;  // the received-data bell off
    // The file has to exist before LoadWatchWords runs. Its lower-case word is expected back in
    // upper case and without the line ending.
    if (file) std::ofstream(std::filesystem::path(rig.dir.path()) / "HOST.WCH") << "sked\r\n";
    rig.OpenAndLayOut();
    LoadWatchWords(host);
    EXPECT_EQ(host.history.watch.words, std::vector<std::string>{file ? "SKED" : "N0OWN"});
    const auto dispatch = [&](const ReceivedFrame& f) {
      DispatchFrame(host, f, LookupChannel(host.channels, f.stream, f.port));
    };
    dispatch(Frame('S', '1', 'A', "*** CONNECTED to K1ABC"));
    const int channel = LookupChannel(host.channels, 1, 1);
    ASSERT_GT(channel, 0);
    // Text on the channel in view would need no notice, so the operator is moved to channel 0
    // before the data arrives.
    SwitchChannel(host, 0);
    RunUntil(
        host, [] { return false; }, 2);
    // Connecting may have sounded tones of its own, so the checks compare against this count: the
    // line without a word leaves it as it is, the matching one adds exactly one.
    const std::size_t tones = rig.station.speaker.played.size();
    dispatch(Frame('D', '1', 'A', "nothing here\r"));
    EXPECT_EQ(rig.station.speaker.played.size(), tones);
    dispatch(Frame('D', '1', 'A', file ? "our sked is at 20z\r" : "hello n0own\r"));
    EXPECT_EQ(rig.station.speaker.played.size(), tones + 1);
    RunUntil(
        host, [] { return false; }, 2);
    // The second status line is the row just above the transmit window.
    const int status2 = host.screen.layout.transmitTop - 1;
    EXPECT_NE(rig.Row(status2).find("WATCH K1ABC Ch " + std::to_string(channel)), std::string::npos)
        << rig.Row(status2);
    // Viewing the channel is what clears the notice; the two ticks after it let the main loop
    // redraw the row.
    SwitchChannel(host, channel);
    RunUntil(
        host, [] { return false; }, 2);
    EXPECT_EQ(rig.Row(status2).find("WATCH"), std::string::npos) << rig.Row(status2);
  }
}

// Without HOST.WCH the editor opens on what is watched, the operator's call, and leaving it
// keeps that.
TEST(WatchWords, TheMenuItemEditsTheWordsWatchedNow) {
  HostRig rig;
  Host& host = rig.host();
  SetFieldText(host.config.StationId, "DE N0OWN");
  rig.OpenAndLayOut();
  LoadWatchWords(host);
  // The key is queued before the command is called because the editor reads its keys while the
  // call is still running.
  rig.keys().Key(kKeyEscape);
  EditWatchWordsCommand(host);
  EXPECT_GT(rig.Shown(" Edit File: HOST.WCH"), 0);
  EXPECT_GT(rig.Shown("N0OWN"), 0);
  EXPECT_EQ(rig.Shown("File not found"), 0);
  EXPECT_EQ(host.history.watch.words, std::vector<std::string>{"N0OWN"});
  std::ifstream in(std::filesystem::path(rig.dir.path()) / "HOST.WCH");
  std::string first;
  // getline removes only the newline, so the carriage return left in the string shows that the
  // file is written with CR LF line ends.
  std::getline(in, first);
  EXPECT_EQ(first, "N0OWN\r");
}

}  // namespace
}  // namespace vh::test
