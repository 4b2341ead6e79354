#include "tools/tncsim/serial_line.h"

#include <algorithm>

namespace tncsim {

int64_t ByteTimeUs(int baud) {
  if (baud <= 0) baud = 9600;
  return std::max<int64_t>(1, (10'000'000 + baud / 2) / baud);
}

void QueueBytes(PacedQueue& queue, int64_t now, std::string_view bytes) {
  for (char c : bytes)
    queue.waiting.emplace_back(now, c);
}

std::optional<int64_t> NextByteDone(const PacedQueue& queue, int64_t byteUs) {
  if (queue.waiting.empty()) return std::nullopt;
  return std::max(queue.lineFreeAt, queue.waiting.front().first) + byteUs;
}

char TakeByte(PacedQueue& queue, int64_t byteUs) {
  auto [queuedAt, byte] = queue.waiting.front();
  queue.waiting.pop_front();
  queue.lineFreeAt = std::max(queue.lineFreeAt, queuedAt) + byteUs;
  return byte;
}

}  // namespace tncsim
