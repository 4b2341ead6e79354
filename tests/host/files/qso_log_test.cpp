// The QSO log on a station whose scratch directory is drive C:: the logger file line byte by
// byte, the form driven by scripted keys (layout, field order, cursor rules, check boxes), the
// printout and the printer's trouble, the DOS error box, and Shift+F6's pre-filled entry.
#include "host/files/qso_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/commands/key_dispatch.h"
#include "host/files/qso_log_adif.h"
#include "platform/input/keys.h"
#include "platform/sys/dos_error.h"
#include "tests/host/core/host_rig.h"
#include "tests/support/fake_serial_device.h"
#include "tests/support/recording_printer.h"

namespace vh::test {
namespace {

// Where the form is: inside a frame whose top-left corner is row 5, column 16.
constexpr int kFormRow = 5, kFormCol = 16;
constexpr int kLineSize = 212;

// A printer whose next calls take at most the given number of bytes (0 refuses), then all.
class ScriptedPrinter : public RecordingPrinter {
 public:
  std::size_t WriteSome(int lpt, std::string_view bytes) override {
    if (limits.empty()) return RecordingPrinter::WriteSome(lpt, bytes);
    const std::size_t limit = limits.front();
    limits.pop_front();
    ++calls;
    return RecordingPrinter::WriteSome(lpt, bytes.substr(0, std::min(limit, bytes.size())));
  }
  std::deque<std::size_t> limits;
  int calls = 0;
};

// The real file layer with failures put in: the next creates, opens or writes of files whose
// name ends in `target` fail with the given DOS error; a failing write first puts out as many
// bytes as the front of `sent` says, or half when `sent` is empty.
class FaultyFiles : public Files {
 public:
  explicit FaultyFiles(Files& real) : real_(real) {}

  std::string target = "QSO.LOG";
  int failCreates = 0, failOpens = 0, failWrites = 0;
  std::deque<std::size_t> sent;
  int error = kDosDiskFull;

  int LastError() const override { return injected_ != 0 ? injected_ : real_.LastError(); }
  bool Exists(std::string_view name) override { return Pass(real_.Exists(name)); }
  std::int64_t Size(std::string_view name) override { return Pass(real_.Size(name)); }
  bool Create(std::string_view name) override {
    if (Hits(name) && failCreates > 0) return --failCreates, Fail();
    return Pass(real_.Create(name));
  }
  int Open(std::string_view name, FileMode mode) override {
    if (Hits(name) && failOpens > 0) return --failOpens, Fail(), 0;
    const int handle = Pass(real_.Open(name, mode));
    if (handle != 0 && Hits(name)) targeted_[handle] = true;
    return handle;
  }
  int ReadLine(int h, std::size_t maxLen, std::string& line) override {
    return Pass(real_.ReadLine(h, maxLen, line));
  }
  std::int64_t Read(int h, void* buffer, std::size_t n) override {
    return Pass(real_.Read(h, buffer, n));
  }
  bool Write(int h, const void* data, std::size_t n) override {
    if (targeted_[h] && failWrites > 0) {
      --failWrites;
      std::size_t piece = n / 2;
      if (!sent.empty()) {
        piece = std::min(n, sent.front());
        sent.pop_front();
      }
      real_.Write(h, data, piece);
      return Fail();
    }
    return Pass(real_.Write(h, data, n));
  }
  bool Seek(int h, std::int64_t offset) override { return Pass(real_.Seek(h, offset)); }
  bool Truncate(int h, std::int64_t length) override { return Pass(real_.Truncate(h, length)); }
  std::int64_t Position(int h) override { return Pass(real_.Position(h)); }
  bool Close(int h) override {
    targeted_.erase(h);
    return Pass(real_.Close(h));
  }
  bool Delete(std::string_view name) override { return Pass(real_.Delete(name)); }
  bool Rename(std::string_view from, std::string_view to) override {
    return Pass(real_.Rename(from, to));
  }
  bool ReplaceContents(std::string_view name, std::string_view data, LinkUse links) override {
    return Pass(real_.ReplaceContents(name, data, links));
  }
  std::int64_t FreeSpace(char drive) override { return Pass(real_.FreeSpace(drive)); }
  std::int64_t FreeSpaceAt(std::string_view dir) override { return Pass(real_.FreeSpaceAt(dir)); }
  std::string KindOf(std::string_view name) override { return Pass(real_.KindOf(name)); }
  char CurrentDrive() override { return Pass(real_.CurrentDrive()); }
  std::string CurrentDirectory() override { return Pass(real_.CurrentDirectory()); }
  bool ChangeDirectory(std::string_view dir) override { return Pass(real_.ChangeDirectory(dir)); }
  bool MakeDirectory(std::string_view dir) override { return Pass(real_.MakeDirectory(dir)); }
  std::vector<DirEntry> List(std::string_view mask) override { return Pass(real_.List(mask)); }

 private:
  template <typename T>
  T Pass(T result) {
    injected_ = 0;
    return result;
  }
  bool Fail() {
    injected_ = error;
    return false;
  }
  bool Hits(std::string_view name) const {
    return name.size() >= target.size() && name.substr(name.size() - target.size()) == target;
  }

  Files& real_;
  int injected_ = 0;
  std::map<int, bool> targeted_;
};

// The keyboard of HostRig, which also keeps the screen's cells and the RTS line as they were
// when the QSO form last read a key, so they can be checked once the form has closed again.
class FormWatchingInput : public Input {
 public:
  FormWatchingInput(ScriptedInput& keys, SnapshotScreen& screen, const FakeSerialDevice& dev)
      : keys_(keys), screen_(screen), dev_(dev) {}
  std::optional<InputEvent> Read() override {
    screen_.Render(true);
    if (!screen_.snapshots.empty() &&
        screen_.snapshots.back().find(" QSO Log ") != std::string::npos) {
      formGrid = screen_.grid;
      rtsWithTheForm = dev_.rts;
    }
    return keys_.Read();
  }
  const WaitSource& Source() override { return keys_.Source(); }
  bool MousePresent() override { return true; }

  CellGrid formGrid;
  std::optional<bool> rtsWithTheForm;

 private:
  ScriptedInput& keys_;
  SnapshotScreen& screen_;
  const FakeSerialDevice& dev_;
};

// A station connected to K1ABC on Channel 1, the Logger Window option on, the log in QSO.LOG
// and the serial number at 41.
struct LogRig : HostRig {
  LogRig() {
    Host& h = host();
    SetFieldText(h.config.LoggerFile, "QSO.LOG");
    h.config.LoggerWindow = -1;
    station.platform.printer = &printer;
    AttachInput(station.platform, formWatch);
    OpenAndLayOut();
    Channel& c = h.channels.channels[1];
    c.status = kChannelConnected;
    c.portByte = "1";
    c.streamByte = "A";
    c.statusText = "*** CONNECTED TO K1ABC";
    h.channels.channelMap[1][1] = 1;
    h.link.currentChannel = h.link.keyboardChannel = 1;
    h.qsoSerial = "41";
  }
  // The station's own keyboard goes back before formWatch is gone: the station's clean-up
  // still asks the attached keyboard for its wait source.
  ~LogRig() { AttachInput(station.platform, station.input); }
  void ShiftF6() { DispatchKey(host(), ShiftFunctionKey(6)); }
  std::string Log() const { return dir.Read("QSO.LOG"); }
  bool LogExists() const { return std::filesystem::exists(dir.path() / "QSO.LOG"); }
  // The field `width` bytes from `offset` of line `n` (from 0) of the log.
  std::string LogField(int n, int offset, int width) const {
    return Log().substr(static_cast<std::size_t>(n * kLineSize + offset), width);
  }
  // Each form row's screen text, as the last snapshot that showed the form had it.
  std::string FormRow(int row) const {
    for (auto it = screen.snapshots.rbegin(); it != screen.snapshots.rend(); ++it) {
      if (it->find(" QSO Log ") == std::string::npos) continue;
      std::istringstream lines(*it);
      std::string line;
      for (int r = 1; r <= kFormRow + row && std::getline(lines, line); ++r) {
      }
      return line.substr(kFormCol, 47);
    }
    return {};
  }
  void Save() {
    keys().Key(kKeyDown);
    keys().Key(kKeyEnter);
  }

  RecordingPrinter printer;
  FormWatchingInput formWatch{keys(), screen, station.dev};
};

QsoEntry FullEntry() {
  QsoEntry e;
  e.qsoNumber = "0042";
  e.date = "01-01-26";
  e.time = "12:00Z";
  e.callsign = "K1ABC";
  e.mode = "PAC  ";
  e.power = "10000";
  e.band = "20m";
  e.sent = "599";
  e.recd = "579";
  e.name = "";
  e.qth = std::string(58, 'Q');
  e.comment = std::string(75, 'c');
  return e;
}

TEST(QsoLogLine, FieldsAtTheirOffsetsAndWidths) {
  const QsoEntry e = FullEntry();
  const std::string line = QsoLogLine(e);
  ASSERT_EQ(line.size(), 212u);
  struct Field {
    const char* what;
    int offset, width;
    std::string bytes;
  };
  const Field fields[] = {
      {"QSO #", 0, 6, "0042  "},
      {"DATE", 7, 8, "01-01-26"},
      {"TIME", 16, 8, "12:00Z  "},
      {"CALLSIGN: bytes 26 to 35", 25, 10, "K1ABC     "},
      {"MODE", 36, 6, "PAC   "},
      {"POWER cut to 4", 43, 4, "1000"},
      {"BAND", 48, 8, "20m     "},
      {"SENT", 57, 4, "599 "},
      {"RECD", 62, 4, "579 "},
      {"NAME empty", 67, 12, std::string(12, ' ')},
      {"QTH of 58 fills it", 80, 58, std::string(58, 'Q')},
      {"COMMENT cut to 70", 139, 70, std::string(70, 'c')},
  };
  for (const Field& f : fields) {
    EXPECT_EQ(line.substr(f.offset, f.width), f.bytes) << f.what;
    EXPECT_EQ(line[f.offset + f.width], ' ') << "the blank after " << f.what;
  }
  EXPECT_EQ(line.substr(210), "\r\n");

  // Long and empty texts alike give 212 bytes.
  EXPECT_EQ(QsoLogLine(QsoEntry{}), std::string(210, ' ') + "\r\n");
  QsoEntry longest;
  for (std::string* s : {&longest.date, &longest.time, &longest.mode, &longest.power, &longest.band,
                         &longest.callsign, &longest.sent, &longest.recd, &longest.qsoNumber,
                         &longest.name, &longest.qth, &longest.comment}) {
    *s = std::string(100, 'x');
  }
  EXPECT_EQ(QsoLogLine(longest).size(), 212u);
}

TEST(AppendQsoLog, AppendsToWhatTheFileHeldAndWritesTheAdifCopy) {
  LogRig rig;
  rig.dir.Write("QSO.LOG", "an earlier line\r\n");
  const QsoEntry e = FullEntry();
  ASSERT_TRUE(AppendQsoLog(rig.host(), e));
  ASSERT_TRUE(AppendQsoLog(rig.host(), e));
  EXPECT_EQ(rig.Log(), "an earlier line\r\n" + QsoLogLine(e) + QsoLogLine(e));
  const std::string adif = rig.dir.Read("QSO.ADI");
  EXPECT_EQ(adif.find(AdifHeader()), 0u);
  EXPECT_EQ(adif, AdifHeader() + AdifRecord(e) + AdifRecord(e));
}

TEST(AppendQsoLog, AnAdifLoggerFileGetsNoSecondCopy) {
  LogRig rig;
  SetFieldText(rig.host().config.LoggerFile, "QSO.ADI");
  ASSERT_TRUE(AppendQsoLog(rig.host(), FullEntry()));
  EXPECT_EQ(rig.dir.Read("QSO.ADI"), QsoLogLine(FullEntry()));  // the fixed-width line only
}

TEST(QsoLogForm, LayoutAndPreFill) {
  LogRig rig;
  rig.keys().Key(kKeyEscape);
  rig.ShiftF6();
  EXPECT_EQ(rig.FormRow(0).substr(0, 1), "\xCD");  // the double frame's top line
  EXPECT_NE(rig.FormRow(0).find(" QSO Log "), std::string::npos);
  const std::pair<int, std::string> rows[] = {
      {1, " DATE      TIME      MODE   POWER  BAND        "},
      {2, " 01-01-26  12:00Z    PAC                       "},
      {4, " CALLSIGN    SENT  RECD  QSO #                 "},
      {5, " K1ABC                   41                    "},
      {7, " NAME         QTH                              "},
      {10, " COMMENT                                       "},
      {13, " < Save >  < Cancel >   [ ] Print  [ ] Comments"},
  };
  for (const auto& [row, text] : rows)
    EXPECT_EQ(rig.FormRow(row), text) << row;
  // The TNC is held while the form waits, and let go again afterwards.
  EXPECT_EQ(rig.formWatch.rtsWithTheForm, std::optional<bool>(false));
  EXPECT_TRUE(rig.station.dev.rts);
  CellGrid& form = rig.formWatch.formGrid;
  EXPECT_EQ(ReadCell(form, kFormRow + 2, kFormCol + 2).attr, 0x07);  // DATE: white on black
  EXPECT_EQ(ReadCell(form, kFormRow + 1, kFormCol + 2).attr, 0x70);  // captions: black on white
  EXPECT_EQ(ReadCell(form, kFormRow, kFormCol).ch, 0xC9);            // double frame, rows 5 to 19
  EXPECT_EQ(ReadCell(form, kFormRow + 14, kFormCol + 48).ch, 0xBC);
}

// From a form whose cursor starts in CALLSIGN (POWER is set), the keys given and then "*":
// which field took the "*".
TEST(QsoLogForm, FieldOrderAndCursorMoves) {
  LogRig rig;
  const int tab = kKeyTab, back = kKeyShiftTab, up = kKeyUp, enter = kKeyEnter;
  struct Case {
    std::vector<int> keys;
    std::string QsoEntry::*field;
  };
  const std::vector<Case> cases = {
      {{}, &QsoEntry::callsign},
      {{up}, &QsoEntry::date},
      {{up, up}, &QsoEntry::date},
      {{tab}, &QsoEntry::sent},
      {{enter}, &QsoEntry::sent},
      {{back}, &QsoEntry::band},
      {{tab, tab, tab, tab}, &QsoEntry::name},
      {{tab, up}, &QsoEntry::time},
      {{tab, tab, up}, &QsoEntry::mode},
      {{tab, tab, tab, up}, &QsoEntry::power},
      {{tab, tab, tab, tab, up}, &QsoEntry::callsign},
      {{tab, tab, tab, tab, tab, up}, &QsoEntry::sent},
      {{enter, enter, enter, enter, enter, enter, up}, &QsoEntry::name},
      // COMMENT, Save, Cancel, Print, Comments, then back to DATE.
      {{tab, tab, tab, tab, tab, tab, tab, tab, tab, tab, tab}, &QsoEntry::date},
      {{back, back, back, back, back, back, back, back, back, back}, &QsoEntry::comment},
      {{kKeyDown, up}, &QsoEntry::comment},
  };
  for (const Case& c : cases) {
    QsoEntry e;
    e.power = "5";
    for (int k : c.keys)
      rig.keys().Key(k);
    rig.keys().Text("*");
    rig.Save();
    ASSERT_TRUE(QsoLogForm(rig.host(), e));
    QsoEntry expected;
    expected.power = "5";
    expected.*c.field += "*";
    EXPECT_EQ(QsoLogLine(e), QsoLogLine(expected)) << c.keys.size() << " keys";
  }

  // A click puts the cursor in the field clicked.
  QsoEntry e;
  e.power = "5";
  rig.keys().Click(kMouseLeft, kFormRow + 8, kFormCol + 20);  // QTH
  rig.keys().Text("*");
  rig.Save();
  ASSERT_TRUE(QsoLogForm(rig.host(), e));
  EXPECT_EQ(e.qth, "*");

  // Enter after COMMENT reaches "Save", where Enter saves.
  for (int i = 0; i < 8; ++i)
    rig.keys().Key(kKeyEnter);
  EXPECT_TRUE(QsoLogForm(rig.host(), e));
  EXPECT_EQ(rig.keys().Left(), 0u);
}

TEST(QsoLogEntry, TheSecondEntryOffersTheFirstOnesFieldsWithTheCursorInCallsign) {
  LogRig rig;
  // First entry: POWER is empty, so the cursor starts there.
  rig.keys().Text("100");
  rig.keys().Key(kKeyTab);
  rig.keys().Text("20m");
  rig.keys().Key(kKeyTab);  // CALLSIGN, pre-filled
  rig.keys().Key(kKeyTab);
  rig.keys().Text("599");
  rig.keys().Key(kKeyTab);
  rig.keys().Text("579");
  rig.Save();
  rig.ShiftF6();
  EXPECT_EQ(rig.host().qsoSerial, "42");
  // Second entry: the cursor at the end of the pre-filled CALLSIGN.
  rig.keys().Text("/P");
  rig.Save();
  rig.ShiftF6();
  EXPECT_EQ(rig.host().qsoSerial, "43");

  ASSERT_EQ(rig.Log().size(), 2u * kLineSize);
  const std::pair<int, std::string> fields[] = {{0, "41    "},    {25, "K1ABC     "}, {43, "100 "},
                                                {48, "20m     "}, {57, "599 "},       {62, "579 "}};
  for (const auto& [offset, bytes] : fields)
    EXPECT_EQ(rig.LogField(0, offset, bytes.size()), bytes);
  const std::pair<int, std::string> second[] = {{0, "42    "},    {25, "K1ABC/P   "}, {43, "100 "},
                                                {48, "20m     "}, {57, "599 "},       {62, "579 "}};
  for (const auto& [offset, bytes] : second)
    EXPECT_EQ(rig.LogField(1, offset, bytes.size()), bytes);
}

TEST(QsoLogEntry, CancelWritesNothingAndKeepsTheSerialNumber) {
  struct Case {
    const char* what;
    std::function<void(ScriptedInput&)> cancel;
  };
  const Case cases[] = {
      {"Escape", [](ScriptedInput& k) { k.Key(kKeyEscape); }},
      {"Enter on Cancel",
       [](ScriptedInput& k) {
         k.Key(kKeyDown);
         k.Key(kKeyTab);
         k.Key(kKeyEnter);
       }},
      {"a click on Cancel",
       [](ScriptedInput& k) { k.Click(kMouseLeft, kFormRow + 13, kFormCol + 14); }},
  };
  for (const Case& c : cases) {
    LogRig rig;
    rig.keys().Text("100");  // POWER
    for (int i = 0; i < 5; ++i)
      rig.keys().Key(kKeyTab);
    rig.keys().Text("9");  // QSO #: 419
    rig.host().qsoLog.print = true;
    c.cancel(rig.keys());
    rig.ShiftF6();
    EXPECT_FALSE(rig.LogExists()) << c.what;
    EXPECT_FALSE(std::filesystem::exists(rig.dir.path() / "QSO.ADI")) << c.what;
    EXPECT_EQ(rig.host().qsoSerial, "41") << c.what;
    EXPECT_EQ(rig.host().qsoLog.power, "") << c.what;
    EXPECT_EQ(rig.printer.Lpt(1).printed, "") << c.what;
    EXPECT_EQ(rig.keys().Left(), 0u) << c.what;
  }
}

TEST(QsoLogEntry, EditingQsoNumberSetsTheSerialNumber) {
  LogRig rig;
  rig.keys().Text("5");  // POWER
  for (int i = 0; i < 5; ++i)
    rig.keys().Key(kKeyTab);  // BAND, CALLSIGN, SENT, RECD, QSO #
  rig.keys().Key(kKeyBackspace);
  rig.keys().Key(kKeyBackspace);
  rig.keys().Text("A9Z");
  rig.Save();
  rig.ShiftF6();
  EXPECT_EQ(rig.LogField(0, 0, 6), "A9Z   ");
  EXPECT_EQ(rig.host().qsoSerial, "B0A");
}

TEST(QsoLogEntry, PreFilledFromTheClockTheHfStateAndTheLink) {
  // The virtual clock stands at 01-01-2026 12:00 UTC, and its local time is UTC.
  struct Clock {
    int timeFlags, utcOffset, daylight;
    const char* date;
    const char* time;
  };
  const Clock clocks[] = {
      {0, 5, 0, "01-01-26", "12:00Z"},   // the PC clock keeps UTC
      {1, 5, 0, "01-01-26", "17:00Z"},   // it keeps local time five hours behind UTC
      {1, 5, -1, "01-01-26", "16:00Z"},  // ... with daylight saving on
      {1, -13, 0, "12-31-25", "23:00Z"},
  };
  for (const Clock& c : clocks) {
    LogRig rig;
    rig.host().config.TimeFlags = static_cast<std::int16_t>(c.timeFlags);
    rig.host().config.UtcOffset = static_cast<std::int16_t>(c.utcOffset);
    rig.host().config.DaylightSaving = static_cast<std::int16_t>(c.daylight);
    const QsoEntry e = PrefilledQsoEntry(rig.host());
    EXPECT_EQ(e.date, c.date) << c.timeFlags << " " << c.utcOffset;
    EXPECT_EQ(e.time, c.time) << c.timeFlags << " " << c.utcOffset;
  }

  LogRig rig;
  const std::pair<int, const char*> modes[] = {
      {0, "PAC  "},   {1, "RTTY "},  {2, "ASCII"}, {3, "CW   "},  {4, "FEC  "},
      {5, "AMTOR"},   {8, "AMTOR"},  {9, "     "}, {10, "     "}, {11, "PACTOR"},
      {14, "PACTOR"}, {15, "     "}, {16, "ZMOD"}, {19, "ZMOD"},  {20, "     "},
  };
  for (const auto& [state, name] : modes) {
    rig.host().link.hfState = state;
    EXPECT_EQ(PrefilledQsoEntry(rig.host()).mode, name) << state;
  }

  Host& h = rig.host();
  const int hf = HfChannel(h.channels);
  struct Call {
    const char* status;
    int channel;
    const char* hfLinkText;
    const char* exchange;
    const char* call;
  };
  const Call calls[] = {
      {"*** CONNECTED TO K1ABC-3 VIA W1AW", 1, "", "X DE N0CALL", "K1ABC-3"},
      {"*** connected to k1abc", 1, "", "", "K1ABC"},
      {"", 1, "", "W2XYZ DE N0CALL", "W2XYZ"},
      {"", 1, "", "DE N0CALL", ""},
      {"", hf, "<LINKED TO K1HF>", "", "K1HF"},
      {"", hf, "<LINKED TO KHFX [K1HF]>", "", "K1HF"},
      {"", hf, "", "DL1XYZ DE N0CALL", "DL1XYZ"},
  };
  for (const Call& c : calls) {
    h.channels.channels[1].statusText = c.channel == 1 ? c.status : "";
    h.link.keyboardChannel = c.channel;
    h.link.hfLink = c.hfLinkText[0] != '\0';
    h.link.hfLinkText = c.hfLinkText;
    h.callExchange = c.exchange;
    EXPECT_EQ(PrefilledQsoEntry(h).callsign, c.call) << c.status << c.hfLinkText << c.exchange;
  }
}

// The printout of the entry LogRig's keys make.
std::string Printout(bool comments) {
  return std::string("#41 K1ABC 01-01-26 12:00Z \r\n") + "Mode:PAC   Pwr:100 Freq:20m \r\n" +
         "Your Sig:599 My Sig:579\r\n" + "Ann Boston \r\n" + (comments ? "Nice QSO \r\n" : "\r\n") +
         "\r\n";
}

// Fills POWER, BAND, SENT, RECD, NAME, QTH and COMMENT, leaving the cursor in COMMENT.
void TypeEntry(ScriptedInput& k) {
  for (const char* text : {"100", "20m", "", "599", "579", "", "Ann", "Boston", "Nice QSO"}) {
    k.Text(text);
    if (std::string(text) != "Nice QSO") k.Key(kKeyTab);
  }
}

TEST(QsoLogPrint, CheckBoxesChooseThePrintoutAndKeepTheirValues) {
  LogRig rig;
  TypeEntry(rig.keys());
  rig.keys().Key(kKeyDown);  // Save
  rig.keys().Key(kKeyTab);
  rig.keys().Key(kKeyTab);    // Print
  rig.keys().Key(kKeyEnter);  // ticked
  rig.keys().Key(kKeyTab);    // Comments
  rig.keys().Key(kKeySpace);  // ticked
  rig.Save();
  rig.ShiftF6();
  ASSERT_EQ(rig.printer.Lpt(1).jobs, std::vector<std::string>{Printout(true)});
  EXPECT_TRUE(rig.host().qsoLog.print);
  EXPECT_TRUE(rig.host().qsoLog.comments);
  EXPECT_EQ(rig.Log().size(), std::size_t{kLineSize});

  // The next form shows both ticked; a click takes Comments off.
  rig.keys().Key(kKeyTab);  // SENT
  rig.keys().Key(kKeyTab);  // RECD
  rig.keys().Key(kKeyTab);  // QSO #
  rig.keys().Key(kKeyTab);
  rig.keys().Text("Ann");
  rig.keys().Key(kKeyTab);
  rig.keys().Text("Boston");
  rig.keys().Key(kKeyTab);
  rig.keys().Text("Nice QSO");
  rig.keys().Click(kMouseLeft, kFormRow + 13, kFormCol + 36);
  rig.Save();
  rig.ShiftF6();
  EXPECT_EQ(rig.FormRow(13).substr(24), "[X] Print  [ ] Comments");
  ASSERT_EQ(rig.printer.Lpt(1).jobs.size(), 2u);
  std::string second = Printout(false);
  second.replace(1, 2, "42");
  EXPECT_EQ(rig.printer.Lpt(1).jobs[1], second);
  EXPECT_FALSE(rig.host().qsoLog.comments);
}

TEST(QsoLogPrint, StopPrintingSkipsTheRestAndTheEntryIsStillWritten) {
  struct Case {
    const char* what;
    long failAfter;
    std::function<void(ScriptedInput&)> stop;
    std::string printed;
  };
  const Case cases[] = {
      {"off line, Stop Printing", 0,
       [](ScriptedInput& k) {
         k.Key(kKeyTab);
         k.Key(kKeyEnter);
       },
       ""},
      {"off line, Escape", 0, [](ScriptedInput& k) { k.Key(kKeyEscape); }, ""},
      {"out of paper in the third piece", 13,
       [](ScriptedInput& k) {
         k.Key(kKeyTab);
         k.Key(kKeyEnter);
       },
       "#41 K1ABC 01-"},
  };
  for (const Case& c : cases) {
    LogRig rig;
    rig.host().qsoLog.print = true;
    rig.printer.Lpt(1).failAfter = c.failAfter;
    TypeEntry(rig.keys());
    rig.Save();
    c.stop(rig.keys());
    rig.ShiftF6();
    EXPECT_EQ(rig.Shown("Printer Trouble"), 1) << c.what;  // asked once: the rest is skipped
    EXPECT_EQ(rig.printer.Lpt(1).printed, c.printed) << c.what;
    EXPECT_EQ(rig.printer.Lpt(1).jobs.size(), 1u) << c.what;  // the printout is ended
    EXPECT_EQ(rig.Log().size(), std::size_t{kLineSize}) << c.what;
    EXPECT_EQ(rig.host().qsoSerial, "42") << c.what;
    EXPECT_EQ(rig.keys().Left(), 0u) << c.what;
  }
}

TEST(PrintWithRetry, TwoRefusalsOfOneCharacterAskAndRetryPrintsTheTextAgain) {
  struct Case {
    const char* what;
    std::deque<std::size_t> limits;
    int asked;
    std::string printed;
  };
  const Case cases[] = {
      {"one refusal is tried again", {0}, 0, "ABCDEF"},
      {"a refusal after some bytes too", {3, 0}, 0, "ABCDEF"},
      {"two refusals ask; Retry prints it all again", {2, 0, 0}, 1, "ABABCDEF"},
      {"and again", {0, 0, 4, 0, 0}, 2, "ABCDABCDEF"},
  };
  for (const Case& c : cases) {
    LogRig rig;
    ScriptedPrinter printer;
    printer.limits = c.limits;
    rig.station.platform.printer = &printer;
    for (int i = 0; i < c.asked; ++i)
      rig.keys().Key(kKeyEnter);  // "Retry"
    EXPECT_FALSE(PrintWithRetry(rig.host(), "ABCDEF")) << c.what;
    EXPECT_EQ(printer.Lpt(1).printed, c.printed) << c.what;
    // Boxes asked one after another look alike on the screen; that each took its "Retry"
    // shows they were asked as often as the script says.
    EXPECT_EQ(rig.Shown("Printer Trouble") > 0, c.asked > 0) << c.what;
    EXPECT_EQ(rig.keys().Left(), 0u) << c.what;
  }

  LogRig rig;
  rig.host().config.PrinterPort = 2;
  rig.printer.Lpt(1).ready = false;
  EXPECT_FALSE(PrintWithRetry(rig.host(), "on LPT2"));
  EXPECT_EQ(rig.printer.Lpt(2).printed, "on LPT2");
}

TEST(AppendQsoLog, DosErrorsAskRetryOrCancel) {
  struct Case {
    const char* what;
    int creates, opens, writes;
    int error;
    std::function<void(ScriptedInput&)> answer;
    bool written;
  };
  const auto retry = [](ScriptedInput& k) { k.Key(kKeyEnter); };
  const auto cancel = [](ScriptedInput& k) {
    k.Key(kKeyTab);
    k.Key(kKeyEnter);
  };
  const auto escape = [](ScriptedInput& k) { k.Key(kKeyEscape); };
  const Case cases[] = {
      {"create, Retry", 1, 0, 0, kDosDiskFull, retry, true},
      {"create, Cancel", 1, 0, 0, kDosDiskFull, cancel, false},
      {"open, Retry", 0, 1, 0, kDosAccessDenied, retry, true},
      {"open, Escape is Cancel", 0, 1, 0, kDosAccessDenied, escape, false},
      {"short write, Retry", 0, 0, 1, kDosDiskFull, retry, true},
      {"short write, Cancel", 0, 0, 1, kDosDiskFull, cancel, false},
      {"short write, Escape", 0, 0, 1, kDosDiskFull, escape, false},
  };
  for (const Case& c : cases) {
    LogRig rig;
    FaultyFiles faulty(rig.files);
    rig.station.platform.files = &faulty;
    const std::string earlier = QsoLogLine(FullEntry());
    if (c.creates == 0) rig.dir.Write("QSO.LOG", earlier);
    faulty.failCreates = c.creates;
    faulty.failOpens = c.opens;
    faulty.failWrites = c.writes;
    faulty.error = c.error;
    rig.keys().Text("100");
    rig.Save();
    c.answer(rig.keys());
    rig.ShiftF6();

    EXPECT_EQ(rig.Shown(" A DOS error has occurred"), 1) << c.what;
    EXPECT_GT(rig.Shown(DosErrorText(c.error)), 0) << c.what;
    EXPECT_EQ(rig.host().qsoSerial, c.written ? "42" : "41") << c.what;
    const std::string log = rig.Log();
    const std::string before = c.creates == 0 ? earlier : "";
    EXPECT_EQ(log.substr(0, before.size()), before) << c.what << ": the earlier line is kept";
    if (c.written) {
      // A retried short write leaves no piece of itself before the whole line.
      EXPECT_EQ(log.size(), before.size() + kLineSize) << c.what;
      EXPECT_EQ(log.substr(before.size(), 2), "41") << c.what;
    }
    EXPECT_EQ(std::filesystem::exists(rig.dir.path() / "QSO.ADI"), c.written) << c.what;
    EXPECT_EQ(rig.keys().Left(), 0u) << c.what;
  }
}

// A write of the logger file or of its ADIF copy that fails after some bytes, the answers to
// the DOS error box, then a good entry: both files hold whole lines and records only.
TEST(AppendQsoLog, AWriteThatFailsPartWayIsCutBackOff) {
  const auto retry = [](ScriptedInput& k) { k.Key(kKeyEnter); };
  const auto cancel = [](ScriptedInput& k) {
    k.Key(kKeyTab);
    k.Key(kKeyEnter);
  };
  struct Case {
    const char* what;
    std::string target;
    std::deque<std::size_t> sent;  // what each failing write puts out
    std::vector<std::function<void(ScriptedInput&)>> answers;
    bool adifBefore;  // the ADIF copy holds a record already
    bool written;
  };
  const Case cases[] = {
      {"a few bytes, Cancel", "QSO.LOG", {10}, {cancel}, true, false},
      {"all but the line end, Escape",
       "QSO.LOG",
       {kLineSize - 2},
       {[](ScriptedInput& k) { k.Key(kKeyEscape); }},
       true,
       false},
      {"a long piece, Retry, a short piece, Cancel",
       "QSO.LOG",
       {150, 20},
       {retry, cancel},
       true,
       false},
      {"a piece, Retry", "QSO.LOG", {100}, {retry}, true, true},
      {"a long piece and a short one, Retry twice",
       "QSO.LOG",
       {150, 30},
       {retry, retry},
       true,
       true},
      {"the ADIF copy, a piece of a record", "QSO.ADI", {30}, {}, true, true},
      {"a new ADIF copy, a piece of its header", "QSO.ADI", {30}, {}, false, true},
  };
  // The ADIF copy with one more record, the header first when it was empty.
  const auto withRecord = [](const std::string& adif, const QsoEntry& e) {
    return (adif.empty() ? AdifHeader() : adif) + AdifRecord(e);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogRig rig;
    FaultyFiles faulty(rig.files);
    rig.station.platform.files = &faulty;
    const std::string log = QsoLogLine(FullEntry());
    const std::string adif = c.adifBefore ? withRecord("", FullEntry()) : "";
    rig.dir.Write("QSO.LOG", log);
    if (c.adifBefore) rig.dir.Write("QSO.ADI", adif);
    faulty.target = c.target;
    faulty.sent = c.sent;
    faulty.failWrites = static_cast<int>(c.sent.size());
    for (const auto& answer : c.answers)
      answer(rig.keys());

    QsoEntry first = FullEntry();
    first.qsoNumber = "0043";
    first.callsign = "W1AW";
    EXPECT_EQ(AppendQsoLog(rig.host(), first), c.written);
    EXPECT_EQ(faulty.failWrites, 0);
    EXPECT_EQ(rig.keys().Left(), 0u);  // each box took its answer
    const bool logFails = c.target == "QSO.LOG";
    EXPECT_EQ(rig.Shown(" A DOS error has occurred") > 0, logFails);
    EXPECT_EQ(rig.Shown("Could not write the ADIF copy") > 0, !logFails);
    const std::string logNow = c.written ? log + QsoLogLine(first) : log;
    const std::string adifNow = c.written && logFails ? withRecord(adif, first) : adif;
    EXPECT_EQ(rig.Log(), logNow);
    EXPECT_EQ(rig.dir.Read("QSO.ADI"), adifNow);

    QsoEntry second = FullEntry();
    second.qsoNumber = "0044";
    second.callsign = "DL1XYZ";
    ASSERT_TRUE(AppendQsoLog(rig.host(), second));
    EXPECT_EQ(rig.Log(), logNow + QsoLogLine(second));
    EXPECT_EQ(rig.dir.Read("QSO.ADI"), withRecord(adifNow, second));
  }
}

TEST(AppendQsoLog, AnUnsetLoggerFileIsABadFileName) {
  LogRig rig;
  SetFieldText(rig.host().config.LoggerFile, "");
  rig.keys().Text("100");
  rig.Save();
  rig.keys().Key(kKeyEnter);  // Retry: the same again
  rig.keys().Key(kKeyEscape);
  const auto files = [&rig] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(rig.dir.path())) {
      names.push_back(e.path().filename().string());
    }
    return names;
  };
  const std::vector<std::string> before = files();
  rig.ShiftF6();
  EXPECT_GT(rig.Shown(" A DOS error has occurred"), 0);
  EXPECT_GT(rig.Shown("Bad filename"), 0);
  EXPECT_EQ(rig.host().qsoSerial, "41");
  EXPECT_EQ(rig.keys().Left(), 0u);  // asked twice
  EXPECT_EQ(files(), before);
}

TEST(AppendQsoLog, AFailingAdifCopyNeverStopsTheLine) {
  LogRig rig;
  FaultyFiles faulty(rig.files);
  rig.station.platform.files = &faulty;
  faulty.target = "QSO.ADI";
  faulty.failCreates = 1;
  faulty.error = kDosWriteProtect;
  rig.keys().Text("100");
  rig.Save();
  rig.ShiftF6();
  EXPECT_GT(rig.Shown("Could not write the ADIF copy QSO.ADI"), 0);
  EXPECT_GT(rig.Shown("Write protect violation"), 0);
  EXPECT_EQ(rig.Shown(" A DOS error has occurred"), 0);
  EXPECT_EQ(rig.Log().size(), std::size_t{kLineSize});
  EXPECT_EQ(rig.host().qsoSerial, "42");

  // The next entry's copy goes through, with its header.
  rig.keys().Text("/P");
  rig.Save();
  rig.ShiftF6();
  EXPECT_EQ(rig.Log().size(), 2u * kLineSize);
  const std::string adif = rig.dir.Read("QSO.ADI");
  EXPECT_EQ(adif.find(AdifHeader()), 0u);
  EXPECT_NE(adif.find("<CALL:7>K1ABC/P"), std::string::npos);
  EXPECT_EQ(adif.find("<STX:2>41"), std::string::npos);
  EXPECT_NE(adif.find("<STX:2>42"), std::string::npos);
}

}  // namespace
}  // namespace vh::test
