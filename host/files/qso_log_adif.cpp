// The ADIF copy of the QSO log: the file name beside the logger file, the header and one record
// per entry, each field read from the entry's texts and left out when it does not parse.
#include "host/files/qso_log_adif.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/ui/text_layout.h"
#include "platform/version.h"

namespace vh {

namespace {

constexpr const char* kAdifVersion = "3.1.4";
// ADIF names a program's own fields APP_<PROGRAMID>_<NAME>, so the two must agree.
constexpr const char* kProgramId = "VARNHOLD";

// The program's mode names as ADIF has them; an empty mode means ADIF has none.
struct ModeName {
  const char* ours;
  const char* mode;
  const char* submode;
};
constexpr ModeName kModes[] = {
    {"PAC", "PKT", ""},         {"RTTY", "RTTY", ""}, {"ASCII", "RTTY", "ASCI"}, {"CW", "CW", ""},
    {"FEC", "TOR", "AMTORFEC"}, {"AMTOR", "TOR", ""}, {"PACTOR", "PAC", ""},     {"ZMOD", "", ""},
};

// ADIF's own modes (the 3.1.4 Mode enumeration), taken as they are when typed into MODE.
constexpr const char* kAdifModes[] = {
    "AM",      "ARDOP", "ATV",   "CHIP",   "CLO",   "CONTESTI", "CW",    "DIGITALVOICE", "DOMINO",
    "DYNAMIC", "FAX",   "FM",    "FSK441", "FT8",   "HELL",     "ISCAT", "JT4",          "JT9",
    "JT44",    "JT65",  "MFSK",  "MSK144", "MT63",  "OLIVIA",   "OPERA", "PAC",          "PAX",
    "PKT",     "PSK",   "PSK2K", "Q15",    "QRA64", "ROS",      "RTTY",  "RTTYM",        "SSB",
    "SSTV",    "T10",   "THOR",  "THRB",   "TOR",   "V4",       "VOI",   "WINMOR",       "WSPR"};

// The ADIF 3.1.4 Band enumeration, in ADIF's spelling.
constexpr const char* kAdifBands[] = {
    "2190m", "630m", "560m", "160m", "80m",    "60m", "40m", "30m",   "20m",  "17m",  "15m",
    "12m",   "10m",  "8m",   "6m",   "5m",     "4m",  "2m",  "1.25m", "70cm", "33cm", "23cm",
    "13cm",  "9cm",  "6cm",  "3cm",  "1.25cm", "6mm", "4mm", "2.5mm", "2mm",  "1mm",  "submm"};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// ADIF strings are printable ASCII; anything else (CP437 letters, control bytes) becomes "?".
std::string AdifText(std::string_view text) {
  std::string out = Trim(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte > 126) c = '?';
  }
  return out;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// ADIF's Number without a sign: digits with at most one decimal point.
bool IsUnsignedNumber(std::string_view text) {
  bool digit = false, point = false;
  for (char c : text) {
    if (IsDigit(c)) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

bool IsZero(std::string_view number) {
  for (char c : number) {
    if (c >= '1' && c <= '9') return false;
  }
  return true;
}

int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits)
    n = n * 10 + (c - '0');
  return n;
}

std::string TwoDigits(int n) {
  return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// "mm-dd-yy" (20yy) or "mm-dd-yyyy", also with "/" and one-digit months and days, as
// YYYYMMDD; empty when it is no date or before 1930, which ADIF does not take.
std::string AdifDate(std::string_view text) {
  const std::string date = Trim(text);
  const std::size_t first = date.find_first_of("-/");
  if (first == std::string::npos) return {};
  const std::size_t second = date.find(date[first], first + 1);
  if (second == std::string::npos) return {};
  const std::string_view all(date);
  const std::string_view mm = all.substr(0, first);
  const std::string_view dd = all.substr(first + 1, second - first - 1);
  const std::string_view yy = all.substr(second + 1);
  if (!AllDigits(mm) || !AllDigits(dd) || !AllDigits(yy)) return {};
  if (mm.size() > 2 || dd.size() > 2 || (yy.size() != 2 && yy.size() != 4)) return {};
  const int month = Number(mm), day = Number(dd);
  const int year = yy.size() == 2 ? 2000 + Number(yy) : Number(yy);
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || year < 1930) {
    return {};
  }
  return std::to_string(year) + TwoDigits(month) + TwoDigits(day);
}

// "hh:mm" (the hour may have one digit), a "Z" after it allowed, as HHMM; empty otherwise.
std::string AdifTime(std::string_view text) {
  std::string time = Trim(text);
  if (!time.empty() && (time.back() == 'Z' || time.back() == 'z')) {
    time.pop_back();
    time = Trim(time);
  }
  const std::size_t colon = time.find(':');
  if (colon == std::string::npos) return {};
  const std::string_view all(time);
  const std::string_view hh = all.substr(0, colon);
  const std::string_view mm = all.substr(colon + 1);
  if (!AllDigits(hh) || hh.size() > 2 || !AllDigits(mm) || mm.size() != 2) return {};
  const int hour = Number(hh), minute = Number(mm);
  if (hour > 23 || minute > 59) return {};
  return TwoDigits(hour) + TwoDigits(minute);
}

void AddField(std::string& out, std::string_view name, std::string_view data) {
  if (data.empty()) return;
  out += '<';
  out += name;
  out += ':';
  out += std::to_string(data.size());
  out += '>';
  out += data;
  out += ' ';
}

void AddMode(std::string& out, const std::string& text) {
  const std::string upper = Upper(text);
  for (const ModeName& m : kModes) {
    if (upper != m.ours) continue;
    if (*m.mode == '\0') {
      AddField(out, "APP_VARNHOLD_MODE", text);
    } else {
      AddField(out, "MODE", m.mode);
      AddField(out, "SUBMODE", m.submode);
    }
    return;
  }
  for (const char* mode : kAdifModes) {
    if (upper == mode) {
      AddField(out, "MODE", mode);
      return;
    }
  }
  AddField(out, "APP_VARNHOLD_MODE", text);
}

void AddBandOrFrequency(std::string& out, const std::string& text) {
  const std::string lower = Lower(text);
  for (const char* band : kAdifBands) {
    if (lower == band) {
      AddField(out, "BAND", band);
      return;
    }
  }
  if (IsUnsignedNumber(text) && !IsZero(text)) AddField(out, "FREQ", text);
}

bool EndsWithAdi(std::string_view name) {
  return name.size() >= 4 && Upper(std::string(name.substr(name.size() - 4))) == ".ADI";
}

}  // namespace

std::string AdifFileName(std::string_view loggerFile) {
  const std::string name = Trim(loggerFile);
  if (name.empty() || EndsWithAdi(name)) return {};
  const std::size_t separator = name.find_last_of("\\/:");
  const std::size_t partStart = separator == std::string::npos ? 0 : separator + 1;
  const std::string part = name.substr(partStart);
  if (part.empty()) return {};  // a directory, not a file
  const std::size_t dot = part.rfind('.');
  const std::string base =
      name.substr(0, partStart + (dot == std::string::npos ? part.size() : dot));
  const bool lowerCase = Upper(part) != part && Lower(part) == part;
  return base + (lowerCase ? ".adi" : ".ADI");
}

std::string AdifHeader() {
  std::string out = "varnhold host ";
  out += kVersion;
  out += ": QSO log, ADIF copy\r\n";
  AddField(out, "ADIF_VER", kAdifVersion);
  AddField(out, "PROGRAMID", kProgramId);
  AddField(out, "PROGRAMVERSION", kVersion);
  out += "<EOH>\r\n";
  return out;
}

std::string AdifRecord(const QsoEntry& entry) {
  std::string out;
  AddField(out, "CALL", AdifText(entry.callsign));
  AddField(out, "QSO_DATE", AdifDate(entry.date));
  AddField(out, "TIME_ON", AdifTime(entry.time));
  AddBandOrFrequency(out, AdifText(entry.band));
  const std::string mode = AdifText(entry.mode);
  if (!mode.empty()) AddMode(out, mode);
  const std::string power = AdifText(entry.power);
  if (IsUnsignedNumber(power)) AddField(out, "TX_PWR", power);
  AddField(out, "RST_SENT", AdifText(entry.sent));
  AddField(out, "RST_RCVD", AdifText(entry.recd));
  const std::string serial = AdifText(entry.qsoNumber);
  AddField(out, AllDigits(serial) ? "STX" : "STX_STRING", serial);
  AddField(out, "NAME", AdifText(entry.name));
  AddField(out, "QTH", AdifText(entry.qth));
  AddField(out, "COMMENT", AdifText(entry.comment));
  out += "<EOR>\r\n";
  return out;
}

int AppendAdifCopy(Files& files, std::string_view name, const QsoEntry& entry) {
  std::string text;
  if (files.Size(name) <= 0) {
    if (!files.Exists(name) && !files.Create(name)) return files.LastError();
    text = AdifHeader();
  }
  text += AdifRecord(entry);
  const int handle = files.Open(name, FileMode::Append);
  if (handle == 0) return files.LastError();
  // The length before the write, to cut a part-way write back to: a piece of a record would
  // run into the next one and spoil the import from there on.
  const std::int64_t before = files.Size(name);
  int error = before < 0 ? files.LastError() : 0;
  if (error == 0 && !files.Write(handle, text.data(), text.size())) {
    error = files.LastError();
    files.Truncate(handle, before);
  }
  files.Close(handle);
  return error;
}

}  // namespace vh
