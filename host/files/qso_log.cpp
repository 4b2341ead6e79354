// The QSO log form, its printout, the logger file line and Shift+F6's entry.
//
// The form's rows and columns count from inside its frame: row 1, column 1 is the cell below
// and right of the frame's top-left corner.
#include "host/files/qso_log.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "host/commands/serial_number.h"
#include "host/core/host.h"
#include "host/files/qso_log_adif.h"
#include "host/link/tnc_hold.h"
#include "host/screen/clock_text.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/files.h"
#include "platform/sys/printer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/widgets.h"
#include "platform/ui/window.h"

namespace vh {

namespace {

// The window's frame. The form needs thirteen rows inside it, so the frame's bottom is on
// row 19; columns 17 to 63 hold the form's 47 columns.
constexpr int kTop = 5, kLeft = 16, kBottom = 19, kRight = 64;
constexpr std::uint8_t kFormAttr = 0x70;   // black on white
constexpr std::uint8_t kFieldAttr = 0x07;  // white on black
constexpr std::uint8_t kFocusAttr = 0x07;  // a button or check box with the focus

// The form's controls: the twelve edit fields in Tab order, then the buttons and boxes.
enum Slot : int {
  kDate,
  kTime,
  kMode,
  kPower,
  kBand,
  kCallsign,
  kSent,
  kRecd,
  kQsoNumber,
  kName,
  kQth,
  kComment,
  kSave,
  kCancel,
  kPrint,
  kComments,
};
constexpr int kFieldCount = kComment + 1;

struct FieldSpec {
  std::string QsoEntry::*text;
  int row, col;
  int width;      // visible
  int maxLength;  // most characters it takes
  int up;         // where Up goes
};
// MODE and QSO # take six characters, so "PACTOR" and a six-character serial number come
// through the form whole; the file keeps six of each.
constexpr std::array<FieldSpec, kFieldCount> kFields = {{
    {&QsoEntry::date, 2, 2, 9, 8, kDate},
    {&QsoEntry::time, 2, 12, 9, 8, kTime},
    {&QsoEntry::mode, 2, 22, 6, 6, kMode},
    {&QsoEntry::power, 2, 29, 6, 5, kPower},
    {&QsoEntry::band, 2, 36, 9, 8, kBand},
    {&QsoEntry::callsign, 5, 2, 11, 10, kDate},
    {&QsoEntry::sent, 5, 14, 5, 4, kTime},
    {&QsoEntry::recd, 5, 20, 5, 4, kMode},
    {&QsoEntry::qsoNumber, 5, 26, 6, 6, kPower},
    {&QsoEntry::name, 8, 2, 13, 12, kCallsign},
    {&QsoEntry::qth, 8, 16, 29, 58, kSent},
    {&QsoEntry::comment, 11, 2, 43, 70, kName},
}};

constexpr int kButtonRow = 13;

struct Caption {
  int row;
  const char* text;
};
constexpr std::array<Caption, 4> kCaptions = {{
    {1, "DATE      TIME      MODE   POWER  BAND"},
    {4, "CALLSIGN    SENT  RECD  QSO #"},
    {7, "NAME         QTH "},
    {10, "COMMENT"},
}};

// The logger file's fields in file order, with their widths.
struct FileField {
  std::string QsoEntry::*text;
  std::size_t width;
};
constexpr std::array<FileField, 12> kFileFields = {{
    {&QsoEntry::qsoNumber, 6},
    {&QsoEntry::date, 8},
    {&QsoEntry::time, 8},
    {&QsoEntry::callsign, 10},
    {&QsoEntry::mode, 6},
    {&QsoEntry::power, 4},
    {&QsoEntry::band, 8},
    {&QsoEntry::sent, 4},
    {&QsoEntry::recd, 4},
    {&QsoEntry::name, 12},
    {&QsoEntry::qth, 58},
    {&QsoEntry::comment, 70},
}};

int ScreenRow(int row) {
  return kTop + row;
}
int ScreenCol(int col) {
  return kLeft + col;
}

Control RowControl(Control c) {
  c.attr = kFormAttr;
  c.focusAttr = kFocusAttr;
  return c;
}

Form BuildForm(const QsoEntry& entry, const QsoLogState& log) {
  Form form;
  for (const FieldSpec& f : kFields) {
    Control field =
        EditField(ScreenRow(f.row), ScreenCol(f.col), f.width, f.maxLength, entry.*f.text);
    field.attr = field.focusAttr = kFieldAttr;
    form.controls.push_back(field);
  }
  const int row = ScreenRow(kButtonRow);
  form.controls.push_back(RowControl(Button(row, ScreenCol(2), "Save")));
  form.controls.push_back(RowControl(Button(row, ScreenCol(12), "Cancel")));
  form.controls.push_back(RowControl(CheckBox(row, ScreenCol(25), "Print", log.print)));
  form.controls.push_back(RowControl(CheckBox(row, ScreenCol(36), "Comments", log.comments)));
  form.focus = entry.power.empty() ? kPower : kCallsign;
  return form;
}

// The form until Save (true) or Cancel and Escape (false).
bool RunForm(Platform& platform, Form& form) {
  for (;;) {
    const StepResult r = FormStep(platform, form);
    const int focus = form.focus;
    const bool onField = focus < kFieldCount;
    switch (r.code) {
      case kStepEscape:
        return false;
      case kStepButton:
        if (r.control == kSave) return true;
        if (r.control == kCancel) return false;
        break;
      case kStepEnter:
        if (onField) {
          MoveFocus(form, true);  // after COMMENT: "Save"
        } else if (focus == kPrint || focus == kComments) {
          form.controls[focus].checked = !form.controls[focus].checked;
        }
        break;
      case kStepUp:
        form.focus = onField ? kFields[focus].up : kComment;
        break;
      case kStepDown:
        form.focus = kSave;
        break;
      case kStepLeft:
      case kStepRight:
        // In a field the arrows move its cursor; along the row they move as Tab does.
        if (!onField) MoveFocus(form, r.code == kStepRight);
        break;
      default:
        break;
    }
  }
}

// The printout of an entry in pieces, each printed on its own; the values as typed.
std::vector<std::string> PrintoutPieces(const QsoEntry& e, bool comments) {
  return {
      "#" + e.qsoNumber + " ",
      e.callsign + " ",
      e.date + " ",
      e.time + " ",
      "\r\n",
      "Mode:" + e.mode + " ",
      "Pwr:" + e.power + " ",
      "Freq:" + e.band + " ",
      "\r\n",
      "Your Sig:" + e.sent + " ",
      "My Sig:" + e.recd + "\r\n",
      e.name + " ",
      e.qth + " ",
      "\r\n",
      comments ? e.comment + " \r\n" : std::string("\r\n"),
      "\r\n",
  };
}

int PrinterPort(const Host& host) {
  return host.config.PrinterPort == 2 ? 2 : 1;
}

// One attempt at the whole text; false when the printer refused a character twice.
bool PrintOnce(Printer* printer, int lpt, std::string_view text) {
  if (printer == nullptr) return text.empty();
  std::size_t done = 0;
  int refusals = 0;  // of the character at `done`
  while (done < text.size()) {
    const std::size_t taken = printer->WriteSome(lpt, text.substr(done));
    if (taken > 0) {
      done += taken;
      refusals = 0;
    } else if (++refusals == 2) {
      return false;
    }
  }
  return true;
}

// A file step, returning 0 or its DOS error number, repeated while the operator answers the
// error with "Retry"; Escape is "Cancel" (the box maps it so).
bool WithDosRetry(Host& host, const std::function<int()>& step) {
  for (;;) {
    const int error = step();
    if (error == 0) return true;
    const std::string text = " A DOS error has occurred | " + DosErrorText(error);
    if (MessageBox(host.platform, text, {"Retry", "Cancel", ""}) != 1) return false;
  }
}

// Appends the fixed-width line; false when the operator gave up on a DOS error.
bool AppendLine(Host& host, const std::string& name, const std::string& line) {
  Files& files = *host.platform.files;
  const auto result = [&files](bool ok) { return ok ? 0 : files.LastError(); };
  if (!WithDosRetry(host, [&] { return result(files.Exists(name) || files.Create(name)); })) {
    return false;
  }
  int handle = 0;
  std::int64_t end = 0;
  if (!WithDosRetry(host, [&] {
        handle = files.Open(name, FileMode::Random);
        if (handle == 0) return files.LastError();
        end = files.Size(name);
        if (end >= 0) return 0;
        const int error = files.LastError();
        files.Close(handle);
        return error;
      })) {
    return false;
  }
  // A write that fails part-way is cut back off at once, so "Cancel" leaves no piece of a line
  // to shift every later one. Every try writes the whole line from where it belongs, which
  // also covers what is left should the cut itself have failed.
  const bool written = WithDosRetry(host, [&] {
    if (files.Seek(handle, end) && files.Write(handle, line.data(), line.size())) return 0;
    const int error = files.LastError();
    // Only a file that grew is cut: a device as the logger file takes no cut and needs none.
    if (files.Size(name) != end) files.Truncate(handle, end);
    return error;
  });
  files.Close(handle);
  return written;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The mode name of an HF state, as the form offers it.
std::string ModeName(int hfState) {
  if (hfState == 0) return "PAC  ";
  if (hfState == 1) return "RTTY ";
  if (hfState == 2) return "ASCII";
  if (hfState == 3) return "CW   ";
  if (hfState == 4) return "FEC  ";
  if (hfState >= 5 && hfState <= 8) return "AMTOR";
  if (hfState >= 11 && hfState <= 14) return "PACTOR";
  if (hfState >= 16 && hfState <= 19) return "ZMOD";
  return "     ";
}

// The other station's call in a link text: after "*** CONNECTED TO " up to the next blank,
// or after "<LINKED TO " between "[" and "]" when there is a "[", else up to ">". Empty when
// the text holds neither.
std::string CallInLinkText(const std::string& text) {
  const std::string upper = Upper(text);
  constexpr std::string_view kConnected = "*** CONNECTED TO ";
  constexpr std::string_view kLinked = "<LINKED TO ";
  std::size_t at = upper.find(kConnected);
  if (at != std::string::npos) {
    at += kConnected.size();
    const std::size_t end = upper.find(' ', at);
    return upper.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  at = upper.find(kLinked);
  if (at == std::string::npos) return {};
  at += kLinked.size();
  const std::size_t open = upper.find('[', at);
  if (open != std::string::npos) {
    const std::size_t close = upper.find(']', open + 1);
    return upper.substr(open + 1,
                        close == std::string::npos ? std::string::npos : close - open - 1);
  }
  const std::size_t end = upper.find('>', at);
  return upper.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The other station's call: from the keyboard Channel's link text, else from the call
// exchange text ("K1ABC DE W1AW"), whose part before " DE " is the other station's.
std::string OtherCall(const Host& host) {
  const int channel = host.link.keyboardChannel;
  std::string call = CallInLinkText(host.channels.channels[channel].statusText);
  // An HF link's text is the link report itself.
  if (call.empty() && channel == HfChannel(host.channels) && host.link.hfLink) {
    call = CallInLinkText(host.link.hfLinkText);
  }
  if (!call.empty()) return call;
  // Without " DE " the text is our own "DE" text alone: no other call yet.
  const std::string exchange = Upper(host.callExchange);
  const std::size_t de = exchange.find(" DE ");
  return de == std::string::npos ? std::string() : Trim(exchange.substr(0, de));
}

}  // namespace

std::string QsoLogLine(const QsoEntry& entry) {
  std::string line;
  for (const FileField& f : kFileFields) {
    std::string text = entry.*f.text;
    text.resize(f.width, ' ');
    line += text;
    line += ' ';
  }
  line += "\r\n";
  return line;
}

bool QsoLogForm(Host& host, QsoEntry& entry) {
  Platform& platform = host.platform;
  CellGrid& grid = platform.screen->grid;
  UiWindow win;
  win.top = kTop;
  win.left = kLeft;
  win.bottom = kBottom;
  win.right = kRight;
  win.textAttr = win.frameAttr = kFormAttr;
  win.title = "QSO Log";
  win.doubleBorder = true;
  OpenWindow(platform, win);
  for (const Caption& c : kCaptions) {
    PutText(grid, ScreenRow(c.row), ScreenCol(2), c.text, kFormAttr);
  }

  Form form = BuildForm(entry, host.qsoLog);
  const bool cursorShown = platform.screen->cursor.visible;
  const bool saved = RunForm(platform, form);
  if (saved) {
    for (int i = 0; i < kFieldCount; ++i)
      entry.*kFields[i].text = form.controls[i].text;
    host.qsoLog.print = form.controls[kPrint].checked;
    host.qsoLog.comments = form.controls[kComments].checked;
    if (host.qsoLog.print) {
      for (const std::string& piece : PrintoutPieces(entry, host.qsoLog.comments)) {
        if (PrintWithRetry(host, piece)) break;
      }
      if (platform.printer != nullptr) platform.printer->EndJob(PrinterPort(host));
    }
  }
  platform.screen->cursor.visible = cursorShown;
  CloseWindow(platform, win);
  return saved;
}

bool PrintWithRetry(Host& host, std::string_view text) {
  const int lpt = PrinterPort(host);
  for (;;) {
    if (PrintOnce(host.platform.printer, lpt, text)) return false;
    if (MessageBox(host.platform, "Printer Trouble", {"Retry", "Stop Printing", ""}) != 1) {
      return true;
    }
  }
}

bool AppendQsoLog(Host& host, const QsoEntry& entry) {
  const std::string name = FieldText(host.config.LoggerFile);
  if (!AppendLine(host, name, QsoLogLine(entry))) return false;
  const std::string adif = AdifFileName(name);
  if (adif.empty()) return true;
  if (const int error = AppendAdifCopy(*host.platform.files, adif, entry); error != 0) {
    PassingNotice(host, " Could not write the ADIF copy " + adif + " | " + DosErrorText(error),
                  host.config.MessageDelay);
  }
  return true;
}

QsoEntry PrefilledQsoEntry(Host& host) {
  const PcDateTime pc = PcClockNow(*host.platform.clock, host.config);
  // Logs keep UTC. The clock texts are "mm-dd-yyyy" and "hh:mm UTC"; the form's eight
  // characters take "mm-dd-yy" and "hh:mmZ".
  const std::string date = UtcDate(host.config, pc);
  const std::string time = UtcTime(host.config, pc);
  QsoEntry entry;
  entry.date = date.substr(0, 6) + date.substr(8, 2);
  entry.time = time.substr(0, 5) + "Z";
  entry.mode = ModeName(host.link.hfState);
  entry.callsign = OtherCall(host);
  entry.power = host.qsoLog.power;
  entry.band = host.qsoLog.band;
  entry.sent = host.qsoLog.sent;
  entry.recd = host.qsoLog.recd;
  entry.qsoNumber = host.qsoSerial;
  return entry;
}

void QsoLogEntry(Host& host) {
  QsoEntry entry = PrefilledQsoEntry(host);
  HoldTnc(host);
  if (QsoLogForm(host, entry)) {
    QsoLogState& log = host.qsoLog;
    log.power = entry.power;
    log.band = entry.band;
    log.sent = entry.sent;
    log.recd = entry.recd;
    host.qsoSerial = entry.qsoNumber;
    if (AppendQsoLog(host, entry)) IncrementSerial(host.qsoSerial);
  }
  ReleaseTnc(host);
}

}  // namespace vh
