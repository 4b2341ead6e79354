#include "host/link/translation.h"

#include <cmath>

#include "host/core/host.h"
#include "host/link/tnc_hold.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/text_read.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

constexpr std::size_t kMaxLine = 255;
constexpr int kLoadingSeconds = 2;
constexpr int kMisformedSeconds = 2;
constexpr int kIllegalSeconds = 3;

// A whole number as it is printed in the notices: a blank in front of a positive one.
std::string NumberText(double n) {
  const long long v = std::fabs(n) < 1e18 ? static_cast<long long>(n) : 0;
  return v >= 0 ? " " + std::to_string(v) : std::to_string(v);
}

bool InByteRange(double n) {
  return n >= 1 && n <= 255;
}

// After this many notices about one file's lines, the rest are counted, not shown: a file of
// garbage would otherwise hold the start-up for minutes.
constexpr int kLineNoticesShown = 5;

// What a refused line is told with, and for how long.
struct LineNotice {
  std::string text;
  int seconds = 0;
};

// Applies one line. Returns the notice the line deserves, empty for a good one.
LineNotice ApplyLine(const std::string& line, TranslationTable& table) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) {
    return {"Entry misformed:" + line + " Should be like 68=72", kMisformedSeconds};
  }
  const double from = ParseTranslationNumber(std::string_view(line).substr(0, eq));
  const double to = ParseTranslationNumber(std::string_view(line).substr(eq + 1));
  if (!InByteRange(from))
    return {"Illegal value - Cannot translate " + NumberText(to), kIllegalSeconds};
  if (!InByteRange(to))
    return {"Illegal value - Cannot translate " + NumberText(from), kIllegalSeconds};
  table[static_cast<std::size_t>(from)] = static_cast<std::uint8_t>(to);
  return {};
}

void LoadTable(Host& host, std::string_view name, const char* direction, bool active,
               TranslationTable& table) {
  if (host.platform.files == nullptr) return;  // a platform without files has none to load
  Files& files = *host.platform.files;
  if (!files.Exists(name)) return;
  // A FIFO or a device would be opened for nothing, or wait for a writer.
  if (const std::string kind = files.KindOf(name); !kind.empty()) {
    PassingNotice(host, NotAFileNotice(name, kind), kMisformedSeconds);
    return;
  }
  PassingNotice(
      host,
      std::string(direction) + "Translation Loading" + (active ? " and Active" : " but Inactive"),
      kLoadingSeconds);
  const int handle = files.Open(name, FileMode::Input);
  if (handle == 0) return;
  TextReadBudget budget;
  int refused = 0;
  std::string line;
  for (;;) {
    int rc = files.ReadLine(handle, kMaxLine, line);
    if (!budget.Take(line)) break;
    if (rc == kDosBufferTooSmall) {
      // One line is one entry: the part beyond 255 characters is not read as another line.
      std::string rest;
      while (files.ReadLine(handle, kMaxLine, rest) == kDosBufferTooSmall && budget.Take(rest)) {
      }
      if (budget.Exhausted()) break;
      rc = 0;
    }
    if (rc != 0 || line.empty()) break;
    const LineNotice notice = ApplyLine(line, table);
    if (notice.text.empty()) continue;
    if (++refused <= kLineNoticesShown) PassingNotice(host, notice.text, notice.seconds);
  }
  files.Close(handle);
  if (refused > kLineNoticesShown) {
    PassingNotice(
        host,
        std::to_string(refused - kLineNoticesShown) + " more lines refused in " + std::string(name),
        kMisformedSeconds);
  }
  if (budget.Exhausted()) PassingNotice(host, TextReadLimitNotice(name), kMisformedSeconds);
}

}  // namespace

TranslationTable TranslationTables::IdentityTable() {
  TranslationTable t;
  for (std::size_t i = 0; i < t.size(); ++i)
    t[i] = static_cast<std::uint8_t>(i);
  return t;
}

double ParseTranslationNumber(std::string_view text) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      ++i;
  };
  skipBlanks();
  double sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  double value = 0;
  double scale = 0;  // 0 before the decimal point, then 0.1, 0.01 ...
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') continue;
    if (c == '.' && scale == 0) {
      scale = 0.1;
    } else if (c >= '0' && c <= '9') {
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else {
      break;
    }
  }
  return std::nearbyint(sign * value);
}

void LoadTranslationTables(Host& host) {
  TranslationTables& t = host.translation;
  t.receive = TranslationTables::IdentityTable();
  t.transmit = t.receive;
  LoadTable(host, kReceiveTranslationFile, "Receive ", host.config.RecvTranslate != 0, t.receive);
  LoadTable(host, kTransmitTranslationFile, "Transmit ", host.config.XmitTranslate != 0,
            t.transmit);
}

void Translate(std::string& text, const TranslationTable& table) {
  for (char& c : text)
    c = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
}

}  // namespace vh
