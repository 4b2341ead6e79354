// The set-up's whole pass with scripted keys on the in-memory screen and a scratch directory:
// the record written for each way through the questions, compared field by field with what
// the answers give; the re-asks of the numeric questions; Escape's endings; load and save
// failures.
#include "rigprep/setup_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/config_fields.h"
#include "config/config_file.h"
#include "rigprep/colour_setup.h"
#include "tests/rigprep/setup_rig.h"

namespace vh {
namespace {

using test::SetupRig;

void ExpectSameRecord(const Config& got, const Config& want) {
  for (const ConfigField& f : ConfigFields()) {
    EXPECT_EQ(FormatConfigField(got, f), FormatConfigField(want, f)) << f.name;
  }
  EXPECT_EQ(ConfigBytes(got), ConfigBytes(want)) << "text padding or reserved words differ";
}

Config ReadBack(SetupRig& rig, const std::string& name = "VH2PLUS.CFG") {
  Config cfg{};
  EXPECT_EQ(LoadConfig(rig.files, name, cfg).outcome, ConfigLoadOutcome::Loaded);
  EXPECT_EQ(rig.dir.Read(name).size(), kConfigSize);
  return cfg;
}

SetupOutcome RunSetupOn(SetupRig& rig, const std::string& name = "VH2PLUS.CFG") {
  vh::Setup setup;
  setup.configName = name;
  const SetupOutcome outcome = RunSetup(rig.platform, setup);
  EXPECT_TRUE(rig.AllKeysRead()) << "questions left unasked";
  return outcome;
}

// What a new record holds once every question was answered with Enter.
Config DefaultsAnswered() {
  Config want;
  SetConfigDefaults(want);
  SetFieldText(want.StationId, "DE ");
  want.TwoPorts = -1;
  want.TncModel = 1;
  want.AllModes = -1;
  want.PortAddress = 0x3F8;
  want.PortIrq = 4;
  return want;
}

// Keys for steps 3 to 28 of a new record, every one answered with Enter.
void EnterThroughQuestions(SetupRig& rig) {
  rig.Enter(3);  // the three clocks: UTC
  rig.Enter(4);  // offset, zones, callsign as offered
  rig.Enter(3);  // home and buffer directory C:\, no log file
  rig.Enter(3);  // 4800, port 1, the device box
  rig.Enter(4);  // scrollback, LPT 1, 25 lines, colours unchanged
  rig.Enter(4);  // delay, pacing, Reject, wait
  rig.Enter(4);  // two ports, ZEV, maxusers twice
  rig.Enter(5);  // ALL MODE, the four HF lists
  rig.Enter();   // no 8088 fix
}

TEST(SetupFlow, NewRecordWithEveryDefaultAccepted) {
  SetupRig rig;
  const std::size_t welcome = rig.Mark();
  rig.Enter();
  const std::size_t notFound = rig.Mark();
  rig.Enter();
  EnterThroughQuestions(rig);
  const std::size_t save = rig.Mark();
  rig.Enter();
  const SetupOutcome outcome = RunSetupOn(rig);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.text, "");
  EXPECT_NE(rig.Shown(welcome).find("       Welcome to VARNHOLD version 3.20 setup."),
            std::string::npos)
      << rig.Shown(welcome);
  EXPECT_NE(rig.Shown(notFound).find("Could not find VH2PLUS.CFG"), std::string::npos)
      << rig.Shown(notFound);
  EXPECT_NE(rig.Shown(save).find("Filename, up to 50 chars total: VH2PLUS.CFG"), std::string::npos)
      << rig.Shown(save);
  ExpectSameRecord(ReadBack(rig), DefaultsAnswered());
  // The closing notice was on show while it waited, then the screen was cleared.
  EXPECT_NE(test::ScreenText(rig.ui.screen.lastForced)
                .find("Setup for Varnhold, Version 3.20 successful."),
            std::string::npos);
  EXPECT_EQ(ReadCell(rig.ui.screen.grid, 1, 1), (Cell{' ', 0x07}));
}

TEST(SetupFlow, EveryAnswerChanged) {
  SetupRig rig;
  std::filesystem::create_directory(rig.dir.path() / "home");
  std::filesystem::create_directory(rig.dir.path() / "BUF");
  rig.Enter(2);               // welcome, new file
  rig.Second();               // computer clock: Local
  rig.Second();               // times sent: Local
  rig.Second();               // TNC clock: Local
  rig.Retype("-5\r");         // offset
  rig.Type("CET\r");          // standard zone
  rig.Type("CEST\r");         // daylight zone
  rig.Type("dl1abc\r");       // callsign
  rig.Retype("c:\\home\r");   // an existing directory, typed in lower case
  rig.Retype("C:\\BUF\\\r");  // and one with its backslash
  rig.Type("C:\\LOG\\QSO.LOG\r");
  rig.Key(kKeyDown);  // 2400
  rig.Enter();
  rig.Key(kKeyDown);    // port 2
  rig.Enter(2);         // and its device box
  rig.Retype("250\r");  // scrollback
  rig.Second();         // LPT 2
  rig.Third();          // 50 lines
  rig.Second();         // change the colours
  rig.Key(kKeyRight);   // menu foreground 0 -> 1
  rig.Key(kKeyDown);
  rig.Key(kKeyLeft);  // background 7 -> 6
  rig.Key(kKeyDown);
  rig.Key(kKeyRight);  // highlight 15 -> 0
  rig.Key(kKeyDown);
  rig.Key(kKeyRight);  // cursor foreground 7 -> 8
  rig.Key(kKeyDown);
  rig.Key(kKeyRight);  // cursor background 0 -> 1
  rig.Key(kKeyDown);
  rig.Key(kKeyLeft);  // cursor highlight 15 -> 14
  rig.Key(kKeyDown);
  rig.Key(kKeyRight);  // disabled 8 -> 9
  rig.Enter();
  rig.Retype("7\r");   // message delay
  rig.Retype("10\r");  // pacing
  rig.Second();        // Accept
  rig.Retype("45\r");  // wait
  rig.Enter();         // two ports
  rig.Enter();         // ZEV
  rig.Retype("8\r");
  rig.Retype("4\r");
  rig.Enter();        // ALL MODE
  rig.Key(kKeyDown);  // ASCII shift 425
  rig.Enter();
  rig.Key(kKeyDown);  // ASCII speed 150
  rig.Enter();
  rig.Key(kKeyDown, 2);  // RTTY shift 850
  rig.Enter();
  rig.Key(kKeyUp);  // RTTY speed: round to DFT
  rig.Enter();
  rig.Second();                // 8088 fix
  rig.Retype("my.cfg\r", 20);  // another file name
  RunSetupOn(rig);

  Config want;
  SetConfigDefaults(want);
  want.TimeFlags = 7;
  want.UtcOffset = -5;
  SetFieldText(want.StandardZone, "CET");
  SetFieldText(want.DaylightZone, "CEST");
  SetFieldText(want.StationId, "DE dl1abc");
  SetFieldText(want.HomeDir, "C:\\HOME\\");
  SetFieldText(want.BufferDir, "C:\\BUF\\");
  SetFieldText(want.LoggerFile, "C:\\LOG\\QSO.LOG");
  want.CommSpeed = 2400;
  want.CommPort = 2;
  want.PortAddress = 0x2F8;
  want.PortIrq = 3;
  want.ScrollbackLines = 250;
  want.PrinterPort = 2;
  want.ScreenLines = 50;
  StoreMenuColours(want, {1, 6, 0, 9, 8, 1, 14});
  want.MessageDelay = 7;
  want.PacingSeconds = 10;
  want.BinaryAutoAccept = -1;
  want.BinaryWait = 45;
  want.TwoPorts = -1;
  want.TncModel = 1;
  want.MaxUsers1 = 8;
  want.MaxUsers2 = 4;
  want.AllModes = -1;
  want.AsciiShift = 2;
  want.AsciiSpeed = 7;
  want.RttyShift = 3;
  want.RttySpeed = 10;
  want.Bios8088Fix = -1;
  ExpectSameRecord(ReadBack(rig, "MY.CFG"), want);
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "VH2PLUS.CFG"));
}

TEST(SetupFlow, OnePortTncSkipsTheSecondPortAndTheHfQuestions) {
  SetupRig rig;
  Config old = DefaultsAnswered();
  old.MaxUsers2 = 5;
  old.AsciiShift = 3;
  rig.dir.Write("VH2PLUS.CFG", ConfigBytes(old));

  rig.Enter();  // welcome; the file is there, so no box about it
  rig.Enter(3 + 4 + 3 + 3 + 4 + 4);
  rig.Second();  // one port
  const std::size_t maxUsers = rig.Mark();
  rig.Enter();
  const std::size_t bios = rig.Mark();
  rig.Enter(2);  // 8088 box, save
  RunSetupOn(rig);

  EXPECT_NE(rig.Shown(maxUsers).find("Maxusers "), std::string::npos);
  EXPECT_EQ(rig.Shown(maxUsers).find("first port"), std::string::npos) << rig.Shown(maxUsers);
  EXPECT_NE(rig.Shown(bios).find("Correct for early 8088 BIOS lockup bug?"), std::string::npos)
      << rig.Shown(bios);
  Config want = old;
  want.TwoPorts = 0;
  want.MaxUsers2 = 0;
  want.AllModes = 0;
  want.TncModel = 0;
  ExpectSameRecord(ReadBack(rig), want);
}

TEST(SetupFlow, OtherTncSkipsTheModeQuestionAndTheHfLists) {
  SetupRig rig;
  rig.Enter(2);
  rig.Enter(3 + 4 + 3 + 3 + 4 + 4);
  rig.Enter();   // two ports
  rig.Second();  // Other TNC
  rig.Enter(2);  // maxusers twice
  const std::size_t bios = rig.Mark();
  rig.Enter(2);
  RunSetupOn(rig);
  EXPECT_NE(rig.Shown(bios).find("8088"), std::string::npos) << rig.Shown(bios);
  Config want = DefaultsAnswered();
  want.TncModel = 0;
  want.AllModes = 0;
  ExpectSameRecord(ReadBack(rig), want);
}

TEST(SetupFlow, RunAgainOffersTheStoredAnswers) {
  SetupRig rig;
  std::filesystem::create_directory(rig.dir.path() / "HOME");
  Config old = DefaultsAnswered();
  old.UtcOffset = -5;
  SetFieldText(old.StandardZone, "CET");
  SetFieldText(old.StationId, "DE dl1abc");
  SetFieldText(old.HomeDir, "C:\\HOME\\");
  old.CommSpeed = 2400;
  old.CommPort = 2;
  old.ScrollbackLines = 250;
  rig.dir.Write("VH2PLUS.CFG", ConfigBytes(old));

  rig.Enter(4);
  const std::size_t offset = rig.Mark();
  rig.Enter();
  const std::size_t zone = rig.Mark();
  rig.Enter(2);
  const std::size_t call = rig.Mark();
  rig.Enter();
  const std::size_t home = rig.Mark();
  rig.Enter(3);
  const std::size_t speed = rig.Mark();
  rig.Enter();
  const std::size_t port = rig.Mark();
  rig.Enter(2);
  const std::size_t scrollback = rig.Mark();
  rig.Enter(4 + 4 + 4 + 5 + 1 + 1);
  RunSetupOn(rig);

  EXPECT_NE(rig.Shown(offset).find("to 23:   -5"), std::string::npos) << rig.Shown(offset);
  EXPECT_NE(rig.Shown(zone).find("10 chrs:   CET"), std::string::npos) << rig.Shown(zone);
  EXPECT_NE(rig.Shown(call).find("total:   DL1ABC"), std::string::npos) << rig.Shown(call);
  EXPECT_NE(rig.Shown(home).find("C:\\HOST\\):  C:\\HOME\\"), std::string::npos) << rig.Shown(home);
  EXPECT_NE(rig.Shown(speed).find("(\x04) 2400"), std::string::npos) << rig.Shown(speed);
  EXPECT_NE(rig.Shown(port).find("(\x04) Port 2"), std::string::npos) << rig.Shown(port);
  EXPECT_NE(rig.Shown(scrollback).find("1000:250"), std::string::npos) << rig.Shown(scrollback);
  // Enter keeps what the input boxes and lists offered.
  const Config got = ReadBack(rig);
  EXPECT_EQ(int{got.UtcOffset}, -5);
  EXPECT_EQ(FieldText(got.StandardZone), "CET");
  EXPECT_EQ(FieldText(got.StationId), "DE DL1ABC");
  EXPECT_EQ(FieldText(got.HomeDir), "C:\\HOME\\");
  EXPECT_EQ(int{got.CommSpeed}, 2400);
  EXPECT_EQ(int{got.CommPort}, 2);
  EXPECT_EQ(int{got.ScrollbackLines}, 250);
}

TEST(SetupFlow, RunAgainWithEnterKeepsEveryBoxAnswer) {
  // Records as the set-up writes them, each with answers off the first button somewhere.
  const auto record = [](auto change) {
    Config cfg = DefaultsAnswered();
    change(cfg);
    return cfg;
  };
  const struct {
    const char* name;
    Config old;
    int enters;  // welcome to save, with the boxes this record brings
  } cases[] = {
      {"local clocks, LPT 2, 50 lines, Accept, other TNC, 8088 fix, PS/2 port 3",
       record([](Config& c) {
         c.TimeFlags = 7;
         c.PrinterPort = 2;
         c.ScreenLines = 50;
         c.BinaryAutoAccept = -1;
         c.TncModel = 0;
         c.AllModes = 0;
         c.Bios8088Fix = -1;
         c.CommPort = 3;
         c.PortAddress = 0x3220;
         c.PortIrq = 3;
       }),
       30},
      // The first clock's answer replaces the field: the later two must still see theirs.
      {"computer and TNC local, times sent in UTC, 43 lines, one port, port 4, 57600",
       record([](Config& c) {
         c.TimeFlags = 5;
         c.ScreenLines = 43;
         c.TwoPorts = 0;
         c.TncModel = 0;
         c.AllModes = 0;
         c.MaxUsers2 = 0;
         c.CommSpeed = -576;
         c.CommPort = 4;
         c.PortAddress = 0x2E8;
         c.PortIrq = 3;
       }),
       29},
      {"only the times sent local, packet only on a ZEV", record([](Config& c) {
         c.TimeFlags = 2;
         c.AllModes = 0;
       }),
       29},
      {"only the TNC local, all modes", record([](Config& c) { c.TimeFlags = 4; }), 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupRig rig;
    rig.dir.Write("VH2PLUS.CFG", ConfigBytes(c.old));
    rig.Enter(c.enters);
    RunSetupOn(rig);
    ExpectSameRecord(ReadBack(rig), c.old);
  }
}

TEST(SetupFlow, ModelQuestionsNeverAnsweredStartOnTheirFirstButton) {
  // A one-port record holds TncModel and AllModes 0 without having been asked for them.
  SetupRig rig;
  Config old = DefaultsAnswered();
  old.TwoPorts = 0;
  old.TncModel = 0;
  old.AllModes = 0;
  old.MaxUsers2 = 0;
  rig.dir.Write("VH2PLUS.CFG", ConfigBytes(old));
  rig.Enter(1 + 3 + 4 + 3 + 3 + 4 + 4);
  rig.Key(kKeyShiftTab);  // from the stored "1" to "2" ports
  rig.Enter();
  rig.Enter();  // ZEV
  rig.Enter();
  rig.Type("3\r");  // over the second port's stored 0, which is out of range
  rig.Enter();      // ALL MODE
  rig.Enter(4 + 1 + 1);
  RunSetupOn(rig);
  const Config got = ReadBack(rig);
  EXPECT_EQ(int{got.TwoPorts}, -1);
  EXPECT_EQ(int{got.TncModel}, 1);
  EXPECT_EQ(int{got.AllModes}, -1);
}

// A typed question's stored value is a whole value that the first key replaces; a directory is
// added to.
TEST(SetupFlow, TypingReplacesTheStoredValue) {
  SetupRig rig;
  std::filesystem::create_directory(rig.dir.path() / "host");
  Config old = DefaultsAnswered();
  old.UtcOffset = 0;
  SetFieldText(old.StandardZone, "EST");
  SetFieldText(old.StationId, "DE W1AW");
  SetFieldText(old.LoggerFile, "OLD.LOG");
  old.MessageDelay = 3;
  old.BinaryWait = 30;
  old.MaxUsers1 = 1;
  rig.dir.Write("VH2PLUS.CFG", ConfigBytes(old));
  rig.Enter(1 + 3);
  rig.Type("-1\r");  // over the offset 0
  rig.Type("CET\r");
  rig.Enter();  // daylight zone
  rig.Type("n0call\r");
  rig.Type("host\r");  // after the home directory C:\ ...
  rig.Enter();         // buffer directory
  rig.Type("QSO.LOG\r");
  rig.Enter(3 + 4);
  rig.Type("7\r");  // a one-character field that holds 3
  rig.Enter(2);
  rig.Type("9\r");  // binary wait over 30
  rig.Enter(2);
  rig.Type("2\r");  // maxusers over 1
  rig.Enter(1 + 1 + 4 + 1);
  rig.Type("my.cfg\r");
  RunSetupOn(rig);

  Config want = old;
  want.UtcOffset = -1;
  SetFieldText(want.StandardZone, "CET");
  SetFieldText(want.StationId, "DE n0call");
  SetFieldText(want.HomeDir, "C:\\HOST\\");  // ... goes on after it
  SetFieldText(want.LoggerFile, "QSO.LOG");
  want.MessageDelay = 7;
  want.BinaryWait = 9;
  want.MaxUsers1 = 2;
  ExpectSameRecord(ReadBack(rig, "MY.CFG"), want);
}

TEST(SetupFlow, LongTextsAreCutToTheirFields) {
  SetupRig rig;
  rig.Enter(2 + 3 + 1);      // welcome, new file, clocks, offset
  rig.Type("ABCDEFGHIJ\r");  // ten characters for a four-character zone
  rig.Type("EDT\r");
  const std::string call = "W1AW/MM-1234567890ABCDEF";  // 24 characters ...
  rig.Type(call + "X\r");                               // ... and a 25th
  rig.Enter(3 + 3 + 4 + 4 + 4 + 5 + 1 + 1);
  RunSetupOn(rig);
  const Config got = ReadBack(rig);
  EXPECT_EQ(FieldText(got.StandardZone), "ABCD");
  // "DE " and the first 22 characters of the call fill the 25 of the field.
  EXPECT_EQ(std::string(got.StationId, sizeof got.StationId), "DE " + call.substr(0, 22));
}

TEST(SetupFlow, NumbersOutsideTheirRangeAreAskedAgain) {
  SetupRig rig;
  rig.Enter(2 + 3);
  rig.Retype("24\r");  // offset out of range
  const std::size_t offsetAgain = rig.Mark();
  rig.Key(kKeyEscape);  // an empty answer counts as 0, which the offset takes
  rig.Enter(3 + 3 + 3);
  rig.Retype("20\r");  // scrollback below 50
  const std::size_t scrollbackAgain = rig.Mark();
  rig.Key(kKeyEscape);  // 0 is not taken either
  const std::size_t scrollbackEmpty = rig.Mark();
  rig.Retype("60\r");
  rig.Enter(3 + 4 + 4 + 5 + 1 + 1);
  RunSetupOn(rig);

  EXPECT_NE(rig.Shown(offsetAgain).find("Time Zone"), std::string::npos);
  EXPECT_NE(rig.Shown(offsetAgain).find("to 23:   24"), std::string::npos)
      << rig.Shown(offsetAgain);
  EXPECT_NE(rig.Shown(scrollbackAgain).find("1000:20 "), std::string::npos)
      << rig.Shown(scrollbackAgain);
  EXPECT_NE(rig.Shown(scrollbackEmpty).find("1000:     "), std::string::npos)
      << rig.Shown(scrollbackEmpty);
  const Config got = ReadBack(rig);
  EXPECT_EQ(int{got.UtcOffset}, 0);
  EXPECT_EQ(int{got.ScrollbackLines}, 60);
}

TEST(SetupFlow, EscapeInAQuestionBoxEndsWithoutWriting) {
  // Positions counted in questions read after the welcome, with the file already there.
  const struct {
    const char* where;
    int entersBefore;  // keys answered with Enter before the Escape
    bool quiet;
  } cases[] = {
      {"welcome", 0, false},          {"computer clock", 1, false},
      {"printer port", 15, false},    {"screen height", 16, false},
      {"colour question", 17, false}, {"binary transfer answer", 20, true},
      {"8088 fix", 31, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    SetupRig rig;
    Config old = DefaultsAnswered();
    SetFieldText(old.StationId, "DE N0OLD");
    const std::string bytes = ConfigBytes(old);
    rig.dir.Write("VH2PLUS.CFG", bytes);
    rig.Enter(c.entersBefore);
    rig.Key(kKeyEscape);
    const SetupOutcome outcome = RunSetupOn(rig);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.text, c.quiet ? "" : "Program terminated by user.");
    EXPECT_EQ(rig.dir.Read("VH2PLUS.CFG"), bytes);
    EXPECT_EQ(RowText(rig.ui.screen.grid, 12), std::string(80, ' '));
    EXPECT_EQ(ReadCell(rig.ui.screen.grid, 12, 1).attr, c.quiet ? 0x0B : 0x07);
  }
}

TEST(SetupFlow, EscapeInTheWelcomeLeavesNoFileBehind) {
  SetupRig rig;
  rig.Key(kKeyEscape);
  EXPECT_EQ(RunSetupOn(rig).text, "Program terminated by user.");
  EXPECT_TRUE(std::filesystem::is_empty(rig.dir.path()));
}

TEST(SetupFlow, AnotherVersionStartsFromTheDefaults) {
  SetupRig rig;
  Config old = DefaultsAnswered();
  SetFieldText(old.ConfigVersion, "27");
  old.ScrollbackLines = 700;
  old.TimeFlags = 7;  // nor do its answers mark the buttons
  old.Bios8088Fix = -1;
  rig.dir.Write("VH2PLUS.CFG", ConfigBytes(old));
  rig.Enter();
  const std::size_t box = rig.Mark();
  rig.Enter();
  EnterThroughQuestions(rig);
  rig.Enter();
  RunSetupOn(rig);
  // The box is narrower than the text, which wraps between words.
  EXPECT_NE(rig.Shown(box).find("The current configuration file is from a"), std::string::npos)
      << rig.Shown(box);
  EXPECT_NE(rig.Shown(box).find("different version."), std::string::npos);
  ExpectSameRecord(ReadBack(rig), DefaultsAnswered());
}

TEST(SetupFlow, UnreadableFileOffersRetryAndQuit) {
  SetupRig rig;
  // A drive that stands for no directory: the file cannot even be looked for.
  const std::string name = "Q:\\VH2PLUS.CFG";
  rig.Enter();
  const std::size_t first = rig.Mark();
  rig.Enter();  // Retry
  const std::size_t again = rig.Mark();
  rig.Second();  // Quit
  EXPECT_EQ(RunSetupOn(rig, name).text, "Program terminated by user.");
  EXPECT_NE(rig.Shown(first).find("Error loading Q:\\VH2PLUS.CFG"), std::string::npos)
      << rig.Shown(first);
  EXPECT_NE(rig.Shown(again).find("< Retry >"), std::string::npos) << rig.Shown(again);
}

TEST(SetupFlow, FailedSaveOffersRetryAndQuitAndKeepsTheOldFile) {
  SetupRig rig;
  const std::string bytes = ConfigBytes(DefaultsAnswered());
  rig.dir.Write("VH2PLUS.CFG", bytes);
  rig.Enter();
  EnterThroughQuestions(rig);
  rig.Retype("C:\\NODIR\\VH2PLUS.CFG\r", 20);  // a directory that is not there
  const std::size_t failed = rig.Mark();
  rig.Enter();  // Retry: the same write fails again
  const std::size_t again = rig.Mark();
  rig.Second();  // Quit
  vh::Setup setup;
  setup.configName = "VH2PLUS.CFG";
  const SetupOutcome outcome = RunSetup(rig.platform, setup);
  EXPECT_TRUE(rig.AllKeysRead());
  EXPECT_FALSE(setup.saved);
  EXPECT_EQ(outcome.text, "");
  const std::string shown = rig.Shown(failed);
  EXPECT_NE(shown.find(" Couldn't save configuration: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("Path not found"), std::string::npos) << shown;
  EXPECT_EQ(ReadCell(rig.keys.ShownAt(failed), 3, 21).attr, 0x4F);
  EXPECT_NE(rig.Shown(again).find("Couldn't save"), std::string::npos);
  EXPECT_NE(test::ScreenText(rig.ui.screen.lastForced)
                .find("Setup failed. Correct problem and try again."),
            std::string::npos);
  EXPECT_EQ(rig.dir.Read("VH2PLUS.CFG"), bytes);
}

TEST(SetupFlow, LongFileNameIsWrittenWhole) {
  SetupRig rig;
  const std::string sub = "a-directory-with-a-rather-long-name-for-the-field";
  std::filesystem::create_directory(rig.dir.path() / sub);
  const std::string name = sub + "/STATION.CFG";
  ASSERT_GT(name.size(), 50u);  // more than the field's 50
  rig.Enter(2);
  EnterThroughQuestions(rig);
  rig.Enter();
  RunSetupOn(rig, name);
  ExpectSameRecord(ReadBack(rig, name), DefaultsAnswered());
}

}  // namespace
}  // namespace vh
