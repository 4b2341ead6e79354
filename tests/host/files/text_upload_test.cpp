// The text upload on a station whose scratch directory is drive C:, run by the main loop in
// virtual time against the simulated TNC: pieces, frame headers, pacing by STATUS answers, the
// command channel, failures, cancelling, a frame the port refuses, and the menu's two items.
#include "host/files/text_upload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/commands/key_dispatch.h"
#include "host/commands/menu_commands.h"
#include "host/core/main_loop.h"
#include "host/link/frames.h"
#include "host/link/serial_port.h"
#include "platform/input/keys.h"
#include "platform/ui/menu_bar.h"
#include "tests/host/core/host_rig.h"
#include "tools/tncsim/control.h"

namespace vh::test {
namespace {

constexpr std::int64_t kMinute = 1092;  // ticks

struct UploadRig : HostRig {
  UploadRig() {
    OpenAndLayOut();
    host().link.currentChannel = host().link.keyboardChannel = 1;
  }
  // Starts an upload, answering the file-name box with `typed`.
  void Start(const std::string& typed) {
    keys().Text(typed);
    keys().Key(kKeyEnter);
    UploadStep(host(), "", 0);
  }
  bool RunLoop(const std::function<bool()>& done, std::int64_t ticks = kMinute) {
    return vh::RunUntil(host(), done, ticks);
  }
  bool Running() { return host().transfers.uploadChannel != -1; }
  // The data frames the TNC got, as the trace shows them, with the times they arrived.
  std::vector<tncsim::TraceEntry> DataFrames() const {
    std::vector<tncsim::TraceEntry> out;
    for (const tncsim::TraceEntry& e : station.sim.trace.entries) {
      if (e.tnc == station.tnc && e.dir == tncsim::TraceDir::FromHost && e.framed &&
          !e.bytes.empty() && e.bytes[0] == 'D') {
        out.push_back(e);
      }
    }
    return out;
  }
};

std::string WithoutLf(std::string text) {
  std::erase(text, '\n');
  return text;
}

TEST(TextUpload, GoesOutInPiecesOfThePacketLengthEachAfterAFreshStatusAnswer) {
  UploadRig rig;
  std::string contents;
  for (int i = 0; i < 20; ++i)
    contents += "LINE " + std::to_string(100 + i) + "\r\n";  // 10 bytes
  ASSERT_EQ(contents.size(), 200u);
  rig.dir.Write("UP.TXT", contents);
  rig.Start("up.txt");
  ASSERT_TRUE(rig.Running());

  ASSERT_TRUE(rig.RunLoop([&] { return !rig.DataFrames().empty(); }));
  // The status line's counters after the first piece of 79.
  EXPECT_EQ(rig.host().transfers.uploadSent, 79);
  EXPECT_EQ(rig.host().transfers.uploadLeft, 121);

  ASSERT_TRUE(rig.RunLoop([&] { return !rig.Running(); }));
  const std::vector<tncsim::TraceEntry> data = rig.DataFrames();
  ASSERT_EQ(data.size(), 3u);
  const std::string pieces[] = {WithoutLf(contents.substr(0, 79)),
                                WithoutLf(contents.substr(79, 79)),
                                WithoutLf(contents.substr(158))};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(data[i].bytes, "D10" + pieces[i]) << i;
    // Lines reach the other station ending in CR alone.
    EXPECT_EQ(data[i].bytes.find('\n'), std::string::npos);
  }
  // Every piece follows its own STATUS, and a select frame for the current Channel follows it.
  const std::vector<std::string> frames = rig.Frames();
  std::vector<std::string> order;
  for (const std::string& f : frames) {
    if (f == "C10 STATUS") order.push_back("S");
    if (f.rfind("D10", 0) == 0) order.push_back("D");
    if (f == "C10") order.push_back("C");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"S", "D", "C", "S", "D", "C", "S", "D", "C"}));
  // One piece per pacing interval (5 seconds by default).
  EXPECT_GE(data[1].timeUs - data[0].timeUs, 5000000);
  EXPECT_GE(data[2].timeUs - data[1].timeUs, 5000000);
  EXPECT_EQ(rig.host().transfers.uploadSent, 200);
  EXPECT_EQ(rig.host().transfers.uploadLeft, 0);
  EXPECT_EQ(rig.Shown("ASCII Upload Cancelled"), 0);
}

// While the upload waits for its pacing timer the main loop must wait too: a pass that only
// found the upload waiting is not busy. Bounded by passes, so a loop that spins fails here
// instead of hanging (virtual time would never move on).
TEST(TextUpload, TheMainLoopWaitsWhileTheUploadIsPaced) {
  UploadRig rig;
  Host& host = rig.host();
  rig.dir.Write("UP.TXT", std::string(300, 'z'));
  rig.Start("UP.TXT");
  ASSERT_TRUE(rig.Running());
  int passes = 0;
  int busyPasses = 0;
  for (; passes < 5000 && rig.Running(); ++passes) {
    if (MainLoopPass(host)) {
      ++busyPasses;
    } else {
      WaitForEvent(host.platform, 1, kWakeKey | kWakeSerialReadable);
    }
  }
  EXPECT_FALSE(rig.Running()) << passes << " passes, " << busyPasses << " busy";
  // Four pieces, 5 seconds apart: some 270 ticks of waiting, a tick a pass.
  EXPECT_LT(busyPasses, 100);
  rig.station.Run(18);  // the last piece onto the line
  EXPECT_EQ(rig.DataFrames().size(), 4u);
}

// A STATUS answer that never comes is asked for again after 10 seconds, not waited for for
// ever; within those 10 seconds it is not asked again.
TEST(TextUpload, ALostStatusAnswerIsAskedAgainAfterTenSeconds) {
  UploadRig rig;
  Host& host = rig.host();
  rig.dir.Write("UP.TXT", "HELLO\r\n");
  rig.Start("UP.TXT");
  const auto statusCount = [&] {
    const std::vector<std::string> commands = rig.Commands();
    return std::count(commands.begin(), commands.end(), "STATUS");
  };
  // Lets `ticks` pass while the answer is lost on the way.
  const auto loseAnswerFor = [&](std::int64_t ticks) {
    rig.station.clock.AdvanceBy(TicksToMicros(ticks));
    SerialFlushReceive(host, host.config.CommPort);
  };
  UploadStep(host);
  loseAnswerFor(10);
  EXPECT_EQ(statusCount(), 1);
  loseAnswerFor(160);
  UploadStep(host);
  loseAnswerFor(1);
  EXPECT_EQ(statusCount(), 1);
  loseAnswerFor(20);  // 191 ticks since it was asked
  UploadStep(host);
  rig.station.clock.AdvanceBy(TicksToMicros(1));
  EXPECT_EQ(statusCount(), 2);
  ASSERT_TRUE(rig.RunLoop([&] { return !rig.Running(); }));
  ASSERT_EQ(rig.DataFrames().size(), 1u);
  EXPECT_EQ(rig.DataFrames()[0].bytes, "D10HELLO\r");
}

TEST(TextUpload, FramesGoWhereTheChannelAndTheHfPortSay) {
  struct Case {
    const char* what;
    bool hfKeyboard;
    int hfState;
    bool connected;  // Channel 1 connected on port 2, stream B
    char unprotoPort;
    std::string header;
    std::size_t pieceLength;  // PacketLen1 79, PacketLen2 30
  };
  const std::vector<Case> cases = {
      {"unproto on port 1", false, 0, false, '1', "D10", 79},
      {"unproto on port 2", false, 0, false, '2', "D20", 30},
      {"unproto port 2 while port 2 is in RTTY", false, 1, false, '2', "D10", 79},
      {"connected on port 2", false, 0, true, '1', "D2B", 30},
      {"HF keyboard mode", true, 1, false, '1', "D20", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UploadRig rig;
    Host& host = rig.host();
    host.config.PacketLen2 = 30;
    host.config.UnprotoPort[0] = c.unprotoPort;
    host.link.hfState = c.hfState;
    if (c.connected) {
      Channel& ch = host.channels.channels[1];
      ch.status = kChannelConnected;
      ch.portByte = "2";
      ch.streamByte = "B";
      host.channels.channelMap[2][2] = 1;
    }
    if (c.hfKeyboard) {
      host.transmit.hfKeyboard = true;
      host.link.keyboardChannel = HfChannel(host.channels);
    }
    rig.dir.Write("UP.TXT", std::string(100, 'x'));
    rig.Start("UP.TXT");
    EXPECT_EQ(host.transfers.uploadChannel, host.link.keyboardChannel);
    ASSERT_TRUE(rig.RunLoop([&] { return !rig.DataFrames().empty(); }));
    EXPECT_EQ(rig.DataFrames()[0].bytes, c.header + std::string(c.pieceLength, 'x'));
  }
}

TEST(TextUpload, OnTheCommandChannelTheFileIsSentAsCommandsAtOnce) {
  UploadRig rig;
  rig.host().link.currentChannel = rig.host().link.keyboardChannel = 0;
  rig.dir.Write("CMDS.TXT", "MONITOR ON\r\nRING OFF\r\n");
  rig.Start("CMDS.TXT");
  EXPECT_FALSE(rig.Running());
  rig.station.Run(36);
  EXPECT_EQ(rig.Commands(), (std::vector<std::string>{"MONITOR ON", "RING OFF", ""}));
  EXPECT_TRUE(rig.DataFrames().empty());
}

TEST(TextUpload, ATransmitDirectoryStoredWithoutItsSeparatorStillHoldsTheFile) {
  UploadRig rig;
  SetFieldText(rig.host().config.TransmitDir, "C:\\TX");
  std::filesystem::create_directory(rig.dir.path() / "TX");
  rig.dir.Write("TX/UP.TXT", "FROM TX\r\n");
  rig.Start("up.txt");  // typed after the directory in the box
  ASSERT_TRUE(rig.Running());
  ASSERT_TRUE(rig.RunLoop([&] { return !rig.Running(); }));
  const std::vector<tncsim::TraceEntry> data = rig.DataFrames();
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].bytes, "D10FROM TX\r");
}

TEST(TextUpload, AFileThatCannotBeSentIsReportedAndNothingRuns) {
  struct Case {
    const char* what;
    std::function<void(UploadRig&)> keys;
    std::vector<std::string> shown;  // the message box's lines
  };
  const std::vector<Case> cases = {
      {"an empty file",
       [](UploadRig& r) {
         r.dir.Write("EMPTY.TXT", "");
         r.keys().Text("empty.txt");
         r.keys().Key(kKeyEnter);
         r.keys().Key(kKeyEnter);
       },
       {"Invalid name or file doesn't exist"}},
      {"a file that is not there",
       [](UploadRig& r) {
         r.keys().Text("nope.txt");
         r.keys().Key(kKeyEnter);
         r.keys().Key(kKeyEnter);
       },
       {"Could not open file: NOPE.TXT", "File not found"}},
      {"the box cancelled", [](UploadRig& r) { r.keys().Key(kKeyEscape); }, {}},
      {"no name and no pick",
       [](UploadRig& r) {
         r.keys().Key(kKeyEnter);   // the empty name opens the directory picker
         r.keys().Key(kKeyEscape);  // which is left
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UploadRig rig;
    c.keys(rig);
    UploadStep(rig.host(), "", 0);
    EXPECT_FALSE(rig.Running());
    EXPECT_EQ(rig.keys().Left(), 0u);
    for (const std::string& line : c.shown)
      EXPECT_GT(rig.Shown(line), 0) << line;
    rig.station.Run(18);
    EXPECT_TRUE(rig.Frames().empty());
  }
}

TEST(TextUpload, ShiftF5AndYesCancelsInTheMiddle) {
  UploadRig rig;
  rig.dir.Write("UP.TXT", std::string(300, 'y'));
  rig.Start("UP.TXT");
  ASSERT_TRUE(rig.RunLoop([&] { return !rig.DataFrames().empty(); }));
  const int file = rig.host().transfers.upload.file;
  rig.keys().Key(kKeyEnter);  // "Yes"
  DispatchKey(rig.host(), ShiftFunctionKey(5));
  EXPECT_GT(rig.Shown("    Cancel File Tranfer?"), 0);
  EXPECT_FALSE(rig.Running());
  EXPECT_GT(rig.Shown("ASCII Upload Cancelled"), 0);
  EXPECT_EQ(rig.files.Position(file), -1);  // closed
  rig.RunLoop([] { return false; }, 18 * 30);
  EXPECT_EQ(rig.DataFrames().size(), 1u);
}

// The far end hanging up cancels the upload on its Channel, as the operator's cancel does.
TEST(TextUpload, ADisconnectOfTheUploadChannelCancelsIt) {
  UploadRig rig;
  Host& host = rig.host();
  Channel& c = host.channels.channels[1];
  c.status = kChannelConnected;
  c.portByte = "1";
  c.streamByte = "A";
  host.channels.channelMap[1][1] = 1;
  rig.dir.Write("UP.TXT", std::string(300, 'w'));
  rig.Start("UP.TXT");
  ASSERT_TRUE(rig.RunLoop([&] { return !rig.DataFrames().empty(); }));
  EXPECT_EQ(rig.DataFrames()[0].bytes, "D1A" + std::string(79, 'w'));
  const int file = host.transfers.upload.file;
  const std::string answer =
      tncsim::RunControlCommand(rig.station.sim, "frame 1 S 1 A *** DISCONNECTED");
  ASSERT_NE(answer.find("OK"), std::string::npos) << answer;
  ASSERT_TRUE(rig.RunLoop([&] { return !rig.Running(); }, 40));
  EXPECT_GT(rig.Shown("ASCII Upload Cancelled"), 0);
  EXPECT_EQ(rig.files.Position(file), -1);  // closed
  rig.RunLoop([] { return false; }, 18 * 30);
  EXPECT_EQ(rig.DataFrames().size(), 1u);
}

TEST(TextUpload, AFrameThePortRefusesIsWrittenFirstAtTheNextStep) {
  UploadRig rig;
  Host& host = rig.host();
  host.config.PacketLen1 = 255;
  host.config.PacingSeconds = 0;
  // 255 FENDs stuff to 510 bytes: with 800 bytes waiting that frame cannot fit the ring.
  const std::string fends(255, kFend);
  rig.dir.Write("UP.TXT", fends + "TAIL");
  rig.Start("UP.TXT");
  UploadStep(host);  // STATUS
  ASSERT_TRUE(host.transfers.pacing.statusOutstanding);
  ASSERT_TRUE(rig.station.RunUntil([&] { return host.link.freeBytes > 0; }, 100));

  rig.station.dev.outputCapacity = 0;  // the line takes nothing for now
  const std::string filler = std::string{kFend} + "D10" + std::string(795, 'f') + kFend;
  ASSERT_EQ(SerialWrite(host, host.config.CommPort, filler), kSerialOk);
  UploadStep(host);
  EXPECT_FALSE(host.transfers.upload.keptFrame.empty());
  UploadStep(host);  // still no room: kept again, and nothing else happens
  EXPECT_FALSE(host.transfers.upload.keptFrame.empty());
  EXPECT_FALSE(host.transfers.pacing.statusOutstanding);

  rig.station.dev.outputCapacity = 4096;
  ASSERT_TRUE(rig.RunLoop([&] { return !rig.Running(); }));
  std::vector<std::string> data;
  for (const tncsim::TraceEntry& e : rig.DataFrames())
    data.push_back(e.bytes);
  EXPECT_EQ(data,
            (std::vector<std::string>{"D10" + std::string(795, 'f'), "D10" + fends, "D10TAIL"}));
}

TEST(TextUpload, TheMenuSetsThePacingAndStartsTheUpload) {
  struct Case {
    const char* typed;  // after the preset is erased; nullptr: Escape
    int pacing;
  };
  const std::vector<Case> cases = {
      {"0", 0}, {"12", 12}, {"30", 30}, {"31", 5}, {"x", 5}, {"", 5}, {nullptr, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "Escape");
    UploadRig rig;
    ASSERT_EQ(int{rig.host().config.PacingSeconds}, 5);
    if (c.typed == nullptr) {
      rig.keys().Key(kKeyEscape);
    } else {
      rig.keys().Key(kKeyBackspace);
      rig.keys().Text(c.typed);
      rig.keys().Key(kKeyEnter);
    }
    RunMenu(rig.host(), MenuChoice{5, 9});
    EXPECT_GT(rig.Shown("Seconds between packets:"), 0);
    EXPECT_EQ(int{rig.host().config.PacingSeconds}, c.pacing);
    EXPECT_FALSE(rig.host().configChanged);
  }

  UploadRig rig;
  rig.dir.Write("UP.TXT", "HELLO\r\n");
  rig.keys().Text("UP.TXT");
  rig.keys().Key(kKeyEnter);
  RunMenu(rig.host(), MenuChoice{5, 10});
  EXPECT_GT(rig.Shown("Enter a filename :"), 0);
  EXPECT_EQ(rig.host().transfers.uploadChannel, 1);
  ASSERT_TRUE(rig.RunLoop([&] { return !rig.Running(); }));
  ASSERT_EQ(rig.DataFrames().size(), 1u);
  EXPECT_EQ(rig.DataFrames()[0].bytes, "D10HELLO\r");
}

}  // namespace
}  // namespace vh::test
