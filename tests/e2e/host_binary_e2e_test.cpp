// Two hosts in real terminal emulators on two simulated TNCs of one tncsim sharing one air
// channel: one connects to the other and sends it a 50 KB file of every byte value with "Xmit
// BINARY File", the other accepts in the upload request window; the operators type to each
// other meanwhile. The copy is identical, both see their success notice, both status lines are
// back to normal, and each sees the other's line.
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

TEST(HostBinaryE2e, AFileOfEveryByteValueCrossesWhileTheOperatorsTalk) {
  ScratchDir dir("host_binary_e2e");
  Station a{"N0AAA", dir / "a", dir / "tnc_a", {}};
  Station b{"N0BBB", dir / "b", dir / "tnc_b", {}};
  std::filesystem::create_directories(a.dir + "/TX");
  std::filesystem::create_directories(b.dir + "/RX");
  const std::string contents = EveryByteValue(50 * 1024);
  {
    std::ofstream out(a.dir + "/TX/EVERY.BYT", std::ios::binary);
    out << contents;
  }
  const StoppedAtEnd sim = SpawnPairTnc(a, b, dir / "trace.txt");
  ASSERT_GT(sim.pid, 0);
  ASSERT_TRUE(ConnectPair(a, b));

  a.term.Char(U'f', VTERM_MOD_ALT);
  ASSERT_TRUE(a.term.WaitForText("Xmit BINARY File")) << a.term.Screen();
  // Up from the first item goes round to the last: Edit Watch Words, Search History, Xmit YAPP
  // File, this one.
  for (int i = 0; i < 4; ++i)
    a.term.Key(VTERM_KEY_UP);
  a.term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(a.term.WaitForText("Enter a filename")) << a.term.Screen();
  a.term.Type("every.byt");
  a.term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitBoth(a, b, [&] {
    return Shows(b, "Binary File Upload Request, Channel: 1") && Shows(b, "Filename: EVERY.BYT") &&
           Shows(b, "Bytes:  51200");
  })) << Screens(a, b);
  b.term.Char(U'a');
  ASSERT_TRUE(WaitBoth(a, b, [&] {
    return Shows(a, "SND BIN  Sent:") && Shows(b, "RCV BIN  Rcvd:") &&
           !Shows(a, "Awaiting Ready to Receive");
  })) << Screens(a, b);

  // Each operator types a line while the file goes.
  a.term.Type("hello from aaa");
  a.term.Key(VTERM_KEY_ENTER);
  b.term.Type("and back from bbb");
  b.term.Key(VTERM_KEY_ENTER);

  bool sentShown = false, receivedShown = false;
  ASSERT_TRUE(WaitBoth(
      a, b,
      [&] {
        sentShown = sentShown || Shows(a, "Successful File Transfer");
        receivedShown = receivedShown || Shows(b, " Binary Transfer Successful ");
        return sentShown && receivedShown;
      },
      180000))
      << Screens(a, b);
  EXPECT_TRUE(ReadFile(b.dir + "/RX/EVERY.BYT") == contents);
  EXPECT_TRUE(Shows(b, "hello from aaa")) << Screens(a, b);
  EXPECT_TRUE(Shows(a, "and back from bbb")) << Screens(a, b);

  // The notices gone, both status lines show the connection again.
  EXPECT_TRUE(WaitBoth(a, b, [&] {
    return Shows(a, "*** CONNECTED TO N0BBB") && Shows(b, "*** CONNECTED TO N0AAA") &&
           !Shows(a, "SND BIN") && !Shows(b, "RCV BIN");
  })) << Screens(a, b);

  ExitConnectedPair(a, b);
}

}  // namespace
}  // namespace vh::test
