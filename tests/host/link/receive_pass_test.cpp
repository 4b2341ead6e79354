#include "host/link/receive_pass.h"

#include <gtest/gtest.h>

#include "host/link/frame_splitter.h"
#include "tests/host/link/link_rig.h"

namespace vh {
namespace {

using test::LinkRig;

const std::string F(1, '\xC0');

TEST(ReceivePassTest, ABurstOfSmallFramesFillsTheRingAndTripsTheHold) {
  LinkRig rig;
  rig.Open();
  SizeChannelTables(rig.host.channels, rig.host.config);
  constexpr int kFrames = 3000;
  const std::string frame = F + "D1Ax" + F;
  int sent = 0;
  std::string pending;
  bool heldOnce = false;
  std::size_t largestText = 0;
  for (int pass = 0; pass < 100000 && rig.host.framesProcessed < kFrames; ++pass) {
    // The TNC sends as fast as the kernel's buffer lets it.
    while (sent < kFrames && rig.dev.input.size() + frame.size() <= rig.dev.inputCapacity) {
      rig.dev.PeerSend(frame);
      ++sent;
    }
    ReceivePass(rig.host);
    heldOnce = heldOnce || (rig.host.link.rtsHold && !rig.dev.rts);
    largestText = std::max(largestText, ReceiveText(rig.host.splitter).size());
  }
  EXPECT_EQ(rig.host.framesProcessed, static_cast<std::uint64_t>(kFrames));
  EXPECT_TRUE(heldOnce);
  EXPECT_LE(largestText, 1024u + frame.size());
  EXPECT_FALSE(rig.host.link.rtsHold);  // released once the ring emptied
  EXPECT_TRUE(rig.dev.rts);
  EXPECT_GE(rig.redraws, 2);
}

TEST(ReceivePassTest, ALongAnswerIsReadToItsEnd) {
  LinkRig rig;
  rig.Open();
  SizeChannelTables(rig.host.channels, rig.host.config);
  ASSERT_EQ(rig.dev.PeerSend(F + "C10" + std::string(3000, 'a') + F), 3005u);
  int passes = 0;
  while (rig.host.framesProcessed == 0 && passes < 20) {
    ReceivePass(rig.host);
    ++passes;
  }
  EXPECT_EQ(rig.host.framesProcessed, 1u);
  EXPECT_LE(passes, 6);  // three reads of 1024 bytes and the two splitter steps
  EXPECT_TRUE(ReceiveText(rig.host.splitter).empty());
}

TEST(ReceivePassTest, AnIdlePortMeansNothingToDo) {
  LinkRig rig;
  rig.Open();
  SizeChannelTables(rig.host.channels, rig.host.config);
  EXPECT_FALSE(ReceivePass(rig.host));
  rig.dev.PeerSend(F + "D1Ax" + F);
  EXPECT_TRUE(ReceivePass(rig.host));
}

}  // namespace
}  // namespace vh
