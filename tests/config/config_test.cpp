/*
 * Pins down the configuration record: its 504-byte file image, the rules for loading and saving
 * it, and the values derived from its fields. The file tests pass a Config through WriteConfigFile
 * or ConfigBytes and compare raw bytes or the outcome of LoadConfig, so an error made alike in
 * reading and writing still shows. The limit tests put out-of-range numbers straight into the
 * fields and expect the functions that use them, not the loader, to bring them into range. Fixture
 * tests work in a scratch directory of their own.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config_fields.h"
#include "config/config_file.h"
#include "config/config_limits.h"
#include "platform/sys/files.h"
#include "tests/support/scratch_dir.h"

namespace vh {
namespace {

namespace fs = std::filesystem;

// The record as the file format documents it, written down independently of the struct.
struct LayoutRow {
  const char* name;
  std::size_t offset;
  std::size_t width;
};

// Rows must stand in the order of ConfigFields(), because the layout test pairs the two by index.
// They leave no gaps: each offset is the previous offset plus its width, and the last row ends at
// 502 + 2 = 504. StationId is 25 bytes wide, so the two-byte fields from 253 on lie at odd offsets
// and the image has no alignment padding.
constexpr LayoutRow kLayout[] = {
    {"CommSpeed", 0, 2},         {"BellFlags", 2, 2},
    {"BellSound", 4, 2},         {"BinaryWait", 6, 2},
    {"BinaryAutoAccept", 8, 2},  {"Bios8088Fix", 10, 2},
    {"ScreenLines", 12, 2},      {"BufferDir", 14, 50},
    {"TimeFlags", 64, 2},        {"ConfigVersion", 66, 4},
    {"ConnectAlarm", 70, 2},     {"AsciiShift", 72, 2},
    {"AsciiSpeed", 74, 2},       {"CwSpeed", 76, 2},
    {"RttyShift", 78, 2},        {"RttySpeed", 80, 2},
    {"DaylightSaving", 82, 2},   {"TwoPorts", 84, 2},
    {"HfEchoColor", 86, 2},      {"EditorColor", 88, 2},
    {"AllModes", 90, 2},         {"HfWindowColor", 92, 2},
    {"HfWindowLines", 94, 2},    {"HomeDir", 96, 50},
    {"TncModel", 146, 2},        {"LoggerFile", 148, 50},
    {"LoggerWindow", 198, 2},    {"NewDataBar", 200, 2},
    {"PrinterPort", 202, 2},     {"MaxUsers1", 204, 2},
    {"MaxUsers2", 206, 2},       {"MenuFore", 208, 2},
    {"MenuBack", 210, 2},        {"MenuHighlight", 212, 2},
    {"MenuDisabled", 214, 2},    {"CursorFore", 216, 2},
    {"CursorBack", 218, 2},      {"CursorHighlight", 220, 2},
    {"MonitorColors", 222, 2},   {"MonitorWindowLines", 224, 2},
    {"MessageDelay", 226, 2},    {"StationId", 228, 25},
    {"Reserved253", 253, 2},     {"PacingSeconds", 255, 2},
    {"PacketLen1", 257, 2},      {"PacketLen2", 259, 2},
    {"PacketLenBinary", 261, 2}, {"Reserved263", 263, 2},
    {"CommPort", 265, 2},        {"PortAddress", 267, 2},
    {"PortIrq", 269, 2},         {"Ps2Ports", 271, 2},
    {"ReceiveColor", 273, 2},    {"ReceiveDir", 275, 100},
    {"ScrollbackLines", 375, 2}, {"StatusColor", 377, 2},
    {"StandardZone", 379, 4},    {"DaylightZone", 383, 4},
    {"TransmitDir", 387, 100},   {"UnprotoPort", 487, 1},
    {"WordWrap", 488, 2},        {"CmdsTranslate", 490, 2},
    {"RecvTranslate", 492, 2},   {"XmitTranslate", 494, 2},
    {"XmitColor", 496, 2},       {"HfWholeWords", 498, 2},
    {"XmitWindowLines", 500, 2}, {"UtcOffset", 502, 2},
};

// GoogleTest builds a new fixture for each test, so dir_ starts anew and no test sees files
// written by another.
class ConfigFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ / name; }
  std::string ReadBytes(const std::string& name) const { return dir_.Read(name); }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    dir_.Write(name, bytes);
  }

  test::ScratchDir dir_{"vh-config"};
  LinuxFiles files_{DriveMap{}};
};

// Each byte goes through uint8_t first, because a plain char may be signed and would spread its
// sign over the other byte. The bytes 80 FB give 0xFB80, which is -1152 as an int16_t. The caller
// must make sure that offset + 1 lies inside the string.
int16_t LittleEndianAt(const std::string& bytes, std::size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) |
                              (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

TEST_F(ConfigFileTest, EveryFieldLandsAtItsDocumentedOffset) {
  // Give every field a value of its own, write the file, and find each value where the format
  // says it lies.
  Config cfg;
  SetConfigDefaults(cfg);
  // These are assertions, not expectations: with a different count or order, the index would pair
  // a field with the wrong row and the later checks would mean nothing.
  ASSERT_EQ(ConfigFields().size(), std::size(kLayout));
  for (std::size_t i = 0; i < std::size(kLayout); ++i) {
    const ConfigField& f = ConfigFields()[i];
    ASSERT_STREQ(f.name, kLayout[i].name);
    ASSERT_EQ(f.width, kLayout[i].width) << f.name;
    // Text is filled to its full width, so a field that starts or ends one byte off shows a
    // neighbour's byte. A text field at index 7 gets all H, a plain number at index 1 gets 1001.
    // Speed fields get a real baud rate, which is stored unchanged because it fits in 16 bits.
    std::string value = f.kind == FieldKind::Text
                            ? std::string(f.width, static_cast<char>('A' + i % 26))
                            : std::to_string(f.kind == FieldKind::Speed ? 9600 : 1000 + i);
    ASSERT_EQ(ParseConfigField(cfg, f, value), std::nullopt) << f.name;
  }
  ASSERT_TRUE(WriteConfigFile(files_, Path("LAYOUT.CFG"), cfg));
  std::string bytes = ReadBytes("LAYOUT.CFG");
  ASSERT_EQ(bytes.size(), kConfigSize);
  for (std::size_t i = 0; i < std::size(kLayout); ++i) {
    const LayoutRow& row = kLayout[i];
    if (ConfigFields()[i].kind == FieldKind::Text) {
      EXPECT_EQ(bytes.substr(row.offset, row.width),
                std::string(row.width, static_cast<char>('A' + i % 26)))
          << row.name;
    } else if (ConfigFields()[i].kind == FieldKind::Speed) {
      EXPECT_EQ(LittleEndianAt(bytes, row.offset), 9600) << row.name;
    } else {
      EXPECT_EQ(LittleEndianAt(bytes, row.offset), static_cast<int16_t>(1000 + i)) << row.name;
    }
  }
}

TEST_F(ConfigFileTest, DefaultsFileHoldsTheNewRecordValues) {
  Config cfg;
  SetConfigDefaults(cfg);
  ASSERT_TRUE(WriteConfigFile(files_, Path("VH2PLUS.CFG"), cfg));
  std::string b = ReadBytes("VH2PLUS.CFG");
  ASSERT_EQ(b.size(), 504u);
  EXPECT_EQ(LittleEndianAt(b, 0), 4800);     // CommSpeed
  EXPECT_EQ(LittleEndianAt(b, 265), 1);      // CommPort
  EXPECT_EQ(LittleEndianAt(b, 375), 100);    // ScrollbackLines
  EXPECT_EQ(LittleEndianAt(b, 226), 3);      // MessageDelay
  EXPECT_EQ(b.substr(66, 4), "28  ");        // ConfigVersion
  EXPECT_EQ(LittleEndianAt(b, 222), 16190);  // MonitorColors
  EXPECT_EQ(b.substr(14, 3), "C:\\");
  // BufferDir runs from 14 to 63, so 47 blanks must follow the three characters of the path. Text
  // is padded with blanks, not zero bytes.
  EXPECT_EQ(b.substr(17, 47), std::string(47, ' '));
  // This field is text although it holds a number: the digit is followed by a blank, where a
  // binary zero would give two zero bytes.
  EXPECT_EQ(b.substr(76, 2), "0 ");                    // CwSpeed
  EXPECT_EQ(b.substr(487, 1), "1");                    // UnprotoPort
  EXPECT_EQ(b.substr(228, 25), std::string(25, ' '));  // StationId
  EXPECT_EQ(LittleEndianAt(b, 253), 0);
  EXPECT_EQ(LittleEndianAt(b, 267), 0);  // PortAddress: set by the questions
}

TEST(ConfigText, FieldsArePaddedCutAndTrimmed) {
  Config cfg;
  SetConfigDefaults(cfg);
  SetFieldText(cfg.StationId, "DE W1ABCD");  // a six-character call
  // The text has 9 characters, and 9 + 16 fills the 25 bytes exactly. The field has no terminating
  // zero, so its length must be given whenever it is made into a string.
  EXPECT_EQ(std::string(cfg.StationId, 25), "DE W1ABCD" + std::string(16, ' '));
  SetFieldText(cfg.StandardZone, "ABCDEFG");
  EXPECT_EQ(std::string(cfg.StandardZone, 4), "ABCD");
  // Copying the bytes directly keeps the three leading blanks in the field. FieldText then has to
  // strip them as well as the fill behind the name.
  std::memcpy(cfg.LoggerFile, "   LOG.TXT", 10);
  EXPECT_EQ(FieldText(cfg.LoggerFile), "LOG.TXT");
}

TEST(ConfigSpeed, EncodingOfTheBaudRates) {
  struct Case {
    long baud;
    int16_t stored;
  };
  // A rate that fits in an int16_t is stored as it is. A larger one is stored as its hundreds,
  // negated: 38400 becomes -384, and decoding multiplies by -100. The sign alone tells the two
  // forms apart.
  for (Case c : {Case{300, 300}, Case{4800, 4800}, Case{19200, 19200}, Case{38400, -384},
                 Case{57600, -576}, Case{115200, -1152}}) {
    EXPECT_EQ(EncodeCommSpeed(c.baud), c.stored) << c.baud;
    EXPECT_EQ(DecodeCommSpeed(c.stored), c.baud) << c.baud;
  }
  // 40001 is neither small enough to store directly nor a multiple of 100, so it is refused with 0
  // and not rounded to a nearby rate.
  EXPECT_EQ(EncodeCommSpeed(40001), 0);  // above 32767 only hundreds can be stored
  EXPECT_EQ(EncodeCommSpeed(0), 0);

  Config cfg;
  SetConfigDefaults(cfg);
  cfg.CommSpeed = EncodeCommSpeed(115200);
  std::string bytes = ConfigBytes(cfg);
  // The stored value is -1152, or 0xFB80 in two's complement, and the low byte comes first.
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x80);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xFB);
}

TEST_F(ConfigFileTest, RoundTripKeepsEveryByte) {
  Config cfg;
  SetConfigDefaults(cfg);
  // Negative numbers are included because they would reveal a lost sign or a swapped byte.
  cfg.CommSpeed = -1152;
  cfg.UtcOffset = -8;
  SetFieldText(cfg.StationId, "DE N0CALL");
  SetFieldText(cfg.TransmitDir, "C:\\SEND\\");
  ASSERT_TRUE(WriteConfigFile(files_, Path("RT.CFG"), cfg));
  Config back;
  SetConfigDefaults(back);
  // The target is made to differ from the saved record, which has the default of 3 here, so a load
  // that skipped this field would fail the comparison.
  back.MaxUsers1 = 17;
  ConfigLoadResult r = LoadConfig(files_, Path("RT.CFG"), back);
  ASSERT_EQ(r.outcome, ConfigLoadOutcome::Loaded);
  EXPECT_EQ(ConfigBytes(back), ConfigBytes(cfg));
}

TEST_F(ConfigFileTest, VersionFieldDecidesWhetherTheRecordIsUsed) {
  struct Case {
    const char* version;  // the four bytes at offset 66
    ConfigLoadOutcome outcome;
  };
  // Blanks around the version are ignored, but the rest is compared as text: "028 " is refused
  // although its number is 28, and so is "2 8 " with its inner blank.
  const Case cases[] = {
      {"28  ", ConfigLoadOutcome::Loaded},       {" 28 ", ConfigLoadOutcome::Loaded},
      {"  28", ConfigLoadOutcome::Loaded},       {"028 ", ConfigLoadOutcome::OtherVersion},
      {"29  ", ConfigLoadOutcome::OtherVersion}, {"2 8 ", ConfigLoadOutcome::OtherVersion},
      {"    ", ConfigLoadOutcome::OtherVersion},
  };
  for (const Case& c : cases) {
    Config cfg;
    SetConfigDefaults(cfg);
    // 9 serves as a marker. The loaded record starts with the default 3, so the value found
    // afterwards tells whether the file's record was taken over.
    cfg.MaxUsers1 = 9;
    std::memcpy(cfg.ConfigVersion, c.version, 4);
    WriteBytes("V.CFG", ConfigBytes(cfg));
    Config loaded;
    SetConfigDefaults(loaded);
    ConfigLoadResult r = LoadConfig(files_, Path("V.CFG"), loaded);
    EXPECT_EQ(r.outcome, c.outcome) << '"' << c.version << '"';
    // A refused record leaves the caller's record alone.
    EXPECT_EQ(loaded.MaxUsers1, c.outcome == ConfigLoadOutcome::Loaded ? 9 : 3) << c.version;
  }
}

TEST_F(ConfigFileTest, MissingShortAndUnreadableFiles) {
  Config cfg;
  SetConfigDefaults(cfg);
  EXPECT_EQ(LoadConfig(files_, Path("NONE.CFG"), cfg).outcome, ConfigLoadOutcome::NotFound);

  // A file cut short, even one whose version bytes are intact, is not a record.
  std::string bytes = ConfigBytes(cfg);
  // The lengths are an empty file, one that ends right after the version at bytes 66 to 69, and
  // one that lacks just the last byte. All of them exist, so the outcome is OtherVersion and not
  // NotFound.
  for (std::size_t len : {0u, 70u, 503u}) {
    WriteBytes("SHORT.CFG", bytes.substr(0, len));
    EXPECT_EQ(LoadConfig(files_, Path("SHORT.CFG"), cfg).outcome, ConfigLoadOutcome::OtherVersion)
        << len;
  }

  // A directory where the file should be is not a configuration either.
  fs::create_directories(dir_.path() / "DIR.CFG");
  EXPECT_EQ(LoadConfig(files_, Path("DIR.CFG"), cfg).outcome, ConfigLoadOutcome::NotFound);
}

TEST_F(ConfigFileTest, AnyRecordLoadsAndItsSizingFieldsStayInLimits) {
  // Whatever the 504 bytes hold, loading succeeds and the fields that size tables come out
  // inside the writers' limits.
  for (int fill : {0x00, 0xFF, 0x7F, 0x80}) {
    std::string bytes(kConfigSize, static_cast<char>(fill));
    // Without a valid version the loader would refuse the record and the limits below would not be
    // tested on the fill.
    std::memcpy(bytes.data() + 66, "28  ", 4);
    WriteBytes("ANY.CFG", bytes);
    Config cfg;
    ASSERT_EQ(LoadConfig(files_, Path("ANY.CFG"), cfg).outcome, ConfigLoadOutcome::Loaded);
    EXPECT_GE(UsableMaxUsers1(cfg), 0);
    EXPECT_LE(UsableMaxUsers1(cfg), 26);
    EXPECT_LE(ConnectionChannelCount(cfg), 52);
    EXPECT_GE(UsableScrollbackLines(cfg), 25);
    EXPECT_LE(UsableScrollbackLines(cfg), 4999);
    int rows = UsableScreenLines(cfg);
    EXPECT_TRUE(rows == 25 || rows == 43 || rows == 50);
    WindowLines w = UsableWindowLines(cfg);
    EXPECT_GE(w.transmit, 2);
    EXPECT_TRUE(w.monitor == 0 || w.monitor >= 2);
    // Seven rows of the screen are not available to the three windows, so at 25 rows they share at
    // most 18.
    EXPECT_LE(w.transmit + w.monitor + w.hf + 7, rows) << "fill " << fill;
  }
}

TEST_F(ConfigFileTest, SaveReplacesTheOldFileWhole) {
  Config cfg;
  SetConfigDefaults(cfg);
  // At 600 bytes the old file is longer than the record, so writing over it without cutting it
  // would leave 96 bytes of x at the end.
  WriteBytes("vh2plus.cfg", std::string(600, 'x'));  // an older, longer file
  std::filesystem::permissions(
      Path("vh2plus.cfg"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Saved under the upper-cased name, it replaces the existing lower-case file.
  ASSERT_TRUE(WriteConfigFile(files_, Path("VH2PLUS.CFG"), cfg));
  EXPECT_EQ(ReadBytes("vh2plus.cfg"), ConfigBytes(cfg));
  EXPECT_FALSE(fs::exists(dir_.path() / "VH2PLUS.CFG"));
  // The old file's mode must survive the save, whatever mode a newly created file would get.
  EXPECT_EQ(fs::status(Path("vh2plus.cfg")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing but the file itself is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(ConfigFileTest, FailedSaveKeepsTheOldFile) {
  Config cfg;
  SetConfigDefaults(cfg);
  ASSERT_TRUE(WriteConfigFile(files_, Path("KEEP.CFG"), cfg));
  // A target in a directory that does not exist fails with "Path not found".
  EXPECT_FALSE(WriteConfigFile(files_, Path("NODIR/KEEP.CFG"), cfg));
  EXPECT_EQ(files_.LastError(), 76);
  // The earlier save must still be intact after the failed one.
  EXPECT_EQ(ReadBytes("KEEP.CFG"), ConfigBytes(cfg));
}

TEST(ConfigNames, CommandLineAndSaveTarget) {
  EXPECT_EQ(ConfigFileName({}), "VH2PLUS.CFG");
  EXPECT_EQ(ConfigFileName({"  "}), "VH2PLUS.CFG");
  // Arguments are joined with a blank, trimmed and upper-cased. When only blanks remain, the
  // default name is used.
  EXPECT_EQ(ConfigFileName({"  my.cfg "}), "MY.CFG");
  EXPECT_EQ(ConfigFileName({"a", "b.cfg"}), "A B.CFG");

  Config cfg;
  SetConfigDefaults(cfg);
  SetFieldText(cfg.HomeDir, "C:\\RADIO\\");
  EXPECT_EQ(HostConfigSaveTarget(cfg, "MY.CFG"), "C:\\RADIO\\MY.CFG");
  // A name that already carries a path, in DOS or in host form, is used as it stands, and HomeDir
  // is put only before a bare name.
  EXPECT_EQ(HostConfigSaveTarget(cfg, "D:\\X\\MY.CFG"), "D:\\X\\MY.CFG");
  EXPECT_EQ(HostConfigSaveTarget(cfg, "/home/op/my.cfg"), "/home/op/my.cfg");
  SetFieldText(cfg.HomeDir, "C:\\RADIO");  // typed without its closing backslash
  EXPECT_EQ(HostConfigSaveTarget(cfg, "MY.CFG"), "C:\\RADIO\\MY.CFG");
  SetFieldText(cfg.HomeDir, "");
  EXPECT_EQ(HostConfigSaveTarget(cfg, "MY.CFG"), "MY.CFG");
}

TEST(ConfigLimits, WindowHeightsFitTheScreen) {
  struct Case {
    int screen, xmit, mon, hf, allModes;
    WindowLines want;
  };
  // The windows share the screen height less 7 rows, which is 18 at 25 rows. With 2 for transmit
  // and no HF window, a monitor of 20 is cut to 18 - 2 = 16. With an HF window of 15, just 18 - 2
  // - 15 = 1 row is left, so the monitor becomes 0. AllModes of 0 turns the HF window off whatever
  // its height.
  const Case cases[] = {
      {25, 2, 6, 4, 0, {2, 6, 0}},     // the defaults, packet only
      {25, 2, 6, 4, -1, {2, 6, 4}},    // the defaults with the HF window
      {25, 2, 1, 4, 0, {2, 0, 0}},     // a monitor of one line is no monitor
      {25, 2, 20, 4, 0, {2, 16, 0}},   // too tall: the monitor gives way first
      {25, 2, 3, 15, -1, {2, 0, 15}},  // it goes when less than two lines would be left
      {25, 30, 0, 0, 0, {18, 0, 0}},
      {43, 0, 6, 0, -1, {2, 6, 2}},   // too small: raised to the least usable height
      {12, 2, 20, 4, 0, {2, 16, 0}},  // an invalid height is 25 rows
  };
  for (const Case& c : cases) {
    Config cfg;
    SetConfigDefaults(cfg);
    cfg.ScreenLines = static_cast<int16_t>(c.screen);
    cfg.XmitWindowLines = static_cast<int16_t>(c.xmit);
    cfg.MonitorWindowLines = static_cast<int16_t>(c.mon);
    cfg.HfWindowLines = static_cast<int16_t>(c.hf);
    cfg.AllModes = static_cast<int16_t>(c.allModes);
    WindowLines w = UsableWindowLines(cfg);
    EXPECT_EQ(w.transmit, c.want.transmit) << c.screen << "/" << c.xmit << "/" << c.mon;
    EXPECT_EQ(w.monitor, c.want.monitor) << c.screen << "/" << c.xmit << "/" << c.mon;
    EXPECT_EQ(w.hf, c.want.hf) << c.screen << "/" << c.xmit << "/" << c.mon;
  }
}

TEST(ConfigLimits, ChannelCountAndScrollback) {
  Config cfg;
  SetConfigDefaults(cfg);
  // The defaults give three users to each of two ports.
  EXPECT_EQ(ConnectionChannelCount(cfg), 6);
  cfg.TwoPorts = 0;
  EXPECT_EQ(ConnectionChannelCount(cfg), 3);  // port 2's users do not count on one port
  cfg.TwoPorts = -1;
  cfg.MaxUsers1 = 40;
  cfg.MaxUsers2 = -5;
  // Each port's count is limited before the sum: 40 becomes 26 and -5 becomes 0. Adding first
  // would let the negative count take channels from port 1.
  EXPECT_EQ(ConnectionChannelCount(cfg), 26);
  cfg.ScrollbackLines = 0;
  // Scrollback is held between 25 and 4999 lines, and the value in the record may lie outside that
  // range.
  EXPECT_EQ(UsableScrollbackLines(cfg), 25);
  cfg.ScrollbackLines = 32000;
  EXPECT_EQ(UsableScrollbackLines(cfg), 4999);
}

}  // namespace
}  // namespace vh
