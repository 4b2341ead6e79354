// Buffer files sent with Ctrl+F1..F10 to the simulated TNC: the file name by HF mode, the
// markers filled in, the marker lines that key the HF transmitter, long and empty lines, the
// command channel, and the NUL beside a binary send.
#include "host/files/buffer_files.h"

#include <gtest/gtest.h>

#include "host/commands/key_dispatch.h"
#include "host/core/main_loop.h"
#include "host/files/text_upload.h"
#include "host/screen/clock_text.h"
#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"

namespace vh::test {
namespace {

struct BufferRig : HostRig {
  BufferRig() {
    OpenAndLayOut();
    host().link.currentChannel = host().link.keyboardChannel = 1;
    host().callExchange = "W1AW DE N0CALL";
  }
  // HF keyboard mode in an HF state, the HF channel idle.
  void HfKeyboard(int state) {
    host().link.hfState = state;
    host().transmit.hfKeyboard = true;
    host().link.keyboardChannel = HfChannel(host().channels);
  }
  // Presses Ctrl+Fn and returns the frames the TNC got for it.
  std::vector<std::string> Press(int n) {
    const std::size_t before = Frames().size();
    DispatchKey(host(), CtrlFunctionKey(n));
    EXPECT_EQ(host().transfers.uploadChannel, -1);
    station.Run(36);
    const std::vector<std::string> all = Frames();
    return {all.begin() + static_cast<long>(before), all.end()};
  }
  // Sends a BUFFER1.PAC of these contents from Channel 1 (unproto on port 1).
  std::vector<std::string> Send(const std::string& contents) {
    dir.Write("BUFFER1.PAC", contents);
    return Press(1);
  }
};

TEST(BufferFileName, HasTheExtensionOfTheHfModeInHfKeyboardMode) {
  struct Case {
    bool hfKeyboard;
    int state;
    int n;
    const char* name;
  };
  const Case cases[] = {
      {false, 0, 1, "C:\\BUFFER1.PAC"}, {false, 12, 3, "C:\\BUFFER3.PAC"},
      {true, 0, 2, "C:\\BUFFER2.PAC"},  {true, 1, 2, "C:\\BUFFER2.RTT"},
      {true, 2, 2, "C:\\BUFFER2.ASC"},  {true, 3, 2, "C:\\BUFFER2.CW"},
      {true, 4, 2, "C:\\BUFFER2.AMT"},  {true, 8, 2, "C:\\BUFFER2.AMT"},
      {true, 9, 2, "C:\\BUFFER2"},      {true, 10, 2, "C:\\BUFFER2.PTR"},
      {true, 14, 2, "C:\\BUFFER2.PTR"}, {true, 15, 2, "C:\\BUFFER2"},
      {true, 16, 2, "C:\\BUFFER2.ZMD"}, {true, 19, 2, "C:\\BUFFER2.ZMD"},
      {true, 20, 10, "C:\\BUFFER10"},
  };
  for (const Case& c : cases) {
    BufferRig rig;
    rig.host().transmit.hfKeyboard = c.hfKeyboard;
    rig.host().link.hfState = c.state;
    EXPECT_EQ(BufferFileName(rig.host(), c.n), c.name) << c.hfKeyboard << " " << c.state;
  }
  // The directory as stored: with or without its backslash, none, or a drive's current one.
  const std::pair<const char*, const char*> dirs[] = {{" C:\\RADIO ", "C:\\RADIO\\BUFFER4.PAC"},
                                                      {"C:\\RADIO\\", "C:\\RADIO\\BUFFER4.PAC"},
                                                      {"", "BUFFER4.PAC"},
                                                      {"C:", "C:BUFFER4.PAC"}};
  for (const auto& [dir, name] : dirs) {
    BufferRig rig;
    SetFieldText(rig.host().config.BufferDir, dir);
    EXPECT_EQ(BufferFileName(rig.host(), 4), name) << dir;
  }
}

TEST(SendBuffer, TakesTheModesFileElseTheNameWithoutExtension) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> frames;
  };
  const std::vector<Case> cases = {
      {"both there", {"BUFFER3.PTR", "BUFFER3"}, {"D20 BUFFER3.PTR\r"}},
      {"only the bare name", {"BUFFER3", "BUFFER3.PAC"}, {"D20 BUFFER3\r"}},
      {"neither", {"BUFFER3.PAC", "BUFFER2.PTR"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BufferRig rig;
    for (const std::string& f : c.files)
      rig.dir.Write(f, f + "\r\n");
    rig.HfKeyboard(12);  // PACTOR, linked
    EXPECT_EQ(rig.Press(3), c.frames);
    EXPECT_EQ(rig.Shown("Buffer File Not Found") > 0, c.frames.empty());
  }
}

TEST(SendBuffer, CtrlF10SendsBufferTen) {
  BufferRig rig;
  rig.dir.Write("BUFFER10.PAC", "TEN\r\n");
  rig.dir.Write("BUFFER1.PAC", "ONE\r\n");
  EXPECT_EQ(rig.Press(10), (std::vector<std::string>{"D10 TEN\r"}));
}

TEST(SendBufferLines, FillsInTheUpperCaseMarkers) {
  struct Case {
    const char* what;
    std::string line;
    std::string serial;
    int timeFlags;
    std::string sent;
  };
  const std::vector<Case> cases = {
      {"the call exchange", "TO {E} K", "", 0, "TO W1AW DE N0CALL K"},
      {"UTC date and time", "{D} {T}", "", 0, "01-01-2026 12:00 UTC"},
      {"the serial twice", "NR {S} {S}", "007", 0, "NR 007 007"},
      {"an empty serial", "NR {S}/{S}.", "", 0, "NR /."},
      {"lower case stays", "{d} {t} {e} {s}", "1", 0, "{d} {t} {e} {s}"},
      {"every marker", "{E}|{D}|{T}|{S}", "12", 0, "W1AW DE N0CALL|01-01-2026|12:00 UTC|12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BufferRig rig;
    rig.host().qsoSerial = c.serial;
    rig.host().config.TimeFlags = static_cast<std::int16_t>(c.timeFlags);
    EXPECT_EQ(rig.Send(c.line + "\r\n"), (std::vector<std::string>{"D10 " + c.sent + "\r"}));
  }

  // Local dates and times when the times sent to stations are set to local.
  BufferRig rig;
  Config& cfg = rig.host().config;
  cfg.TimeFlags = 2;
  cfg.UtcOffset = -5;
  const PcDateTime pc = PcClockNow(*rig.host().platform.clock, cfg);
  const std::string local = LocalDate(cfg, pc) + " " + LocalTime(cfg, pc);
  EXPECT_NE(local, "01-01-2026 12:00 UTC");
  EXPECT_EQ(rig.Send("{D} {T}\r\n"), (std::vector<std::string>{"D10 " + local + "\r"}));
}

TEST(SendBufferLines, EachLineIsAFrameOfItsOwnAndLongLinesArePieces) {
  struct Case {
    const char* what;
    std::string contents;
    std::vector<std::string> frames;
  };
  const std::string longLine = std::string(128, 'a') + std::string(128, 'b') + "ccc";
  const std::vector<Case> cases = {
      {"empty lines send nothing", "ONE\r\n\r\n\r\nTWO\r\n", {"D10 ONE\r", "D10 TWO\r"}},
      {"no line end at the end", "ONE\r\nTWO", {"D10 ONE\r", "D10 TWO\r"}},
      {"a line of 259",
       longLine + "\r\nEND\r\n",
       {"D10 " + std::string(128, 'a') + "\r", "D10 " + std::string(128, 'b') + "\r", "D10 ccc\r",
        "D10 END\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BufferRig rig;
    EXPECT_EQ(rig.Send(c.contents), c.frames);
  }
}

TEST(SendBufferLines, StopsAfterTheFilesFirstMebibyteWithOneNotice) {
  BufferRig rig;
  // 1.1 MB of empty lines, which send nothing, and a line past the limit.
  EXPECT_TRUE(rig.Send(std::string(1100000, '\r') + "LAST\r\n").empty());
  EXPECT_EQ(rig.Shown("Only the first 1 MiB of C:\\BUFFER1.PAC was read"), 1);
}

TEST(SendBufferLines, LinesAreTranslatedAndEchoedInTheTransmitWindow) {
  BufferRig rig;
  rig.host().config.XmitTranslate = 1;
  rig.host().translation.transmit['O'] = '0';
  EXPECT_EQ(rig.Send("HELLO WORLD\r\n"), (std::vector<std::string>{"D10 HELL0 W0RLD\r"}));
  EXPECT_GT(rig.Shown("HELL0 W0RLD"), 0);
}

TEST(SendBufferLines, MarkerLinesKeyTheTransmitterInAnHfMode) {
  struct Case {
    const char* what;
    std::string contents;
    bool hfKeyboard;
    bool hfChannelBusy;
    std::vector<std::string> frames;
  };
  const std::vector<Case> cases = {
      {"{TX}, a line, {RX}", "{TX}\r\nCQ CQ\r\n{RX}\r\n", true, false, {"T", "D20 CQ CQ\r", "E"}},
      {"in lower case", "{tx}\r\nCQ\r\n{Rx}\r\n", true, false, {"T", "D20 CQ\r", "E"}},
      {"{RX} without a link", "{RX}\r\nCQ\r\n", true, false, {"D20 CQ\r"}},
      {"{TX} twice keys once", "{TX}\r\n{TX}\r\n", true, false, {"T"}},
      {"the HF channel linked", "{TX}\r\nCQ\r\n", true, true, {"D20 CQ\r"}},
      {"outside HF keyboard mode", "{TX}\r\nCQ\r\n{RX}\r\n", false, false, {"D10 CQ\r"}},
      {"a marker with more on its line", "{TX} NOW\r\n", true, false, {"D20 {TX} NOW\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BufferRig rig;
    if (c.hfKeyboard) {
      rig.HfKeyboard(1);  // RTTY
    } else {
      rig.host().link.hfState = 1;
    }
    if (c.hfChannelBusy) rig.host().channels.channels[HfChannel(rig.host().channels)].status = 2;
    const std::string name = c.hfKeyboard ? "BUFFER1.RTT" : "BUFFER1.PAC";
    rig.dir.Write(name, c.contents);
    EXPECT_EQ(rig.Press(1), c.frames);
  }
}

TEST(SendBuffer, OnTheCommandChannelLinesAreCommandsWithMarkersUntouched) {
  BufferRig rig;
  rig.host().link.currentChannel = rig.host().link.keyboardChannel = 0;
  rig.host().qsoSerial = "5";
  EXPECT_EQ(rig.Send("MYCALL {E}\r\n{TX}\r\nBTEXT {S}\r\n"),
            (std::vector<std::string>{"C10 MYCALL {E}", "C10 {TX}", "C10 BTEXT {S}", "C10"}));
}

TEST(SendBuffer, LinesBesideABinarySendOnTheChannelStartWithNul) {
  using namespace std::string_literals;
  for (const int sending : {1, 2}) {
    BufferRig rig;
    rig.host().transfers.sendingChannel = sending;
    const std::string nul = sending == 1 ? "\0"s : ""s;
    EXPECT_EQ(rig.Send("HI\r\n"), (std::vector<std::string>{"D10 " + nul + "HI\r"})) << sending;
  }
}

// One upload at a time: a buffer asked for while a text upload runs is refused with a notice
// (it would otherwise only advance the running upload) and the upload goes on unharmed.
TEST(SendBuffer, WhileAnUploadRunsTheBufferIsRefused) {
  BufferRig rig;
  rig.dir.Write("BUFFER1.PAC", "BUF\r\n");
  rig.dir.Write("UP.TXT", "UPLOAD\r\n");
  rig.keys().Text("UP.TXT");
  rig.keys().Key(kKeyEnter);
  UploadStep(rig.host(), "", 0);
  ASSERT_EQ(rig.host().transfers.uploadChannel, 1);
  DispatchKey(rig.host(), CtrlFunctionKey(1));
  EXPECT_GT(rig.Shown("Already Sending A File"), 0);
  EXPECT_EQ(rig.host().transfers.uploadChannel, 1);
  ASSERT_TRUE(RunUntil(
      rig.host(), [&] { return rig.host().transfers.uploadChannel == -1; }, 1092));
  std::vector<std::string> data;
  for (const std::string& f : rig.Frames())
    if (f[0] == 'D') data.push_back(f);
  EXPECT_EQ(data, (std::vector<std::string>{"D10 UPLOAD\r"}));
}

TEST(SendBuffer, AnEmptyBufferFileIsReported) {
  BufferRig rig;
  rig.keys().Key(kKeyEnter);
  EXPECT_TRUE(rig.Send("").empty());
  EXPECT_GT(rig.Shown("Invalid name or file doesn't exist"), 0);
}

}  // namespace
}  // namespace vh::test
