// The serial line between the host computer and one simulated TNC, paced at the line speed.
//
// Each byte takes 10 bit times (start bit, 8 data bits, stop bit), rounded to whole
// microseconds. Both directions are modelled as queues: a byte becomes available at the far end
// only when the line has carried it. Towards the host, the TNC stops starting new bytes while the
// host holds RTS off; a byte already on the line still arrives. An unplugged line carries
// nothing either way (engine.h, UnplugTnc).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tncsim {

struct PacedQueue {
  /// Bytes not yet carried, each with the time it was handed to the line (microseconds).
  std::deque<std::pair<int64_t, char>> waiting;
  /// Time the line finishes the byte it carried last.
  int64_t lineFreeAt = 0;
};

struct SerialLine {
  int64_t byteUs = 1041;  // time of one byte on the line
  PacedQueue toHost;
  PacedQueue fromHost;
  std::string carriedToHost;  // bytes the host may take now
  bool hostRts = true;        // false: the host asks the TNC to stop sending
  bool unplugged = false;     // the adapter is gone: nothing crosses, the TNC's output waits
  int replugs = 0;            // bumped on every replug, so a poller sees one it slept through
  // Chunked delivery, as a USB serial adapter's latency timer gives bytes to the computer: the
  // bytes carried in one period of chunkUs reach the host together at the period's end.
  int64_t chunkUs = 0;      // 0: every byte reaches the host as it is carried
  std::string chunk;        // bytes carried in the period that is still open
  int64_t chunkEndsAt = 0;  // end of that period
};

/// The time of one byte at `baud` bits per second.
int64_t ByteTimeUs(int baud);

/// Queues bytes for the line at time `now`.
void QueueBytes(PacedQueue& queue, int64_t now, std::string_view bytes);

/// When the next byte of `queue` will have crossed the line (nullopt: nothing can move).
std::optional<int64_t> NextByteDone(const PacedQueue& queue, int64_t byteUs);

/// Takes the next byte off the line; call only when NextByteDone() is due.
char TakeByte(PacedQueue& queue, int64_t byteUs);

}  // namespace tncsim
