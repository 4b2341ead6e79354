// The receiving end of the binary transfer against a sender that does not keep to the protocol
// (played by station A sending raw messages), a CRC that differs, and a second sender on
// another Channel while a receive runs.
#include <gtest/gtest.h>

#include "host/files/binary_transfer.h"
#include "host/files/crc32.h"
#include "tests/host/files/transfer_rig.h"

namespace vh::test {
namespace {

TEST(BinaryTransfer, ACrcThatDiffersIsAnsweredWithNak) {
  TransferRig rig;
  const std::string contents = EveryByteValue(3000);
  rig.opB.When("Press A to Accept", "A");
  rig.Offer("BAD.CRC", contents);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.b.host.transfers.received >= 1000; }, kMinuteTicks));
  // A block spoilt on the way, as B's running CRC sees it.
  rig.b.host.transfers.binaryReceive.crc ^= 0x00010000;
  ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Binary transfer cancelled - bad CRC"));
  EXPECT_GT(rig.b.screen.Showing("CRC Error: File may be corrupt"), 0);
  EXPECT_EQ(rig.SentMessages(rig.b), (std::vector<std::string>{"\x05VH", "\x15VH"}));
  EXPECT_EQ(rig.Received("C:\\RX\\BAD.CRC").size(), contents.size());  // the file stays
}

// What the receiver does with messages from a sender that does not keep to the protocol.
TEST(BinaryTransfer, TheReceiverRefusesBadHeadersAndBlocksPastTheAnnouncedSize) {
  struct Case {
    const char* what;
    std::vector<std::string> bodies;  // sent by A in turn, each after B has settled
    std::int64_t freeSpace = 1 << 30;
    int createFailures = 0;
    std::string keys;                  // B's answers to the boxes that come up
    std::string file;                  // the file B has at the end ("<none>": none)
    std::vector<std::string> answers;  // what B sent back
    const char* notice = nullptr;      // shown at B
    bool stillReceiving = false;       // the file still open for more
  };
  const auto header = [](const std::string& name, std::int32_t size) {
    std::string field = name;
    field.resize(12, ' ');
    std::string h = "VH2+B" + field;
    for (int i = 0; i < 4; ++i)
      h += static_cast<char>((static_cast<std::uint32_t>(size) >> (8 * i)) & 0xFF);
    return h + std::string("\x80\x00", 2);
  };
  const Case cases[] = {
      {"a path in the name lands in the receive directory",
       {header("..\\..\\X.BIN", 3), "abc"},
       1 << 30,
       0,
       "A",
       "abc",
       {"\x05VH"}},
      {"an empty name", {header("", 3)}, 1 << 30, 0, "", "<none>", {kCancel}},
      {"a name of dots", {header("..", 3)}, 1 << 30, 0, "", "<none>", {kCancel}},
      {"a control character", {header("A\x1b[2J", 3)}, 1 << 30, 0, "", "<none>", {kCancel}},
      {"size 0", {header("X.BIN", 0)}, 1 << 30, 0, "", "<none>", {kCancel}},
      {"a negative size", {header("X.BIN", -3)}, 1 << 30, 0, "", "<none>", {kCancel}},
      {"a block past the size",
       {header("X.BIN", 5), "abc", "def"},
       1 << 30,
       0,
       "A",
       "abc",
       {"\x05VH", kCancel},
       "   Binary Transfer Cancelled"},
      {"a block past the size at once",
       {header("X.BIN", 5), "abcdef"},
       1 << 30,
       0,
       "A",
       "",
       {"\x05VH", kCancel}},
      {"not enough space",
       {header("X.BIN", 5000)},
       4999,
       0,
       "A",
       "<none>",
       {kCancel},
       " Insufficient space on drive C:"},
      {"a create that fails, retried",
       {header("X.BIN", 3), "xyz", Crc32Bytes(0xEB8EBA67u)},
       1 << 30,
       1,
       "A\t\r",
       "xyz",
       {"\x05VH", "\x06VH"},
       "Disk is full"},
      {"a create that fails, given up",
       {header("X.BIN", 3)},
       1 << 30,
       1,
       "A\r",
       "<none>",
       {kCancel}},
      {"a CRC message that differs",
       {header("X.BIN", 3), "xyz", "\0\0\0\0"},
       1 << 30,
       0,
       "A",
       "xyz",
       {"\x05VH", "\x15VH"},
       "CRC Error: File may be corrupt"},
      {"a second header while receiving is data of the same Channel",
       {header("X.BIN", 30), header("Y.BIN", 3)},
       1 << 30,
       0,
       "A",
       header("Y.BIN", 3),
       {"\x05VH"},
       nullptr,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferRig rig;
    rig.filesB.freeSpace = c.freeSpace;
    rig.filesB.createFailures = c.createFailures;
    if (!c.keys.empty()) rig.opB.When("Press A to Accept", c.keys);
    for (const std::string& body : c.bodies) {
      rig.RawFromA(body);
      rig.RunUntil([&] { return false; }, 120);
    }
    EXPECT_EQ(rig.Received("C:\\RX\\X.BIN"), c.file);
    for (const std::string& name : rig.filesB.written)
      EXPECT_EQ(name.rfind("C:\\RX\\", 0), 0u) << name;
    EXPECT_EQ(rig.SentMessages(rig.b), c.answers);
    if (c.notice != nullptr) {
      EXPECT_GT(rig.b.screen.Showing(c.notice), 0) << c.notice;
    }
    EXPECT_EQ(rig.filesB.OpenCount(), c.stillReceiving ? 1u : 0u);
  }
}

TEST(BinaryTransfer, AHeaderFromAnotherChannelWhileReceivingIsRefusedThere) {
  TransferRig rig;
  const int channelC = rig.ConnectThird();
  ASSERT_GT(channelC, 1);
  const std::string contents = EveryByteValue(6000);
  rig.opB.When("Press A to Accept", "A");
  rig.Offer("FIRST.BIN", contents);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.b.host.transfers.received >= 1000; }, kMinuteTicks));
  rig.filesC.files["C:\\TX\\SECOND.BIN"] = "second";
  rig.c->input.Text("SECOND.BIN\r");
  rig.passC->Do([&] { XmitBinaryFile(rig.c->host); });
  ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Successful File Transfer", 5 * kMinuteTicks));
  ASSERT_TRUE(rig.RunUntil(
      [&] { return rig.c->screen.Showing(" Binary transfer cancelled - Receiver Cancelled") > 0; },
      kMinuteTicks));
  EXPECT_EQ(rig.Received("C:\\RX\\FIRST.BIN"), contents);
  EXPECT_FALSE(rig.filesB.files.contains("C:\\RX\\SECOND.BIN"));
  EXPECT_EQ(rig.SentMessages(*rig.c).size(), 1u);  // the header only
}

}  // namespace
}  // namespace vh::test
