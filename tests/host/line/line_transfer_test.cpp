// A binary receive when the receiving station's TNC line goes: cancelled with its own notice,
// the part received kept, and the sender told once the line is back and the link has survived.
#include <gtest/gtest.h>

#include "host/line/tnc_line.h"
#include "tests/host/files/transfer_rig.h"

namespace vh::test {
namespace {

TEST(LineTransfer, AReceiveCutByTheLineKeepsItsPartAndTellsTheSenderWhenTheLineIsBack) {
  Config cfgB = TransferStationConfig("N0BBB");
  cfgB.BinaryAutoAccept = 1;
  TransferRig rig(9600, TransferStationConfig("N0AAA"), cfgB);
  const std::string contents = EveryByteValue(20000);
  rig.Offer("LINE.BIN", contents);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.a.host.transfers.sendSent > 2000; }, kMinuteTicks));

  rig.b.dev.Vanish("Input/output error");
  rig.b.dev.failOpen = "The serial device /dev/fake1 is not there.";
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        return rig.b.host.line.phase == LinePhase::kLost &&
               rig.b.screen.Showing("   Binary Transfer Cancelled") > 0;
      },
      kMinuteTicks));
  EXPECT_EQ(rig.b.host.transfers.receivingChannel, -1);
  EXPECT_GT(rig.b.screen.Showing("The binary receive into C:\\RX\\LINE.BIN"), 0);
  const std::string part = rig.Received("C:\\RX\\LINE.BIN");
  EXPECT_GT(part.size(), 0u);
  EXPECT_LT(part.size(), contents.size());
  EXPECT_EQ(part, contents.substr(0, part.size()));
  EXPECT_EQ(rig.filesB.OpenCount(), 0u);
  // The sender has not heard of it yet.
  EXPECT_NE(rig.a.host.transfers.sendingChannel, -1);

  rig.b.dev.failOpen.clear();
  ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " File Transfer Cancelled ", 2 * kMinuteTicks));
  EXPECT_EQ(rig.b.host.line.phase, LinePhase::kUp);
  EXPECT_EQ(rig.b.host.channels.channels[rig.b.host.link.currentChannel].status, kChannelConnected);
}

}  // namespace
}  // namespace vh::test
