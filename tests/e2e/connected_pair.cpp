#include "tests/e2e/connected_pair.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vh::test {

std::string Screens(Station& a, Station& b) {
  return a.call + ":\n" + a.term.Screen() + "\n" + b.call + ":\n" + b.term.Screen();
}

std::string EveryByteValue(std::size_t size) {
  std::string out;
  for (std::size_t i = 0; out.size() < size; ++i) {
    out += static_cast<char>(i % 256);
    if (i % 97 == 0) out += "\xC0\xC0\xDB\xDB\xC0";
  }
  out.resize(size);
  return out;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

StoppedAtEnd SpawnPairTnc(const Station& a, const Station& b, const std::string& trace) {
  return StoppedAtEnd{Spawn({Bin("tncsim"),   "--clock", "now",    "--start",   "command",
                             "--no-stations", "--baud",  "38400",  "--air-bps", "38400",
                             "--tnc",         a.tnc,     "--call", a.call,      "--tnc",
                             b.tnc,           "--call",  b.call,   "--trace",   trace})};
}

bool ConnectPair(Station& a, Station& b) {
  if (!WaitForPath(a.tnc) || !WaitForPath(b.tnc)) {
    ADD_FAILURE() << "no simulated TNC";
    return false;
  }
  for (Station* s : {&a, &b}) {
    const int made =
        RunToEnd({Bin("cfgtool"), "new", s->dir + "/VH2PLUS.CFG", "CommPort=1", "CommSpeed=38400",
                  "StationId=DE " + s->call, "HomeDir=C:\\", "ReceiveDir=C:\\RX\\",
                  "TransmitDir=C:\\TX\\", "PacingSeconds=0", "BinaryWait=60", "MessageDelay=3"});
    if (made != 0) {
      ADD_FAILURE() << "cfgtool gave " << made;
      return false;
    }
    ScopedCurrentDir cwd(s->dir);
    if (!StartHostToMainLoop(s->term, s->tnc)) {
      ADD_FAILURE() << "host did not start:\n" << s->term.Screen();
      return false;
    }
  }
  a.term.Key(FunctionKey(1));
  if (!a.term.WaitForText("Connect to:")) {
    ADD_FAILURE() << a.term.Screen();
    return false;
  }
  a.term.Type(b.call);
  a.term.Key(VTERM_KEY_ENTER);
  const bool connected = WaitBoth(a, b, [&] {
    return Shows(a, "*** CONNECTED TO " + b.call) && Shows(b, "*** CONNECTED to " + a.call);
  });
  // The connect notices close by themselves; then B shows the new connection's Channel.
  const bool settled = connected && WaitBoth(a, b, [&] {
                         return !Shows(a, "STATUS MESSAGE") && !Shows(b, "STATUS MESSAGE");
                       });
  if (settled) b.term.Key(VTERM_KEY_PAGEUP);
  if (!settled || !WaitBoth(a, b, [&] { return Shows(b, "Channel:1 "); })) {
    ADD_FAILURE() << "no connection\n" << Screens(a, b);
    return false;
  }
  return true;
}

void ExitConnectedPair(Station& a, Station& b) {
  for (Station* s : {&a, &b}) {
    s->term.Char(U'x', VTERM_MOD_ALT);
    ASSERT_TRUE(s->term.WaitForText("Version:")) << s->term.Screen();
    s->term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(s->term.WaitForText("Exit anyway?")) << s->term.Screen();
    s->term.Key(VTERM_KEY_TAB);
    s->term.Key(VTERM_KEY_ENTER);
  }
  EXPECT_EQ(a.term.WaitExit(20000), 0) << a.term.Screen();
  EXPECT_EQ(b.term.WaitExit(20000), 0) << b.term.Screen();
}

}  // namespace vh::test
