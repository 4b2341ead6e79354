// Two hosts in real terminal emulators on two simulated TNCs of one tncsim, which share its HF
// channel: both go to PACTOR standby from the menu, one calls the other with F2, both status
// lines show the link and its direction, text goes both ways with a change-over (Ins) each way,
// F3 on the caller ends the link and both are back in PACTOR standby; then a line keyed in RTTY
// on one appears in the other's HF window.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/e2e/processes.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/two_hosts.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

// Status line 2 while an HF mode is set: the row that starts with the HF port's state.
std::string HfStatusLine(Station& s) {
  for (int row = 1; row <= 25; ++row) {
    const std::string line = s.term.Row(row);
    if (line.starts_with("P2:")) return line;
  }
  return "";
}

bool HfStatusShows(Station& s, const std::string& text) {
  return HfStatusLine(s).find(text) != std::string::npos;
}

std::string Screens(Station& a, Station& b) {
  return a.call + ":\n" + a.term.Screen() + "\n" + b.call + ":\n" + b.term.Screen();
}

int WriteHfConfig(const std::string& file, const std::string& call) {
  return RunToEnd({Bin("cfgtool"), "new", file, "CommPort=1", "CommSpeed=9600",
                   "StationId=DE " + call, "HomeDir=C:\\", "AllModes=-1", "TwoPorts=-1"});
}

// Menu 2 and the item with the access key `key`.
void MenuItem(Station& s, char32_t key) {
  s.term.Char(U'2', VTERM_MOD_ALT);
  s.term.WaitForText("Return to PACKET");
  s.term.Char(key);
}

// A status notice (a link report) closes on the first key, which it uses up: the operator
// waits until it has gone by itself.
bool NoticesGone(Station& a, Station& b) {
  return WaitBoth(a, b, [&] { return !Shows(a, "STATUS MESSAGE") && !Shows(b, "STATUS MESSAGE"); });
}

TEST(HostHfE2e, TwoStationsHoldAPactorLinkAndHearEachOtherInRtty) {
  ScratchDir dir("host_hf_e2e");
  Station a{"N0AAA", dir / "a", dir / "tnc_a", {}};
  Station b{"N0BBB", dir / "b", dir / "tnc_b", {}};
  std::filesystem::create_directories(a.dir);
  std::filesystem::create_directories(b.dir);
  const StoppedAtEnd sim{
      Spawn({Bin("tncsim"), "--clock", "now", "--start", "command", "--no-stations", "--tnc", a.tnc,
             "--call", a.call, "--tnc", b.tnc, "--call", b.call, "--trace", dir / "trace.txt"})};
  ASSERT_GT(sim.pid, 0);
  ASSERT_TRUE(WaitForPath(a.tnc));
  ASSERT_TRUE(WaitForPath(b.tnc));
  for (Station* s : {&a, &b}) {
    ASSERT_EQ(WriteHfConfig(s->dir + "/VH2PLUS.CFG", s->call), 0);
    // host reads its configuration from the directory it starts in.
    ScopedCurrentDir cwd(s->dir);
    ASSERT_TRUE(StartHostToMainLoop(s->term, s->tnc)) << s->term.Screen();
  }

  for (Station* s : {&a, &b})
    MenuItem(*s, U's');  // PACTOR STANDBY
  ASSERT_TRUE(WaitBoth(a, b, [&] {
    return HfStatusShows(a, "PT-STBY") && HfStatusShows(b, "PT-STBY");
  })) << Screens(a, b);

  // The call: F2 in an ARQ standby asks for the call instead of a packet path.
  a.term.Key(FunctionKey(2));
  ASSERT_TRUE(a.term.WaitForText("PACTOR Connect")) << a.term.Screen();
  a.term.Type("n0bbb");
  a.term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitBoth(a, b, [&] {
    return HfStatusShows(a, "PT-ISS") && HfStatusShows(a, "<LINKED TO N0BBB>") &&
           HfStatusShows(b, "PT-IRS") && HfStatusShows(b, "<LINKED TO N0AAA>");
  })) << Screens(a, b);
  ASSERT_TRUE(NoticesGone(a, b)) << Screens(a, b);

  // The caller sends first; Ins passes the over.
  a.term.Type("hello from aaa");
  a.term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitBoth(a, b, [&] { return Shows(b, "hello from aaa"); })) << Screens(a, b);
  a.term.Key(VTERM_KEY_INS);
  ASSERT_TRUE(WaitBoth(a, b, [&] {
    return HfStatusShows(a, "PT-IRS") && HfStatusShows(b, "PT-ISS");
  })) << Screens(a, b);

  b.term.Type("and back from bbb");
  b.term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitBoth(a, b, [&] { return Shows(a, "and back from bbb"); })) << Screens(a, b);
  b.term.Key(VTERM_KEY_INS);
  ASSERT_TRUE(WaitBoth(a, b, [&] {
    return HfStatusShows(a, "PT-ISS") && HfStatusShows(b, "PT-IRS");
  })) << Screens(a, b);

  // F3 on the caller ends the link for both; each goes back to its standby.
  a.term.Key(FunctionKey(3));
  ASSERT_TRUE(WaitBoth(a, b, [&] {
    return HfStatusShows(a, "PT-STBY") && HfStatusShows(b, "PT-STBY") &&
           !HfStatusShows(a, "LINKED") && !HfStatusShows(b, "LINKED");
  })) << Screens(a, b);

  // RTTY: what one keys between Home and End the other hears.
  for (Station* s : {&a, &b})
    MenuItem(*s, U'r');
  ASSERT_TRUE(WaitBoth(a, b, [&] {
    return HfStatusShows(a, "P2:RTTY") && HfStatusShows(b, "P2:RTTY");
  })) << Screens(a, b);
  a.term.Key(VTERM_KEY_HOME);
  ASSERT_TRUE(WaitBoth(a, b, [&] { return HfStatusShows(a, "Transmit"); })) << Screens(a, b);
  a.term.Type("ryry de n0aaa");
  a.term.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(WaitBoth(a, b, [&] { return Shows(b, "ryry de n0aaa"); })) << Screens(a, b);
  a.term.Key(VTERM_KEY_END);
  EXPECT_TRUE(WaitBoth(a, b, [&] { return HfStatusShows(a, "Receive"); })) << Screens(a, b);

  for (Station* s : {&a, &b}) {
    s->term.Char(U'x', VTERM_MOD_ALT);
    ASSERT_TRUE(s->term.WaitForText("Version: 3.30")) << s->term.Screen();
    s->term.Key(VTERM_KEY_ENTER);
  }
  EXPECT_EQ(a.term.WaitExit(20000), 0) << a.term.Screen();
  EXPECT_EQ(b.term.WaitExit(20000), 0) << b.term.Screen();
}

}  // namespace
}  // namespace vh::test
