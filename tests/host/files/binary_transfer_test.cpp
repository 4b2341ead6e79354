// The binary transfer between two stations on one simulated air channel, in virtual time: files
// of every byte value arrive intact in blocks that each wait for a fresh STATUS answer, the
// operators talk meanwhile, the upload request window's answers, cancels from either side in
// each state, the far end disconnecting, and what the sender refuses.
#include "host/files/binary_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/commands/connect.h"
#include "host/commands/key_dispatch.h"
#include "host/files/crc32.h"
#include "host/files/text_upload.h"
#include "platform/input/keys.h"
#include "tests/host/files/transfer_rig.h"

namespace vh::test {
namespace {

TEST(BinaryTransfer, FilesOfEveryByteValueArriveIntactInBlocksOfThePacketLength) {
  struct Case {
    std::size_t size;
    int packetLen;
  };
  // 128 of 128: a file that ends with a full block, so the CRC follows the next step.
  const Case cases[] = {{1, 128}, {128, 128}, {129, 128}, {3000, 25}, {20000, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes in blocks of " << c.packetLen);
    Config cfgA = TransferStationConfig("N0AAA");
    cfgA.PacketLenBinary = static_cast<std::int16_t>(c.packetLen);
    TransferRig rig(9600, cfgA);
    const std::string contents = EveryByteValue(c.size);
    rig.opB.When("Press A to Accept", "a");
    rig.Offer("EVERY.BYT", contents);
    ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Successful File Transfer", 5 * kMinuteTicks));

    EXPECT_EQ(rig.Received("C:\\RX\\EVERY.BYT"), contents);
    EXPECT_GT(rig.b.screen.Showing(" Binary Transfer Successful "), 0);
    EXPECT_GT(rig.a.screen.Showing(" Awaiting Ready to Receive "), 0);
    EXPECT_GT(rig.a.screen.Showing(" Data sent - waiting for ACK "), 0);
    EXPECT_EQ(rig.filesA.OpenCount(), 0u);
    EXPECT_EQ(rig.filesB.OpenCount(), 0u);
    EXPECT_EQ(rig.filesB.written, std::set<std::string>{"C:\\RX\\EVERY.BYT"});

    // Header, blocks of at most the packet length, the CRC; from B the ready and the ACK.
    const std::vector<std::string> fromA = rig.SentMessages(rig.a);
    ASSERT_GE(fromA.size(), 3u);
    EXPECT_EQ(fromA.front(), BuildTransferHeader("EVERY.BYT", static_cast<std::int32_t>(c.size)));
    std::string joined;
    for (std::size_t i = 1; i + 1 < fromA.size(); ++i) {
      EXPECT_LE(fromA[i].size(), static_cast<std::size_t>(c.packetLen));
      joined += fromA[i];
    }
    EXPECT_EQ(joined, contents);
    EXPECT_EQ(fromA.size() - 2, (c.size + c.packetLen - 1) / c.packetLen);
    std::uint32_t crc = 0;
    EXPECT_EQ(fromA.back(), Crc32Update(crc, contents));
    EXPECT_EQ(rig.SentMessages(rig.b), (std::vector<std::string>{"\x05VH", "\x06VH"}));

    // The counters end at the whole file, and the status lines are back to normal.
    EXPECT_EQ(rig.a.host.transfers.sendSent, static_cast<long>(c.size));
    EXPECT_EQ(rig.a.host.transfers.sendLeft, 0);
    EXPECT_EQ(rig.b.host.transfers.received, static_cast<long>(c.size));
    EXPECT_EQ(rig.b.host.transfers.receiveLeft, 0);
    rig.RunUntil([] { return false; }, 10);
    for (int row = 1; row <= rig.a.screen.grid.rows; ++row) {
      EXPECT_EQ(rig.a.Row(row).find("SND BIN"), std::string::npos) << row;
      EXPECT_EQ(rig.b.Row(row).find("RCV BIN"), std::string::npos) << row;
    }
  }
}

TEST(BinaryTransfer, EveryBlockWaitsForAFreshStatusAnswerOfAtLeast512FreeBytes) {
  // A small TNC buffer on a slow channel, so that many answers show less than 512.
  Config cfgA = TransferStationConfig("N0AAA");
  cfgA.PacketLenBinary = 255;
  cfgA.PacingSeconds = 1;
  TransferRig rig(1200, cfgA);
  rig.sim.tncs[static_cast<std::size_t>(rig.a.tnc)].cfg.bufferSize = 1200;
  const std::string contents = EveryByteValue(4000);
  rig.opB.When("Press A to Accept", "A");
  rig.Offer("SLOW.BIN", contents);
  ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Successful File Transfer", 10 * kMinuteTicks));
  EXPECT_EQ(rig.Received("C:\\RX\\SLOW.BIN"), contents);

  // Walk A's side of the trace: STATUS out, the answer in, then at most one block.
  bool asked = false;
  long answer = -1;
  int lowAnswers = 0;
  std::int64_t lastBlock = -1;
  for (const tncsim::TraceEntry& e : rig.sim.trace.entries) {
    if (e.tnc != rig.a.tnc || !e.framed) continue;
    if (e.dir == tncsim::TraceDir::FromHost && e.bytes.substr(3) == "STATUS") {
      asked = true;
      answer = -1;
    } else if (e.dir == tncsim::TraceDir::ToHost &&
               e.bytes.find("FREE BYTES") != std::string::npos) {
      answer = std::stol(e.bytes.substr(e.bytes.find("FREE BYTES") + 10));
      if (answer < 512) ++lowAnswers;
    } else if (e.dir == tncsim::TraceDir::FromHost && e.bytes.size() > 4 && e.bytes[0] == 'D' &&
               e.bytes[3] == '\x01' && e.bytes.size() > 8 && e.bytes.substr(4, 5) != "VH2+B") {
      if (e.bytes.size() == 8) continue;  // the CRC message
      EXPECT_TRUE(asked) << "a block without a STATUS request";
      EXPECT_GE(answer, 512) << "a block without a fresh answer of 512 or more";
      // Both blocks cross the same line, so their arrivals are a pacing interval apart.
      if (lastBlock >= 0) {
        EXPECT_GE(e.timeUs - lastBlock, 900'000) << "two blocks in a second";
      }
      lastBlock = e.timeUs;
      asked = false;
      answer = -1;
    }
  }
  EXPECT_GT(lowAnswers, 0) << "the TNC never ran low: the case was not tried";
}

// Takes the first STATUS request out of a station's line before its TNC sees it, as a lost
// frame would be.
class StatusLoser : public ClockParticipant {
 public:
  explicit StatusLoser(FakeSerialDevice& dev) : dev_(dev) {}
  std::optional<std::int64_t> NextDeadline() override { return std::nullopt; }
  void AdvanceTo(std::int64_t nowMicros) override {
    if (lostAt >= 0) return;
    const std::size_t at = dev_.output.find("STATUS\xC0");
    if (at == std::string::npos || at < 4) return;
    dev_.output.erase(at - 4, 11);
    lostAt = nowMicros;
  }
  std::int64_t lostAt = -1;

 private:
  FakeSerialDevice& dev_;
};

TEST(BinaryTransfer, AStatusRequestLeftUnansweredIsAskedAgainAfterTenSeconds) {
  TransferRig rig;
  StatusLoser loser(rig.a.dev);
  rig.clock.AddParticipant(&loser);
  const std::string contents = EveryByteValue(1000);
  rig.opB.When("Press A to Accept", "A");
  rig.Offer("LOST.BIN", contents);
  const bool done = rig.RunToEnd(rig.a.screen, " Successful File Transfer", 2 * kMinuteTicks);
  rig.clock.RemoveParticipant(&loser);
  ASSERT_TRUE(done);
  ASSERT_GE(loser.lostAt, 0);
  EXPECT_EQ(rig.Received("C:\\RX\\LOST.BIN"), contents);
  // The first request the TNC saw came 10 seconds after the lost one, with nothing between.
  std::int64_t firstSeen = -1;
  for (const tncsim::TraceEntry& e : rig.sim.trace.entries) {
    if (e.tnc != rig.a.tnc || e.dir != tncsim::TraceDir::FromHost || !e.framed) continue;
    if (e.bytes.substr(3) == "STATUS") {
      firstSeen = e.timeUs;
      break;
    }
    EXPECT_FALSE(e.timeUs > loser.lostAt && e.bytes.size() > 4 && e.bytes[3] == '\x01')
        << "a block without an answer";
  }
  EXPECT_GE(firstSeen - loser.lostAt, TicksToMicros(kStatusRetryTicks - 1));
  EXPECT_LT(firstSeen - loser.lostAt, TicksToMicros(kStatusRetryTicks + 10));
}

TEST(BinaryTransfer, LinesTypedBothWaysDuringATransferAreShownAndNeverWrittenIntoTheFile) {
  TransferRig rig;
  const std::string contents = EveryByteValue(6000);
  rig.opB.When("Press A to Accept", "A");
  rig.Offer("TALK.BIN", contents);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.a.host.transfers.sendSent >= 1000; }, kMinuteTicks));
  rig.a.input.Text("HELLO FROM A\r");
  rig.b.input.Text("HELLO FROM B\r");
  ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Successful File Transfer", 5 * kMinuteTicks));
  EXPECT_EQ(rig.Received("C:\\RX\\TALK.BIN"), contents);
  EXPECT_NE(ScrollbackText(rig.b.host, 1).find("HELLO FROM A"), std::string::npos);
  EXPECT_NE(ScrollbackText(rig.a.host, 1).find("HELLO FROM B"), std::string::npos);
  // Nothing but the text: the NUL in front of A's line is taken off at B.
  EXPECT_EQ(ScrollbackText(rig.b.host, 1).find('\0'), std::string::npos);
}

TEST(BinaryTransfer, TheUploadRequestWindowShowsTheOfferAndTakesTheOperatorsAnswer) {
  struct Case {
    const char* what;
    bool autoAccept;
    bool exists;        // C:\RX\OFFER.BIN is there before
    std::string keys;   // typed at B when the window shows; "" lets it time out
    std::string lands;  // where the file ends up, "" when refused
  };
  const std::string erase(std::string(20, '\b'));  // the preset C:\RX\OFFER.BIN
  const Case cases[] = {
      {"accepted", false, false, "A", "C:\\RX\\OFFER.BIN"},
      {"accepted in lower case", false, false, "a", "C:\\RX\\OFFER.BIN"},
      {"rejected", true, false, "R", ""},
      {"time-out, reject", false, false, "", ""},
      {"time-out, accept keeps the old file", true, true, "", "C:\\RX\\OFFER~1.BIN"},
      {"renamed", false, false, "N" + erase + "c:\\rx\\new.bin\r", "C:\\RX\\NEW.BIN"},
      {"renamed over an existing file", false, true, "N\r\r", "C:\\RX\\OFFER.BIN"},
      {"renamed, then a new name, then given up", false, true, "N\r\t\r\x1b", ""},
      {"rename given up", false, false, "N\x1b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config cfgB = TransferStationConfig("N0BBB");
    cfgB.BinaryAutoAccept = c.autoAccept ? 1 : 0;
    cfgB.BinaryWait = 3;
    TransferRig rig(9600, TransferStationConfig("N0AAA"), cfgB);
    if (c.exists) rig.filesB.files["C:\\RX\\OFFER.BIN"] = "old contents";
    const std::string contents = EveryByteValue(700);
    if (!c.keys.empty()) rig.opB.When("Press A to Accept", c.keys);
    rig.Offer("OFFER.BIN", contents);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.b.screen.Showing("Binary File Upload") > 0; }, 200));
    const std::string window = SnapshotWith(rig.b.screen, "Binary File Upload");
    for (const std::string line : {"  Binary File Upload Request, Channel: 1", "  Bytes:  700",
                                   "        Press N to reName the upload,",
                                   c.autoAccept ? "  Accept automatically in 3 seconds."
                                                : "  Reject automatically in 3 seconds."}) {
      EXPECT_NE(window.find(line), std::string::npos) << line;
    }
    EXPECT_NE(window.find(c.exists ? "  Filename: OFFER.BIN  (Already Exists)"
                                   : "  Filename: OFFER.BIN "),
              std::string::npos);
    if (c.lands.empty()) {
      ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Binary transfer cancelled - Receiver Cancelled"));
      EXPECT_GT(rig.b.screen.Showing("   Binary Transfer Cancelled"), 0);
      EXPECT_EQ(rig.SentMessages(rig.b), std::vector<std::string>{kCancel});
      EXPECT_EQ(rig.SentMessages(rig.a).size(), 1u);  // the header, nothing more
      EXPECT_EQ(rig.Received("C:\\RX\\OFFER.BIN"), c.exists ? "old contents" : "<none>");
      EXPECT_TRUE(rig.filesB.written.empty());
    } else {
      ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Successful File Transfer"));
      EXPECT_EQ(rig.Received(c.lands), contents);
      EXPECT_EQ(rig.filesB.written, std::set<std::string>{c.lands});
      // A name of the receiver's own choosing is told; the file that was there stays.
      const bool freeName = c.autoAccept && c.exists;
      EXPECT_EQ(rig.b.screen.Showing("Saved as " + c.lands) > 0, freeName);
      if (freeName) {
        EXPECT_EQ(rig.Received("C:\\RX\\OFFER.BIN"), "old contents");
      }
    }
    EXPECT_EQ(rig.filesB.OpenCount(), 0u);
  }
}

TEST(BinaryTransfer, DirectoriesStoredWithoutTheirSeparatorStillHoldTheFiles) {
  Config cfgA = TransferStationConfig("N0AAA");
  SetFieldText(cfgA.TransmitDir, "C:\\TX");
  Config cfgB = TransferStationConfig("N0BBB");
  SetFieldText(cfgB.ReceiveDir, "C:\\RX");
  TransferRig rig(9600, cfgA, cfgB);
  rig.opB.When("Press A to Accept", "A");
  rig.Offer("SEP.BIN", "no separator");  // typed after the directory in the box
  ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Successful File Transfer"));
  EXPECT_EQ(rig.Received("C:\\RX\\SEP.BIN"), "no separator");
  EXPECT_EQ(rig.filesB.written, std::set<std::string>{"C:\\RX\\SEP.BIN"});
}

TEST(BinaryTransfer, UploadRequestWindowSitsWhereItShould) {
  TransferRig rig;
  rig.opB.When("Press A to Accept", "R");
  rig.Offer("W.BIN", "x");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.b.screen.Showing("Binary File Upload") > 0; }, 200));
  // The frame corners at rows 5 and 18, columns 15 and 65; the text bright white on black.
  std::vector<std::string> rows;
  std::string all = SnapshotWith(rig.b.screen, "Binary File Upload");
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t nl = all.find('\n', at);
    rows.push_back(all.substr(at, nl - at));
    at = nl + 1;
  }
  EXPECT_EQ(rows[4][14], '\xC9');
  EXPECT_EQ(rows[4][64], '\xBB');
  EXPECT_EQ(rows[17][14], '\xC8');
  EXPECT_EQ(rows[17][64], '\xBC');
  EXPECT_NE(rows[4].find(" Upload "), std::string::npos);
  EXPECT_EQ(rows[6].substr(15, 40), "  Binary File Upload Request, Channel: 1");
  ASSERT_TRUE(rig.RunToEnd(rig.a.screen, "- Receiver Cancelled"));
}

// Cancels from either side in each state, and the far end going away.
TEST(BinaryTransfer, CancelsAndDisconnectsEndBothSidesWithTheirNotices) {
  enum class Who { SenderKey, ReceiverKey, SenderDisconnects, ReceiverDisconnects };
  struct Case {
    const char* what;
    Who who;
    SenderState when;
    const char* senderShows;
    const char* receiverShows;  // nullptr: the receive succeeds
  };
  const Case cases[] = {
      {"sender, awaiting ready", Who::SenderKey, SenderState::AwaitingReady,
       " Binary transfer cancelled locally", "   Binary Transfer Cancelled"},
      {"sender, sending", Who::SenderKey, SenderState::Sending, " File Transfer Cancelled ",
       "   Binary Transfer Cancelled"},
      {"sender, awaiting the ACK", Who::SenderKey, SenderState::AwaitingAck,
       " Binary transfer cancelled - bad ACK", nullptr},
      {"receiver, receiving", Who::ReceiverKey, SenderState::Sending, " File Transfer Cancelled ",
       "   Binary Transfer Cancelled"},
      {"receiver disconnects", Who::ReceiverDisconnects, SenderState::Sending,
       " File Transfer Cancelled ", "   Binary Transfer Cancelled"},
      {"sender disconnects", Who::SenderDisconnects, SenderState::Sending,
       " File Transfer Cancelled ", "   Binary Transfer Cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config cfgB = TransferStationConfig("N0BBB");
    cfgB.BinaryAutoAccept = 1;
    cfgB.BinaryWait = 5;
    TransferRig rig(9600, TransferStationConfig("N0AAA"), cfgB);
    const std::string contents = EveryByteValue(5000);
    if (c.when != SenderState::AwaitingReady) rig.opB.When("Press A to Accept", "A");
    rig.Offer("CANCEL.BIN", contents);
    ASSERT_TRUE(rig.RunUntil(
        [&] {
          const BinarySendState& s = rig.a.host.transfers.binarySend;
          return s.state == c.when &&
                 (c.when != SenderState::Sending || rig.a.host.transfers.sendSent > 1000);
        },
        2 * kMinuteTicks));
    const std::size_t sentBefore = rig.SentMessages(rig.a).size();
    StationRig& who = c.who == Who::SenderKey || c.who == Who::SenderDisconnects ? rig.a : rig.b;
    StationPasses& pass = &who == &rig.a ? rig.passA : rig.passB;
    if (c.who == Who::SenderKey || c.who == Who::ReceiverKey) {
      who.input.Text("\r");  // "Yes" to the question
      pass.Do([&who] { FileTransferKey(who.host); });
    } else {
      who.input.Text("\r");  // "OK" to the disconnect
      pass.Do([&who] { DisconnectCurrent(who.host); });
    }
    ASSERT_TRUE(rig.RunToEnd(rig.a.screen, c.senderShows, 2 * kMinuteTicks));
    if (c.receiverShows != nullptr) {
      ASSERT_TRUE(rig.RunToEnd(rig.b.screen, c.receiverShows, kMinuteTicks));
      // A partial file stays; nothing stays open.
      EXPECT_LT(rig.Received("C:\\RX\\CANCEL.BIN").size(), contents.size());
      EXPECT_EQ(rig.Received("C:\\RX\\CANCEL.BIN"),
                contents.substr(0, rig.Received("C:\\RX\\CANCEL.BIN").size()));
    } else {
      ASSERT_TRUE(rig.RunToEnd(rig.b.screen, " Binary Transfer Successful "));
      EXPECT_EQ(rig.Received("C:\\RX\\CANCEL.BIN"), contents);
    }
    const std::vector<std::string> fromA = rig.SentMessages(rig.a);
    const bool aToldB =
        std::count(fromA.begin() + static_cast<long>(sentBefore), fromA.end(), kCancel) > 0;
    // The sender tells the far end unless it only waited for the ACK or the link is gone.
    EXPECT_EQ(aToldB, c.when != SenderState::AwaitingAck && c.who != Who::SenderDisconnects &&
                          c.who != Who::ReceiverDisconnects);
    EXPECT_EQ(rig.filesA.OpenCount(), 0u);
    EXPECT_EQ(rig.filesB.OpenCount(), 0u);
  }
}

TEST(BinaryTransfer, TheSenderRefusesAndReportsWhatItCannotSend) {
  struct Case {
    const char* what;
    std::string typed;  // into the file box
    const char* first;  // the first box shown
    bool cancelNotice;  // then " Binary transfer cancelled - File Error"
  };
  const Case cases[] = {
      {"the box cancelled", "\x1b", nullptr, true},
      {"an empty answer", std::string(6, '\b') + "\r", nullptr, true},
      {"a file of size 0", "EMPTY.BIN\r", " Invalid name or file doesn't exist", true},
      {"no such file", "NONE.BIN\r", " Could not open file: C:\\TX\\NONE.BIN", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferRig rig;
    rig.filesA.files["C:\\TX\\EMPTY.BIN"] = "";
    rig.a.input.Text(c.typed);
    rig.a.input.Text("\r\r");  // closes the message box
    rig.passA.Do([&] { XmitBinaryFile(rig.a.host); });
    ASSERT_TRUE(rig.RunToEnd(rig.a.screen, " Binary transfer cancelled - File Error", 200));
    if (c.first != nullptr) {
      EXPECT_GT(rig.a.screen.Showing(c.first), 0);
    }
    EXPECT_TRUE(rig.SentMessages(rig.a).empty());
    EXPECT_EQ(rig.filesA.OpenCount(), 0u);
  }
}

TEST(BinaryTransfer, XmitBinaryFileIsRefusedWhereNoSendCanStart) {
  struct Case {
    const char* what;
    std::function<void(TransferRig&)> setUp;
    const char* notice;
  };
  const Case cases[] = {
      {"HF keyboard mode", [](TransferRig& r) { r.a.host.transmit.hfKeyboard = true; },
       " No BINARY transfer on HF"},
      {"not connected", [](TransferRig& r) { r.a.host.link.currentChannel = 2; },
       " Must be connected for BINARY"},
      {"a text upload",
       [](TransferRig& r) {
         r.filesA.files["C:\\TX\\UP.TXT"] = std::string(5000, 'x');
         r.a.input.Text("UP.TXT\r");
         r.passA.Do([&r] { UploadStep(r.a.host, "", 0); });
         ASSERT_TRUE(r.RunUntil([&] { return r.a.host.transfers.uploadChannel == 1; }, 100));
       },
       " Already sending ASCII"},
      {"a binary send",
       [](TransferRig& r) {
         r.opB.When("Press A to Accept", "A");
         r.Offer("SENDING.BIN", std::string(20000, 'x'));
         ASSERT_TRUE(r.RunUntil([&] { return r.a.host.transfers.sendSent > 0; }, 400));
       },
       " Already sending BINARY"},
      {"a file coming in on the Channel",
       [](TransferRig& r) {
         r.filesB.files["C:\\TX\\IN.BIN"] = std::string(20000, 'y');
         r.b.input.Text("IN.BIN\r");
         r.opA.When("Press A to Accept", "A");
         r.passB.Do([&r] { XmitBinaryFile(r.b.host); });
         ASSERT_TRUE(r.RunUntil([&] { return r.a.host.transfers.received > 0; }, 400));
       },
       " Already receiving BINARY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferRig rig;
    c.setUp(rig);
    const int boxes = rig.a.screen.Showing("Enter a filename");
    const auto headers = [&] {
      const std::vector<std::string> sent = rig.SentMessages(rig.a);
      return std::count_if(sent.begin(), sent.end(),
                           [](const std::string& m) { return m.starts_with("VH2+B"); });
    };
    const long headersBefore = headers();
    rig.a.input.Text("\r");
    rig.passA.Do([&] { XmitBinaryFile(rig.a.host); });
    rig.RunUntil([&] { return rig.a.screen.Showing(c.notice) > 0; }, 100);
    EXPECT_GT(rig.a.screen.Showing(c.notice), 0);
    EXPECT_EQ(rig.a.screen.Showing("Enter a filename"), boxes);
    EXPECT_EQ(headers(), headersBefore);
  }
}

}  // namespace
}  // namespace vh::test
