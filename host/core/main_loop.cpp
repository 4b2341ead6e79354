#include "host/core/main_loop.h"

#include "host/commands/keyboard.h"
#include "host/commands/mouse.h"
#include "host/core/host.h"
#include "host/core/shutdown.h"
#include "host/files/binary_transfer.h"
#include "host/files/text_upload.h"
#include "host/line/line_watch.h"
#include "host/link/receive_pass.h"
#include "host/link/serial_port.h"
#include "host/screen/screen_layout.h"
#include "host/yapp/yapp_transfer.h"

namespace vh {

namespace {

// Fewer bytes than this waiting after the main loop was woken by the line: let the line
// gather more in the kernel for up to a tick (keys still end the wait at once), so that a slow
// line costs a few wake-ups and passes a second instead of one for every handful of bytes. A
// tick of the line is far less than the kernel holds, and its flow control holds the TNC
// before anything could be lost.
constexpr int kGatherBelow = 256;
// Fewer bytes than this read since the line last gathered mean a line that streams slowly:
// the next bytes are on their way, so the wait gathers at once instead of first waking on
// them. A faster line (a tick's bytes would come near filling the receive ring) is woken by
// what it brings, as before.
constexpr long kStreamingBelow = 2048;
// More than this a tick means text faster than anyone reads (over four 80-character lines a
// tick, some 75 lines a second, the receive window replaced every quarter second): the line
// then gathers for two ticks, so the screen is drawn half as often and shows the same. Not
// when two ticks of it would pass kStreamingBelow: they would come near the ring's hold.
constexpr long kFloodAbove = 320;

// Lets the line gather for a tick, or two while it floods.
void Gather(Host& host, long read, bool draw) {
  LinkState& link = host.link;
  const long perTick = read / link.gatherTicks;
  const std::int64_t ticks = perTick > kFloodAbove && 2 * perTick < kStreamingBelow ? 2 : 1;
  link.readSinceGather = 0;
  link.gatherTicks = ticks;
  WaitForEventLeaving(host.platform, ticks, kWakeKey, kWakeSerialReadable, draw);
}

void IdleWait(Host& host) {
  // The AGW clients get what the busy passes queued for them before the loop rests.
  FlushAgwClients(host);
  LinkState& link = host.link;
  const long read = link.readSinceGather;
  // A line too fast to gather ends a wait many times a tick; drawing the screen at most once a
  // tick then shows the same text, which moves faster than anyone reads.
  const std::int64_t now = host.platform.clock->Micros();
  // A typed key is drawn at once all the same.
  const bool draw =
      read < kStreamingBelow || link.keySinceDrawn || now - link.drawnMicros >= TicksToMicros(1);
  if (draw) {
    link.drawnMicros = now;
    link.keySinceDrawn = false;
  }
  // A file send waiting for its STATUS answer takes it at once: gathering would cost every
  // block a tick.
  const bool mayGather = !host.transfers.pacing.statusOutstanding;
  // A binary transfer answers what it receives: it is woken by every block.
  const bool transfer = host.transfers.receivingChannel != -1 ||
                        host.transfers.sendingChannel != -1 || YappAnyRuns(host);
  // What came in the meantime is counted first: with that much already there the line is
  // fast after all, and the wait below ends on it at once.
  if (mayGather && !transfer && read > 0 && read < kStreamingBelow &&
      SerialReceiveCount(host, host.config.CommPort) < kGatherBelow) {
    Gather(host, read, draw);
    return;
  }
  const unsigned woke =
      WaitForEventLeaving(host.platform, 1, kWakeKey | kWakeSerialReadable | kWakeNetwork, 0, draw);
  if (woke == kWakeSerialReadable && host.serial.receive.Size() < kGatherBelow && mayGather) {
    Gather(host, 0, draw);
  }
}

}  // namespace

void PollMouse(Host& host) {
  MouseCommand(host);
}

bool MainLoopPass(Host& host) {
  DrawClocks(host);
  WatchTncLine(host);
  PollHistory(host);
  ServeAgwClients(host);
  bool busy = ReceivePass(host);
  if (host.transfers.uploadChannel != -1) UploadStep(host);
  if (host.transfers.sendingChannel != -1) BinarySenderStep(host);
  YappPoll(host);
  PollMouse(host);
  ReadKey(host);
  if (host.transmit.pendingKey != kKeyNone) host.link.keySinceDrawn = true;
  AutoSend(host);
  // While an upload owns the keyboard Channel every pass without a key reads as a redraw that
  // no pass can do before the upload ends: that must not keep the loop from waiting.
  const auto keyPending = [&host] {
    const int key = host.transmit.pendingKey;
    if (key == kKeyRedraw) return host.link.keyboardChannel != host.transfers.uploadChannel;
    return key != kKeyNone;
  };
  busy = busy || keyPending();
  ProcessKey(host);
  return busy || (host.transmit.pendingKey == kKeyRedraw && keyPending());
}

void RunMainLoop(Host& host) {
  for (;;) {
    const bool busy = MainLoopPass(host);
    if (host.exitRequest) {
      if (ExitSequence(host, ExitMode::kAsk)) return;
      continue;
    }
    if (!busy) IdleWait(host);
  }
}

bool RunUntil(Host& host, const std::function<bool()>& done, std::int64_t maxTicks) {
  Clock& clock = *host.platform.clock;
  const std::int64_t end = clock.Micros() + TicksToMicros(maxTicks);
  while (!done()) {
    if (clock.Micros() >= end) return false;
    if (!MainLoopPass(host)) IdleWait(host);
  }
  return true;
}

}  // namespace vh
