#include "host/channels/scrollback.h"

#include <algorithm>

namespace vh {

namespace {

constexpr std::size_t kFirstArenaBytes = 4096;

ScrollbackSlot& SlotAt(Scrollback& sb, int index) {
  return sb.ring[(sb.start + static_cast<std::size_t>(index) - 1) % sb.ring.size()];
}

// Copies the lines up to the line counter to the front of an arena of `capacity` bytes, in
// order, so the free room is one piece again.
void RebuildArena(Scrollback& sb, std::size_t capacity) {
  if (sb.arenaBytes == 0) {
    // Nothing to keep: the storage the arena already has is used again where it is enough.
    if (capacity <= sb.arena.capacity()) {
      sb.arena.resize(capacity);
    } else {
      std::vector<char>(capacity).swap(sb.arena);
    }
    for (int i = 1; i <= sb.lineCounter; ++i)
      SlotAt(sb, i) = ScrollbackSlot{0, 0};
    sb.arenaEnd = 0;
    return;
  }
  std::vector<char> arena(capacity);
  std::size_t at = 0;
  for (int i = 1; i <= sb.lineCounter; ++i) {
    ScrollbackSlot& slot = SlotAt(sb, i);
    std::copy_n(sb.arena.begin() + slot.at, slot.size,
                arena.begin() + static_cast<std::ptrdiff_t>(at));
    slot.at = static_cast<std::uint32_t>(at);
    at += slot.size;
  }
  sb.arena.swap(arena);
  sb.arenaEnd = at;
}

// Room for `size` bytes after the newest line: after it, or from the arena's start when the
// end has too little and the oldest line starts late enough. Returns the offset. When neither
// fits, the lines are moved to the front, into an arena a quarter larger when they need it.
std::size_t Allocate(Scrollback& sb, std::size_t size) {
  const std::size_t capacity = sb.arena.size();
  const std::size_t end = sb.arenaEnd;
  if (sb.arenaBytes == 0) {
    if (end + size <= capacity) return end;
  } else {
    const std::size_t oldest = sb.ring[sb.start].at;
    if (end > oldest) {
      if (end + size <= capacity) return end;
      if (size <= oldest) return 0;
    } else if (end < oldest && size <= oldest - end) {
      return end;
    }
  }
  const std::size_t needed = sb.arenaBytes + size;
  std::size_t grown = capacity;
  if (sb.arenaBytes != 0 || needed > capacity) {
    grown = std::max({kFirstArenaBytes, capacity + capacity / 4, needed + needed / 4});
  }
  RebuildArena(sb, grown);
  return sb.arenaEnd;
}

// Sets the text of the line being filled, the newest line in the arena.
void WriteFilling(Scrollback& sb, std::string_view text) {
  ScrollbackSlot& slot = SlotAt(sb, sb.lineCounter);
  sb.arenaEnd = slot.at;  // its old bytes are the last ones: given back
  sb.arenaBytes -= slot.size;
  slot.size = 0;
  if (text.empty()) return;
  const std::size_t at = Allocate(sb, text.size());
  ScrollbackSlot& placed = SlotAt(sb, sb.lineCounter);  // the arena may have been rebuilt
  placed.at = static_cast<std::uint32_t>(at);
  placed.size = static_cast<std::uint32_t>(text.size());
  std::copy(text.begin(), text.end(), sb.arena.begin() + static_cast<std::ptrdiff_t>(at));
  sb.arenaEnd = at + text.size();
  sb.arenaBytes += text.size();
}

// The line being filled is complete: the next one is filled, or, in a full buffer, every line
// moves up one (the oldest is lost, its bytes given back) and the last one starts empty.
void NextLine(Scrollback& sb) {
  const int size = ScrollbackSize(sb);
  if (sb.lineCounter < size) {
    ++sb.lineCounter;
  } else {
    sb.arenaBytes -= sb.ring[sb.start].size;
    sb.start = (sb.start + 1) % sb.ring.size();
  }
  // An empty line still has its place in the order of the arena: where the next text goes.
  SlotAt(sb, sb.lineCounter) = ScrollbackSlot{static_cast<std::uint32_t>(sb.arenaEnd), 0};
}

}  // namespace

void ResetScrollback(Scrollback& sb, int lines) {
  // The arena is kept for the same number of lines (a cleared buffer fills up again), and
  // given back when the size changes.
  if (static_cast<int>(sb.ring.size()) != std::max(lines, 0)) std::vector<char>().swap(sb.arena);
  sb.ring.assign(lines > 0 ? static_cast<std::size_t>(lines) : 0, ScrollbackSlot{});
  sb.start = 0;
  sb.lineCounter = 1;
  sb.partialLine.clear();
  sb.arenaEnd = 0;
  sb.arenaBytes = 0;
}

int ScrollbackSize(const Scrollback& sb) {
  return static_cast<int>(sb.ring.size());
}

std::string_view ScrollbackLineView(const Scrollback& sb, int index) {
  if (index < 1 || index > ScrollbackSize(sb)) return {};
  const ScrollbackSlot& slot =
      sb.ring[(sb.start + static_cast<std::size_t>(index) - 1) % sb.ring.size()];
  if (slot.size == 0) return {};
  return std::string_view(sb.arena.data() + slot.at, slot.size);
}

std::string ScrollbackLine(const Scrollback& sb, int index) {
  return std::string(ScrollbackLineView(sb, index));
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
    if (p <= 1) WriteFilling(sb, part);  // the line being filled, as far as it goes
    std::size_t begin = 0;
    while (p > 1) {
      WriteFilling(sb, std::string_view(part).substr(begin, p - 2));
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
  const std::string filling = ScrollbackLine(sb, counter);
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
  for (std::size_t i = first; i < used; ++i) {
    if (i > first) NextLine(sb);
    WriteFilling(sb, pieces[i]);
  }
  // The line being filled goes on with the text not yet ended; an edited last line is that text.
  const std::string last = ScrollbackLine(sb, sb.lineCounter);
  sb.partialLine = used == counterPiece && last == filling ? partial : last;
}

}  // namespace vh
