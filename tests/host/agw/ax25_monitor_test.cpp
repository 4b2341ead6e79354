#include "host/agw/ax25_monitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vh {
namespace {

using namespace std::string_literals;

MonitorHeader Header(std::string source, std::string destination, std::vector<MonitorDigi> digis,
                     std::string kind, MonitorCategory category, std::string text) {
  MonitorHeader h;
  h.source = std::move(source);
  h.destination = std::move(destination);
  h.digis = std::move(digis);
  h.kind = std::move(kind);
  h.category = category;
  h.text = std::move(text);
  return h;
}

MonitorHeader Ui(std::string source, std::string destination, std::vector<MonitorDigi> digis,
                 std::string text) {
  return Header(std::move(source), std::move(destination), std::move(digis), "UI",
                MonitorCategory::kUi, std::move(text));
}

MonitorHeader WithNumbers(MonitorHeader h, std::optional<int> nr, std::optional<int> ns) {
  h.nr = nr;
  h.ns = ns;
  return h;
}

MonitorHeader WithPid(MonitorHeader h, std::uint8_t pid) {
  h.pid = pid;
  return h;
}

std::string Path(int digis) {
  std::string path;
  for (int i = 1; i <= digis; ++i)
    path += ",DIGI" + std::to_string(i);
  return path;
}

std::vector<MonitorDigi> Digis(int count) {
  std::vector<MonitorDigi> digis;
  for (int i = 1; i <= count; ++i)
    digis.push_back({"DIGI" + std::to_string(i), false});
  return digis;
}

TEST(MonitorHeaderTest, ReadsTheTncForms) {
  struct Case {
    std::string payload;
    MonitorHeader want;
    char agwKind;
  };
  const MonitorCategory I = MonitorCategory::kI, S = MonitorCategory::kS;
  const Case cases[] = {
      // The simulator's form.
      {"KB1MON>CQ <UI>:\rhello", Ui("KB1MON", "CQ", {}, "hello"), 'U'},
      {"KB1SIM>BEACON <UI>:", Ui("KB1SIM", "BEACON", {}, ""), 'U'},
      {"KB1ABC>KB1XYZ <SABM>:", Header("KB1ABC", "KB1XYZ", {}, "SABM", S, ""), 'S'},
      {"KB1XYZ>KB1ABC <UA>:", Header("KB1XYZ", "KB1ABC", {}, "UA", S, ""), 'S'},
      {"KB1ABC>KB1XYZ,RELAY* <DISC>:", Header("KB1ABC", "KB1XYZ", {{"RELAY", true}}, "DISC", S, ""),
       'S'},
      {"KB1ABC>KB1XYZ <I>:\rdata", Header("KB1ABC", "KB1XYZ", {}, "I", I, "data"), 'I'},
      // Calls are upper-cased and "-0" is no SSID.
      {"kb1mon-0>cq-5:hi", Ui("KB1MON", "CQ-5", {}, "hi"), 'U'},
      // The path form: a '*' means heard through it and through every digipeater before it.
      {"KB1MON>APRS,WIDE1-1*,WIDE2-1:hello",
       Ui("KB1MON", "APRS", {{"WIDE1-1", true}, {"WIDE2-1", false}}, "hello"), 'U'},
      {"N0CALL-7>APRS,RELAY,WIDE1-1*,WIDE2-1 <UI pid=F0>:\r!pos",
       Ui("N0CALL-7", "APRS", {{"RELAY", true}, {"WIDE1-1", true}, {"WIDE2-1", false}}, "!pos"),
       'U'},
      {"KB1MON>QST <UI pid=cc>:x", WithPid(Ui("KB1MON", "QST", {}, "x"), 0xCC), 'U'},
      {"KB1MON>CQ" + Path(8) + ":x", Ui("KB1MON", "CQ", Digis(8), "x"), 'U'},
      // Sequence numbers in either order, with the command and poll marks around them.
      {"KB1ABC>KB1XYZ <I S1 R0>:\rdata",
       WithNumbers(Header("KB1ABC", "KB1XYZ", {}, "I", I, "data"), 0, 1), 'I'},
      {"KB1ABC>KB1XYZ <I C P R5 S3 pid=F0>:\rdata",
       WithNumbers(Header("KB1ABC", "KB1XYZ", {}, "I", I, "data"), 5, 3), 'I'},
      {"KB1XYZ>KB1ABC <RR R2>:", WithNumbers(Header("KB1XYZ", "KB1ABC", {}, "RR", S, ""), 2, {}),
       'S'},
      {"KB1XYZ>KB1ABC <REJ R F R7>:",
       WithNumbers(Header("KB1XYZ", "KB1ABC", {}, "REJ", S, ""), 7, {}), 'S'},
      {"KB1XYZ>KB1ABC <rnr R127>:",
       WithNumbers(Header("KB1XYZ", "KB1ABC", {}, "RNR", S, ""), 127, {}), 'S'},
      {"KB1XYZ>KB1ABC <FRMR>:", Header("KB1XYZ", "KB1ABC", {}, "FRMR", S, ""), 'S'},
      // Only the CR right after the header is the separator; the text keeps its own.
      {"KB1MON>CQ:a:b\rc", Ui("KB1MON", "CQ", {}, "a:b\rc"), 'U'},
      {"KB1MON>CQ <UI>:\r\rtwo", Ui("KB1MON", "CQ", {}, "\rtwo"), 'U'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    const std::optional<MonitorHeader> got = ParseMonitorHeader(c.payload);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->source, c.want.source);
    EXPECT_EQ(got->destination, c.want.destination);
    EXPECT_EQ(got->digis, c.want.digis);
    EXPECT_EQ(got->kind, c.want.kind);
    EXPECT_EQ(got->nr, c.want.nr);
    EXPECT_EQ(got->ns, c.want.ns);
    EXPECT_EQ(got->pid, c.want.pid);
    EXPECT_EQ(got->text, c.want.text);
    EXPECT_EQ(*got, c.want);  // and nothing else differs
    EXPECT_EQ(AgwMonitorKind(*got), c.agwKind);
  }
}

TEST(MonitorHeaderTest, RefusesWhatIsNotAMonitorHeader) {
  const std::string cases[] = {
      "",
      "hello world",
      "KB1MON CQ <UI>:",
      "KB1MON>CQ",
      "KB1MON>CQ <UI>",
      "KB1MON>CQ <UI",
      "KB1MON>CQ <UI>x:",
      "KB1MON>CQ  <UI>:",
      "KB1MON>CQ <>:",
      "KB1MON>CQ <XYZ>:",
      "KB1MONX>CQ:",
      "KB1/MN>CQ:",
      "KB1MON-16>CQ:",
      "KB1MON->CQ:",
      "KB1MON-A>CQ:",
      ">CQ:",
      "KB1MON>:",
      "KB1MON>CQ,:",
      "KB1MON>CQ*:",
      "KB1MON*>CQ:",
      "KB1MON>CQ" + Path(9) + ":x",
      "KB1MON>CQ <RR S1>:",
      "KB1MON>CQ <SABM R1>:",
      "KB1MON>CQ <UI S1>:",
      "KB1MON>CQ <RR pid=F0>:",
      "KB1MON>CQ <UI pid=XY>:",
      "KB1MON>CQ <UI pid=>:",
      "KB1MON>CQ <UI pid=F00>:",
      "KB1MON>CQ <I S128>:",
      "KB1MON>CQ <I Sx>:",
      "KB1MON>CQ <UI Len=5>:",
  };
  for (const std::string& payload : cases)
    EXPECT_FALSE(ParseMonitorHeader(payload)) << payload;
}

TEST(AgwMonitorTextTest, LaysOutEachKindInTheProtocolsTextLayout) {
  struct Case {
    std::string payload;
    int agwPort;
    std::string want;
  };
  const Case cases[] = {
      {"KB1MON>CQ <UI>:\rhello", 0, " 1:Fm KB1MON To CQ <UI pid=F0 Len=5 >[12:34:56]\rhello\r\0"s},
      {"KB1MON>APRS,WIDE1-1*,WIDE2-1 <UI pid=CC>:hi", 1,
       " 2:Fm KB1MON To APRS Via WIDE1-1*,WIDE2-1 <UI pid=CC Len=2 >[12:34:56]\rhi\r\0"s},
      // Only the last digipeater heard through carries the mark, as the TNC showed it.
      {"N0CALL>APRS,RELAY,WIDE1-1*:x", 0,
       " 1:Fm N0CALL To APRS Via RELAY,WIDE1-1* <UI pid=F0 Len=1 >[12:34:56]\rx\r\0"s},
      {"KB1MON>CQ <UI>:", 0, " 1:Fm KB1MON To CQ <UI pid=F0 Len=0 >[12:34:56]\r\r\0"s},
      {"KB1ABC-1>KB1XYZ <I S1 R0>:\rdata", 0,
       " 1:Fm KB1ABC-1 To KB1XYZ <I R0 S1 pid=F0 Len=4 >[12:34:56]\rdata\r\0"s},
      {"KB1ABC>KB1XYZ <I>:\rdata", 0,
       " 1:Fm KB1ABC To KB1XYZ <I pid=F0 Len=4 >[12:34:56]\rdata\r\0"s},
      {"KB1XYZ>KB1ABC <RR R2>:", 0, " 1:Fm KB1XYZ To KB1ABC <RR R2 >[12:34:56]\r\0"s},
      {"KB1XYZ>KB1ABC <RR>:", 0, " 1:Fm KB1XYZ To KB1ABC <RR>[12:34:56]\r\0"s},
      {"KB1ABC>KB1XYZ,RELAY* <SABM>:", 0,
       " 1:Fm KB1ABC To KB1XYZ Via RELAY* <SABM>[12:34:56]\r\0"s},
  };
  for (const Case& c : cases) {
    const std::optional<MonitorHeader> h = ParseMonitorHeader(c.payload);
    ASSERT_TRUE(h) << c.payload;
    EXPECT_EQ(AgwMonitorText(*h, c.agwPort, "12:34:56"), c.want) << c.payload;
  }
}

TEST(Ax25UiTest, EncodesAddressesByteForByte) {
  struct Case {
    std::string payload;
    std::string want;
  };
  const Case cases[] = {
      {"KB1MON>CQ,WIDE1-1*:hello",
       "\x86\xA2\x40\x40\x40\x40\xE0"  // CQ, C bit set (command), SSID 0
       "\x96\x84\x62\x9A\x9E\x9C\x60"  // KB1MON, C bit clear
       "\xAE\x92\x88\x8A\x62\x40\xE3"  // WIDE1-1, H bit set, SSID 1, last address
       "\x03\xF0"                      // UI, PID F0
       "hello"s},
      {"KB1MON-15>APRS-1,RELAY,WIDE2-2:x",
       "\x82\xA0\xA4\xA6\x40\x40\xE2"  // APRS-1
       "\x96\x84\x62\x9A\x9E\x9C\x7E"  // KB1MON-15
       "\xA4\x8A\x98\x82\xB2\x40\x60"  // RELAY, not heard
       "\xAE\x92\x88\x8A\x64\x40\x65"  // WIDE2-2, not heard, last address
       "\x03\xF0"
       "x"s},
      {"KB1MON-1>ID <UI pid=CC>:",
       "\x92\x88\x40\x40\x40\x40\xE0"  // ID
       "\x96\x84\x62\x9A\x9E\x9C\x63"  // KB1MON-1, last address
       "\x03\xCC"s},
  };
  for (const Case& c : cases) {
    const std::optional<MonitorHeader> h = ParseMonitorHeader(c.payload);
    ASSERT_TRUE(h) << c.payload;
    EXPECT_EQ(EncodeAx25Ui(*h), c.want) << c.payload;
  }
}

TEST(Ax25UiTest, OnlyAUiFrameThatFitsIsEncoded) {
  const MonitorHeader cases[] = {
      *ParseMonitorHeader("KB1ABC>KB1XYZ <I S1 R0>:\rdata"),
      *ParseMonitorHeader("KB1ABC>KB1XYZ <SABM>:"),
      Ui("KB1MON", "CQ", Digis(9), "x"),
      Ui("TOOLONG", "CQ", {}, "x"),
      Ui("KB1MON", "CQ-16", {}, "x"),
      Ui("KB1MON", "", {}, "x"),
  };
  for (const MonitorHeader& h : cases)
    EXPECT_EQ(EncodeAx25Ui(h), "") << h.source << ">" << h.destination << " " << h.kind;
}

TEST(Ax25UiTest, DecodingAnEncodedFrameGivesTheHeaderBack) {
  const MonitorHeader cases[] = {
      *ParseMonitorHeader("KB1MON>CQ <UI>:\rhello"),
      *ParseMonitorHeader("KB1MON>CQ <UI>:"),
      *ParseMonitorHeader("KB1MON-15>APRS-1,RELAY,WIDE1-1*,WIDE2-2:x"),
      *ParseMonitorHeader("A>B" + Path(8) + " <UI pid=CC>:x"),
      Ui("KB1MON", "CQ", {}, "\x00\xC0\xDB\r\xFF"s),
      WithPid(Ui("K", "Q1", {{"D1", true}, {"D2", true}}, "t"), 0x00),
  };
  for (const MonitorHeader& h : cases) {
    std::string frame = EncodeAx25Ui(h);
    ASSERT_FALSE(frame.empty()) << h.source;
    EXPECT_EQ(DecodeAx25Ui(frame), h) << h.source;
    // The poll/final bit does not make it another kind of frame.
    frame[7 * (2 + h.digis.size())] |= 0x10;
    EXPECT_EQ(DecodeAx25Ui(frame), h) << h.source;
  }
}

TEST(Ax25UiTest, RefusesFramesThatAreNotWellFormedUiFrames) {
  const std::string cq = "\x86\xA2\x40\x40\x40\x40\xE0"s;
  const std::string src = "\x96\x84\x62\x9A\x9E\x9C\x60"s;
  const std::string srcLast = "\x96\x84\x62\x9A\x9E\x9C\x61"s;
  const std::string digi = "\x88\x92\x8E\x92\x40\x40\x60"s;  // DIGI
  const std::string digiLast = "\x88\x92\x8E\x92\x40\x40\x61"s;
  std::string nineDigis = cq + src;
  for (int i = 0; i < 8; ++i)
    nineDigis += digi;
  nineDigis += digiLast + "\x03\xF0"s;
  std::string eightDigis = cq + src;
  for (int i = 0; i < 7; ++i)
    eightDigis += digi;
  eightDigis += digiLast + "\x03\xF0"s;
  ASSERT_TRUE(DecodeAx25Ui(eightDigis));  // the bound itself is fine

  const std::string cases[] = {
      cq + srcLast + "\x00\xF0x"s,                              // an I frame
      cq + srcLast + "\x2F"s,                                   // SABM, no PID
      cq + srcLast + "\x13"s,                                   // UI cut before its PID
      cq + srcLast,                                             // no control
      cq + src + "\x03\xF0"s,                                   // no last address at all
      "\x86\xA2\x40\x40\x40\x40\xE1"s + src + "\x03\xF0"s,      // destination marked last
      "\x87\xA2\x40\x40\x40\x40\xE0"s + srcLast + "\x03\xF0"s,  // odd byte in a call
      "\xC6\xA2\x40\x40\x40\x40\xE0"s + srcLast + "\x03\xF0"s,  // lower-case 'c'
      "\x86\x40\xA2\x40\x40\x40\xE0"s + srcLast + "\x03\xF0"s,  // blank inside the call
      "\x40\x40\x40\x40\x40\x40\xE0"s + srcLast + "\x03\xF0"s,  // empty call
      "\x86\xA2\x5E\x40\x40\x40\xE0"s + srcLast + "\x03\xF0"s,  // '/' in the call
      nineDigis,
      cq.substr(0, 5),
      "",
  };
  for (const std::string& frame : cases)
    EXPECT_FALSE(DecodeAx25Ui(frame)) << testing::PrintToString(frame);
}

}  // namespace
}  // namespace vh
