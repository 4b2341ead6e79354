// The QSO log's ADIF copy, read back by a small ADIF reader of the test's own: the header, one
// record per entry, every field's length against its data, and which entry texts become which
// fields.
#include "host/files/qso_log_adif.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/dos_path.h"
#include "platform/sys/files.h"
#include "platform/version.h"
#include "tests/support/scratch_dir.h"

namespace vh::test {
namespace {

// ---- A reader of ADIF's text form, written from the format, not from the writer ----

using AdifFields = std::map<std::string, std::string>;  // upper-case name -> data

struct AdifFile {
  std::string preamble;  // the header's free text before its first field
  AdifFields header;
  std::vector<AdifFields> records;
  std::string error;  // empty when the text read cleanly
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// Reads the whole text. A field is <NAME:LENGTH[:TYPE]>DATA; only blanks may follow the
// LENGTH bytes of data before the next "<", so a length that does not match its data shows.
AdifFile ReadAdif(const std::string& text) {
  AdifFile file;
  std::size_t pos = 0;
  bool inHeader = false;
  if (!text.empty() && text[0] != '<') {
    inHeader = true;
    pos = text.find('<');
    file.preamble = text.substr(0, pos);
    if (pos == std::string::npos) return file.error = "no field at all", file;
  }
  AdifFields current;
  while (pos < text.size()) {
    if (IsBlank(text[pos])) {
      ++pos;
      continue;
    }
    if (text[pos] != '<') return file.error = "stray text at " + std::to_string(pos), file;
    const std::size_t close = text.find('>', pos);
    if (close == std::string::npos) return file.error = "unclosed tag", file;
    const std::string tag = text.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    const std::size_t colon = tag.find(':');
    const std::string name = UpperAscii(tag.substr(0, colon));
    if (colon == std::string::npos) {
      if (name == "EOH" && inHeader) {
        file.header = current;
        inHeader = false;
      } else if (name == "EOR" && !inHeader) {
        file.records.push_back(current);
      } else {
        return file.error = "unexpected <" + name + ">", file;
      }
      current.clear();
      continue;
    }
    const std::string lengthText = tag.substr(colon + 1, tag.find(':', colon + 1) - colon - 1);
    if (lengthText.empty() || lengthText.find_first_not_of("0123456789") != std::string::npos) {
      return file.error = "bad length in <" + tag + ">", file;
    }
    const std::size_t length = std::stoul(lengthText);
    if (pos + length > text.size()) return file.error = "data past the end", file;
    const std::string data = text.substr(pos, length);
    pos += length;
    const std::size_t next = text.find('<', pos);
    for (std::size_t i = pos; i < (next == std::string::npos ? text.size() : next); ++i) {
      if (!IsBlank(text[i])) return file.error = name + "'s data is longer than its length", file;
    }
    if (current.count(name) != 0) return file.error = name + " twice", file;
    current[name] = data;
  }
  if (inHeader) return file.error = "no <EOH>", file;
  if (!current.empty()) return file.error = "fields after the last <EOR>", file;
  return file;
}

std::optional<std::string> Field(const AdifFields& fields, const std::string& name) {
  const auto it = fields.find(name);
  if (it == fields.end()) return std::nullopt;
  return it->second;
}

// The one record an entry gives.
AdifFields RecordOf(const QsoEntry& entry) {
  const AdifFile file = ReadAdif(AdifRecord(entry));
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.records.size(), 1u);
  return file.records.empty() ? AdifFields{} : file.records[0];
}

QsoEntry SampleEntry() {
  QsoEntry e;
  e.date = "03-15-26";
  e.time = "14:05Z";
  e.mode = "PAC  ";
  e.power = "100";
  e.band = "20M";
  e.callsign = "K1ABC";
  e.sent = "599";
  e.recd = "579";
  e.qsoNumber = "0042";
  e.name = "Ann";
  e.qth = "Boston, MA";
  e.comment = "first packet QSO <test>";
  return e;
}

// ---- The tests ----

TEST(AdifCopy, HeaderNamesTheProgramAndItsVersion) {
  const std::string header = AdifHeader();
  ASSERT_FALSE(header.empty());
  EXPECT_NE(header[0], '<');  // ADIF: a header opens with free text
  const AdifFile file = ReadAdif(header);
  EXPECT_EQ(file.error, "");
  EXPECT_NE(file.preamble.find("host"), std::string::npos);
  EXPECT_NE(file.preamble.find(kVersion), std::string::npos);
  EXPECT_EQ(Field(file.header, "ADIF_VER"), "3.1.4");
  EXPECT_EQ(Field(file.header, "PROGRAMID"), "VARNHOLD");
  EXPECT_EQ(Field(file.header, "PROGRAMVERSION"), std::string(kVersion));
  EXPECT_EQ(header.substr(header.size() - 7), "<EOH>\r\n");
  EXPECT_TRUE(file.records.empty());
}

TEST(AdifCopy, EveryFieldOfASampleEntry) {
  const std::string record = AdifRecord(SampleEntry());
  EXPECT_EQ(record.substr(record.size() - 7), "<EOR>\r\n");
  const AdifFields r = RecordOf(SampleEntry());
  const AdifFields expected = {
      {"CALL", "K1ABC"},   {"QSO_DATE", "20260315"}, {"TIME_ON", "1405"},
      {"BAND", "20m"},     {"MODE", "PKT"},          {"TX_PWR", "100"},
      {"RST_SENT", "599"}, {"RST_RCVD", "579"},      {"STX", "0042"},
      {"NAME", "Ann"},     {"QTH", "Boston, MA"},    {"COMMENT", "first packet QSO <test>"},
  };
  EXPECT_EQ(r, expected);
}

TEST(AdifCopy, EmptyFieldsAreLeftOutAndTextsTrimmed) {
  QsoEntry e;
  e.callsign = "  W1AW ";
  e.mode = "     ";
  e.name = " ";
  EXPECT_EQ(RecordOf(e), (AdifFields{{"CALL", "W1AW"}}));
  EXPECT_EQ(AdifRecord(QsoEntry{}), "<EOR>\r\n");
}

TEST(AdifCopy, BytesOutsidePrintableAsciiBecomeQuestionMarksAndLengthsCountBytes) {
  QsoEntry e;
  e.name = "J\x81rgen";             // CP437 u-umlaut
  e.qth = "K\x94ln \xE1 \x7F end";  // o-umlaut, sharp s, DEL
  const AdifFields r = RecordOf(e);
  EXPECT_EQ(Field(r, "NAME"), "J?rgen");
  EXPECT_EQ(Field(r, "QTH"), "K?ln ? ? end");
  EXPECT_NE(AdifRecord(e).find("<NAME:6>J?rgen"), std::string::npos);
}

TEST(AdifCopy, ModeTable) {
  struct Case {
    const char* text;
    std::optional<std::string> mode, submode, own;
  };
  const Case cases[] = {
      {"PAC  ", "PKT", {}, {}},
      {"RTTY ", "RTTY", {}, {}},
      {"ASCII", "RTTY", "ASCI", {}},
      {"CW   ", "CW", {}, {}},
      {"FEC  ", "TOR", "AMTORFEC", {}},
      {"AMTOR", "TOR", {}, {}},
      {"PACTOR", "PAC", {}, {}},
      {"ZMOD", {}, {}, "ZMOD"},
      {"pactor", "PAC", {}, {}},  // typed in lower case
      {"SSB", "SSB", {}, {}},     // an ADIF mode of its own
      {"FT8", "FT8", {}, {}},
      {"XYZ", {}, {}, "XYZ"},  // unknown to ADIF: kept in the program's own field
      {"     ", {}, {}, {}},
  };
  for (const Case& c : cases) {
    QsoEntry e;
    e.mode = c.text;
    const AdifFields r = RecordOf(e);
    EXPECT_EQ(Field(r, "MODE"), c.mode) << c.text;
    EXPECT_EQ(Field(r, "SUBMODE"), c.submode) << c.text;
    EXPECT_EQ(Field(r, "APP_VARNHOLD_MODE"), c.own) << c.text;
  }
}

TEST(AdifCopy, BandNameOrFrequency) {
  struct Case {
    const char* text;
    std::optional<std::string> band, freq;
  };
  const Case cases[] = {
      {"20m", "20m", {}},       {"20M", "20m", {}},       {" 2M ", "2m", {}},
      {"70CM", "70cm", {}},     {"1.25m", "1.25m", {}},   {"2190M", "2190m", {}},
      {"14.070", {}, "14.070"}, {"144.39", {}, "144.39"}, {"7", {}, "7"},
      {".5", {}, ".5"},         {"19m", {}, {}},          {"20 m", {}, {}},
      {"14.07.0", {}, {}},      {"-14.070", {}, {}},      {"0", {}, {}},
      {"14,070", {}, {}},       {"HF", {}, {}},           {"", {}, {}},
  };
  for (const Case& c : cases) {
    QsoEntry e;
    e.band = c.text;
    const AdifFields r = RecordOf(e);
    EXPECT_EQ(Field(r, "BAND"), c.band) << c.text;
    EXPECT_EQ(Field(r, "FREQ"), c.freq) << c.text;
  }
}

TEST(AdifCopy, PowerOnlyWhenANumber) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"100", "100"}, {"5.5", "5.5"}, {" 50 ", "50"}, {"100W", {}}, {"QRP", {}}, {"", {}},
  };
  for (const auto& [text, power] : cases) {
    QsoEntry e;
    e.power = text;
    EXPECT_EQ(Field(RecordOf(e), "TX_PWR"), power) << text;
  }
}

TEST(AdifCopy, SerialNumberAsStxWhenAllDigits) {
  struct Case {
    const char* text;
    std::optional<std::string> stx, stxString;
  };
  const Case cases[] = {
      {"0042", "0042", {}}, {"7", "7", {}}, {"A9Z", {}, "A9Z"}, {"12-3", {}, "12-3"}, {"", {}, {}},
  };
  for (const Case& c : cases) {
    QsoEntry e;
    e.qsoNumber = c.text;
    const AdifFields r = RecordOf(e);
    EXPECT_EQ(Field(r, "STX"), c.stx) << c.text;
    EXPECT_EQ(Field(r, "STX_STRING"), c.stxString) << c.text;
  }
}

TEST(AdifCopy, DateAndTimeParsedOrLeftOut) {
  const std::pair<const char*, std::optional<std::string>> dates[] = {
      {"03-15-26", "20260315"},
      {"12-31-99", "20991231"},
      {"01-01-00", "20000101"},
      {"03-15-2026", "20260315"},
      {"3-5-2026", "20260305"},
      {"02-29-24", "20240229"},
      {"02-29-25", {}},
      {"13-01-26", {}},
      {"00-10-26", {}},
      {"04-31-26", {}},
      {"03-15-1929", {}},
      {"03-15-026", {}},
      {"03/15/26", "20260315"},
      {"03-15/26", {}},
      {"2026-03-15", {}},
      {"today", {}},
      {"", {}},
  };
  for (const auto& [text, date] : dates) {
    QsoEntry e;
    e.date = text;
    EXPECT_EQ(Field(RecordOf(e), "QSO_DATE"), date) << text;
  }
  const std::pair<const char*, std::optional<std::string>> times[] = {
      {"14:05Z", "1405"}, {"14:05", "1405"}, {"00:00z", "0000"}, {"9:30Z", "0930"},
      {"23:59", "2359"},  {"24:00", {}},     {"12:60", {}},      {"1405", {}},
      {"12:5", {}},       {"12:00 UTC", {}}, {"", {}},
  };
  for (const auto& [text, time] : times) {
    QsoEntry e;
    e.time = text;
    EXPECT_EQ(Field(RecordOf(e), "TIME_ON"), time) << text;
  }
}

TEST(AdifFileName, ExtensionReplacedOrAdded) {
  const std::pair<const char*, const char*> cases[] = {
      {"LOG.TXT", "LOG.ADI"},
      {"QSO", "QSO.ADI"},
      {"C:\\LOGS\\QSO.LOG", "C:\\LOGS\\QSO.ADI"},
      {"C:\\MY.DIR\\QSO", "C:\\MY.DIR\\QSO.ADI"},
      {"logs/my.dir/qso", "logs/my.dir/qso.adi"},  // a lower-case name gets a lower-case one
      {"A:LOG", "A:LOG.ADI"},
      {"  LOG.TXT  ", "LOG.ADI"},
      {"LOG.", "LOG.ADI"},
      {"LOG.ADI", ""},  // the logger file is the ADIF file: no copy
      {"c:\\log.adi", ""},
      {"", ""},
      {"C:\\LOGS\\", ""},
  };
  for (const auto& [logger, adif] : cases) {
    EXPECT_EQ(AdifFileName(logger), adif) << logger;
  }
}

TEST(AppendAdifCopy, OneHeaderThenARecordPerEntry) {
  ScratchDir dir("qso_adif");
  ScopedCurrentDir cwd(dir.path());
  LinuxFiles files(DriveMapFromEnvironment(dir.path().string()));

  QsoEntry first = SampleEntry();
  QsoEntry second;
  second.callsign = "DL1XYZ";
  second.mode = "ZMOD";
  second.band = "14.075";
  second.qsoNumber = "A9";
  QsoEntry third;
  third.callsign = "G4ABC";
  third.mode = "FEC  ";
  for (const QsoEntry* e : {&first, &second, &third}) {
    EXPECT_EQ(AppendAdifCopy(files, "QSO.ADI", *e), 0);
  }
  const std::string text = dir.Read("QSO.ADI");
  const AdifFile file = ReadAdif(text);
  ASSERT_EQ(file.error, "") << text;
  EXPECT_EQ(Field(file.header, "PROGRAMID"), "VARNHOLD");
  ASSERT_EQ(file.records.size(), 3u) << text;
  EXPECT_EQ(text.find("<EOH>"), text.rfind("<EOH>"));  // one header only
  EXPECT_EQ(Field(file.records[0], "CALL"), "K1ABC");
  EXPECT_EQ(file.records[1], (AdifFields{{"CALL", "DL1XYZ"},
                                         {"FREQ", "14.075"},
                                         {"APP_VARNHOLD_MODE", "ZMOD"},
                                         {"STX_STRING", "A9"}}));
  EXPECT_EQ(file.records[2],
            (AdifFields{{"CALL", "G4ABC"}, {"MODE", "TOR"}, {"SUBMODE", "AMTORFEC"}}));
}

TEST(AppendAdifCopy, AnEmptyFileGetsTheHeaderAndAnUnwritableOneReportsItsError) {
  ScratchDir dir("qso_adif");
  ScopedCurrentDir cwd(dir.path());
  LinuxFiles files(DriveMapFromEnvironment(dir.path().string()));
  dir.Write("EMPTY.ADI", "");
  EXPECT_EQ(AppendAdifCopy(files, "EMPTY.ADI", SampleEntry()), 0);
  const AdifFile file = ReadAdif(dir.Read("EMPTY.ADI"));
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.records.size(), 1u);

  EXPECT_EQ(AppendAdifCopy(files, "NODIR\\QSO.ADI", SampleEntry()), 76);  // Path not found
}

}  // namespace
}  // namespace vh::test
