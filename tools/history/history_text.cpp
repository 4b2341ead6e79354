/*
 * Turns a stored row into one printable line. FormatHistoryLine passes each stored string through
 * SafeText and pads afterwards, so the widths count the escaped form.
 */
#include "tools/history/history_text.h"

#include <chrono>
#include <cstdio>

#include "platform/sys/utf8.h"

namespace vh {

namespace {

void AppendHex(std::string& out, const char* prefix, unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof text, "%s%02X", prefix, b);
  out += text;
}

std::string Padded(std::string text, std::size_t width) {
  // Counts bytes, not screen columns; longer text is never cut and pushes the rest of the line
  // right.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::string FormatUtc(std::int64_t at) {
  using namespace std::chrono;
  // Beyond the years of four digits the seconds are all there is to show.
  if (at < -62167219200 || at > 253402300799) return std::to_string(at);
  const sys_seconds t{seconds{at}};
  // floor goes to the earlier day, so times before 1970 keep a positive time of day: -1 is
  // 1969-12-31 23:59:59.
  const sys_days date = floor<days>(t);
  const year_month_day ymd{date};
  const hh_mm_ss<seconds> time{t - date};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string SafeText(std::string_view text, bool keepTabs) {
  std::string out;
  out.reserve(text.size());
  // Each branch advances i by exactly the bytes it used.
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b >= 0x20 && b < 0x7F) || (b == '\t' && keepTabs)) {
      out += static_cast<char>(b);
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      out += '^';
      // Flipping bit 0x40 gives the caret letter: 0x1B becomes '[' and 0x7F becomes '?'.
      out += static_cast<char>(b ^ 0x40);
      ++i;
    } else if (const std::size_t n = Utf8SequenceLength(text.substr(i)); n == 0) {
      AppendHex(out, "\\x", b);
      ++i;
    } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      AppendHex(out, "\\u00", static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string FormatHistoryLine(const HistoryLine& line) {
  char channel[16];
  std::snprintf(channel, sizeof channel, "%2d", line.channel);
  // Tabs are escaped in the call and the direction, where they would break the columns; the text
  // comes last and keeps its own.
  return FormatUtc(line.at) + "  " +
         Padded(line.call.empty() ? "-" : SafeText(line.call, false), 9) + "  " + channel + "  " +
         Padded(SafeText(line.direction, false), 8) + "  " + SafeText(line.text);
}

}  // namespace vh
