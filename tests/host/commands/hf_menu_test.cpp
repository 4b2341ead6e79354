// Menu 2's HF items: when a mode change is refused, and what "Return to PACKET" does with the
// HF channel's capture file. A station with files on its scratch drive, on the simulated TNC.
#include "host/commands/hf_menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/commands/hf_modes.h"
#include "host/commands/menu_commands.h"
#include "platform/ui/menu_bar.h"
#include "tests/host/core/host_rig.h"

namespace vh::test {
namespace {

constexpr const char* kLinkRefusal = "Can't change mode while Xmitting or Linked";
constexpr const char* kPortRefusal = "Can't change modes, port 2 is connected.";

struct MenuRig : HostRig {
  MenuRig() {
    OpenAndLayOut();
    host().config.TncModel = 73;
  }
  void Choose(int item) { RunMenu(host(), MenuChoice{2, item}); }
  std::vector<std::string> FramesNow() {
    station.Run(5);
    return Frames();
  }
  int Hf() { return HfChannel(host().channels); }
};

TEST(HfMenuTest, ModeChangesAreRefusedWhileSendingLinkedOrPort2IsInUse) {
  struct Case {
    const char* what;
    int item;
    bool hfLink;
    int channelStatus;  // of Channel 1
    const char* channelPort;
    const char* refusal;  // nullptr: the mode changes
  };
  const Case cases[] = {
      {"RTTY while linked", 4, true, kChannelFree, "", kLinkRefusal},
      {"FEC while linked", 7, true, kChannelFree, "", kLinkRefusal},
      {"Return to PACKET while linked", 15, true, kChannelFree, "", kLinkRefusal},
      {"ZMOD STANDBY while linked", 13, true, kChannelFree, "", nullptr},
      {"RTTY, port 2 connected", 4, false, kChannelConnected, "2", kPortRefusal},
      {"ZMOD STANDBY, port 2 connecting", 13, false, kChannelConnecting, "2", kPortRefusal},
      {"RTTY, port 1 connected", 4, false, kChannelConnected, "1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRig rig;
    Host& host = rig.host();
    host.link.hfState = 12;
    host.link.hfLink = c.hfLink;
    Channel& one = host.channels.channels[1];
    one.status = c.channelStatus;
    one.portByte = c.channelPort;
    const std::size_t before = rig.Frames().size();
    rig.Choose(c.item);
    const std::vector<std::string> all = rig.FramesNow();
    const std::vector<std::string> sent(all.begin() + static_cast<long>(before), all.end());
    if (c.refusal != nullptr) {
      EXPECT_GT(rig.Shown(c.refusal), 0);
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(host.link.hfState, 12);
    } else {
      EXPECT_EQ(rig.Shown(kLinkRefusal) + rig.Shown(kPortRefusal), 0);
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent[0], "X");  // the link or mode is left first
      EXPECT_NE(host.link.hfState, 12);
    }
  }
}

TEST(HfMenuTest, AMenuModeChangeClearsTheTorStandbyFlag) {
  MenuRig rig;
  rig.Choose(14);
  ASSERT_TRUE(rig.host().hf.torStandby);
  rig.Choose(12);
  EXPECT_FALSE(rig.host().hf.torStandby);
  EXPECT_EQ(rig.host().link.hfState, 14);
}

TEST(HfMenuTest, AModeChangeKeepsTheLineTypedOnAPacketChannel) {
  MenuRig rig;
  Host& host = rig.host();
  rig.Choose(8);  // LAMTOR: the keyboard stays on the shown Channel
  ASSERT_FALSE(host.transmit.hfKeyboard);
  host.transmit.line = "half a line";
  rig.Choose(10);  // NAVTEX, by way of packet
  EXPECT_EQ(host.link.hfState, 9);
  EXPECT_EQ(host.transmit.line, "half a line");
  rig.Choose(12);  // PACTOR STANDBY takes the keyboard, with HF keyboard mode's own line
  EXPECT_EQ(host.transmit.line, "");
  LeaveHfKeyboard(host);
  EXPECT_EQ(host.transmit.line, "half a line");
}

TEST(HfMenuTest, ReturnToPacketClosesTheHfCaptureWithoutTheEndMark) {
  MenuRig rig;
  Host& host = rig.host();
  rig.Choose(12);  // PACTOR standby
  ASSERT_TRUE(rig.files.Create("HF.CAP"));
  const int handle = rig.files.Open("HF.CAP", FileMode::Random);
  ASSERT_NE(handle, 0);
  ASSERT_TRUE(rig.files.Write(handle, "heard", 5));
  Channel& hf = host.channels.channels[rig.Hf()];
  hf.captureFile = handle;
  hf.captureName = "HF.CAP";

  rig.Choose(15);
  EXPECT_EQ(host.link.hfState, 0);
  EXPECT_FALSE(host.transmit.hfKeyboard);
  EXPECT_EQ(hf.captureFile, 0);
  EXPECT_EQ(hf.captureName, "");
  EXPECT_GT(rig.Shown("HF Capture File Closed"), 0);
  std::ifstream in(rig.dir.path() / "HF.CAP", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "heard");
  EXPECT_EQ(rig.FramesNow().back(), "X");

  // Nothing captured: nothing to say.
  rig.Choose(12);
  rig.Choose(15);
  EXPECT_EQ(rig.Shown("HF Capture File Closed"), 1);
}

}  // namespace
}  // namespace vh::test
