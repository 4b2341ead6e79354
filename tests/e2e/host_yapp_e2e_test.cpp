// Two hosts in real terminal emulators on two simulated TNCs of one tncsim sharing one air
// channel, connected to each other: a file of every byte value goes from A to B with YAPP
// ("Xmit YAPP File" from the File menu), and another from B to A (its key, Alt+F5); each
// receiver accepts in the upload request window. Both copies are identical, each sender sees
// its completion notice and each receiver its file's, and the status lines are back to normal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/e2e/connected_pair.h"
#include "tests/e2e/processes.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/two_hosts.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

// The file goes from `from` to `to`: the name typed into the file box that `start` opened, the
// request accepted at `to`, and both ends' notices awaited.
void SendWithYapp(Station& from, Station& to, const std::string& name,
                  const std::function<void()>& start) {
  start();
  ASSERT_TRUE(from.term.WaitForText("Enter a filename")) << from.term.Screen();
  from.term.Type(name);
  from.term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitBoth(from, to, [&] { return Shows(to, "YAPP File Upload Request, Channel:"); }))
      << Screens(from, to);
  to.term.Char(U'a');
  bool sent = false, received = false;
  ASSERT_TRUE(WaitBoth(
      from, to,
      [&] {
        sent = sent || Shows(from, "YAPP send complete");
        received = received || Shows(to, "YAPP file received");
        return sent && received;
      },
      180000))
      << Screens(from, to);
}

TEST(HostYappE2e, FilesOfEveryByteValueCrossBothWays) {
  ScratchDir dir("host_yapp_e2e");
  Station a{"N0AAA", dir / "a", dir / "tnc_a", {}};
  Station b{"N0BBB", dir / "b", dir / "tnc_b", {}};
  const std::string ab = EveryByteValue(20 * 1024), ba = EveryByteValue(12 * 1024 + 7);
  for (Station* s : {&a, &b}) {
    std::filesystem::create_directories(s->dir + "/TX");
    std::filesystem::create_directories(s->dir + "/RX");
  }
  {
    std::ofstream out(a.dir + "/TX/AB.BIN", std::ios::binary);
    out << ab;
  }
  {
    std::ofstream out(b.dir + "/TX/BA.BIN", std::ios::binary);
    out << ba;
  }
  const StoppedAtEnd sim = SpawnPairTnc(a, b, dir / "trace.txt");
  ASSERT_GT(sim.pid, 0);
  ASSERT_TRUE(ConnectPair(a, b));

  SendWithYapp(a, b, "ab.bin", [&] {
    a.term.Char(U'f', VTERM_MOD_ALT);
    ASSERT_TRUE(a.term.WaitForText("Xmit YAPP File (Alt-F5)")) << a.term.Screen();
    // Up from the first item goes round to the last: Edit Watch Words, Search History, this one.
    for (int i = 0; i < 3; ++i)
      a.term.Key(VTERM_KEY_UP);
    a.term.Key(VTERM_KEY_ENTER);
  });
  SendWithYapp(b, a, "ba.bin", [&] { b.term.Key(FunctionKey(5), VTERM_MOD_ALT); });
  EXPECT_TRUE(ReadFile(b.dir + "/RX/AB.BIN") == ab);
  EXPECT_TRUE(ReadFile(a.dir + "/RX/BA.BIN") == ba);

  EXPECT_TRUE(WaitBoth(a, b, [&] {
    return Shows(a, "*** CONNECTED TO N0BBB") && Shows(b, "*** CONNECTED TO N0AAA") &&
           !Shows(a, "YAPP") && !Shows(b, "YAPP");
  })) << Screens(a, b);

  ExitConnectedPair(a, b);
}

}  // namespace
}  // namespace vh::test
