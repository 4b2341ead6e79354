#include "host/channels/scrollback.h"

#include <algorithm>

namespace vh {

namespace {

std::string& LineAt(Scrollback& sb, int index) {
  return sb.ring[(sb.start + static_cast<std::size_t>(index) - 1) % sb.ring.size()];
}

// The line being filled is complete: the next one is filled, or, in a full buffer, every line
// moves up one (the oldest is lost) and the last one starts empty.
void NextLine(Scrollback& sb) {
  const int size = ScrollbackSize(sb);
  if (sb.lineCounter < size) {
    ++sb.lineCounter;
    return;
  }
  sb.start = (sb.start + 1) % sb.ring.size();
  LineAt(sb, size).clear();
}

}  // namespace

void ResetScrollback(Scrollback& sb, int lines) {
  sb.ring.assign(lines > 0 ? static_cast<std::size_t>(lines) : 0, std::string());
  sb.start = 0;
  sb.lineCounter = 1;
  sb.partialLine.clear();
}

int ScrollbackSize(const Scrollback& sb) {
  return static_cast<int>(sb.ring.size());
}

const std::string& ScrollbackLine(const Scrollback& sb, int index) {
  static const std::string kNone;
  if (index < 1 || index > ScrollbackSize(sb)) return kNone;
  return sb.ring[(sb.start + static_cast<std::size_t>(index) - 1) % sb.ring.size()];
}

void StoreText(Scrollback& sb, std::string_view text) {
  if (sb.ring.empty()) return;
  std::string& part = sb.partialLine;
  part.append(text);
  for (;;) {
    // p: 1-based position of the first LF in what is left of the partial line, 0 for none.
    std::size_t lf = part.find('\n');
    std::size_t p = lf == std::string::npos ? 0 : lf + 1;
    std::string remainder;
    // A line of exactly 252 characters is whole with its CR LF; only a longer one is cut, so
    // that no empty line appears after it.
    if ((p == 0 && part.size() > kScrollbackLineWidth) || p > kScrollbackLineWidth + 2) {
      remainder = part.substr(kScrollbackLineWidth);
      part.resize(kScrollbackLineWidth);
      part += "\r\n";
      p = kScrollbackLineWidth + 2;
    }
    if (p <= 1) LineAt(sb, sb.lineCounter) = part;  // the line being filled, as far as it goes
    std::size_t begin = 0;
    while (p > 1) {
      LineAt(sb, sb.lineCounter).assign(part, begin, p - 2);
      NextLine(sb);
      begin += p;
      lf = part.find('\n', begin);
      p = lf == std::string::npos ? 0 : lf - begin + 1;
    }
    part.erase(0, begin);
    if (remainder.empty()) break;
    part += remainder;
  }
}

void ReplaceScrollback(Scrollback& sb, const std::vector<std::string>& lines) {
  const std::size_t size = sb.ring.size();
  if (size == 0) return;
  const int counter = sb.lineCounter;
  const std::string filling = LineAt(sb, counter);
  std::vector<std::string> pieces;
  std::size_t counterPiece = 0;  // 1-based piece of the line being filled; 0 when cut or gone
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (static_cast<int>(i) + 1 == counter && line.size() <= kScrollbackLineWidth) {
      counterPiece = pieces.size() + 1;
    }
    std::size_t at = 0;
    do {
      pieces.push_back(line.substr(at, kScrollbackLineWidth));
      at += kScrollbackLineWidth;
    } while (at < line.size());
  }
  std::size_t used = counterPiece;
  for (std::size_t i = pieces.size(); i > used; --i) {
    if (!pieces[i - 1].empty()) used = i;
  }
  used = std::max<std::size_t>(used, 1);
  if (pieces.size() < used) pieces.resize(used);
  const std::size_t first = used > size ? used - size : 0;
  const std::string partial = sb.partialLine;
  ResetScrollback(sb, static_cast<int>(size));
  for (std::size_t i = first; i < used; ++i)
    sb.ring[i - first] = pieces[i];
  sb.lineCounter = static_cast<int>(used - first);
  // The line being filled goes on with the text not yet ended; an edited last line is that text.
  const std::string& last = sb.ring[used - first - 1];
  sb.partialLine = used == counterPiece && last == filling ? partial : last;
}

}  // namespace vh
