/*
 * Runs the simulation on a virtual clock, so seconds of line time cost no real waiting. Sending
 * only hands bytes to the engine at `h.now`; answers appear once RunFor, WaitFrame or WaitText
 * moves the clock. They step from deadline to deadline, and after each step the output for every
 * host is added to its raw text and its frame list. Entry i of `h.hosts` belongs to TNC i, so TNCs
 * must be added through AddHost.
 */
#include "tests/tools/tncsim/harness.h"

#include <algorithm>

namespace tncsim_test {

using namespace tncsim;

namespace {

// Takes what the line has carried to each host by `h.now` and splits it into frames.
void Collect(Harness& h) {
  for (size_t i = 0; i < h.hosts.size(); ++i) {
    HostSide& side = h.hosts[i];
    std::string bytes = TakeToHost(h.sim, static_cast<int>(i), h.now);
    side.raw += bytes;
    for (char c : bytes) {
      std::vector<DecodedItem> items;
      FeedByte(side.decoder, c, items);
      for (DecodedItem& item : items) {
        if (item.kind == DecodedItem::Kind::Frame) {
          // Text answers end their line; the tests read the text itself.
          std::string body = std::move(item.bytes);
          // Only "C" answers lose their CR: "C10EH?\r" becomes "C10EH?", while "D20hi\r" keeps it
          // as data.
          if (body.size() > 3 && body[0] == 'C' && body.back() == '\r') body.pop_back();
          side.frames.push_back(Received{h.now, std::move(body)});
        }
      }
    }
  }
}

// Moves the clock to the next deadline, but not past `limit`.
void StepTo(Harness& h, int64_t limit) {
  std::optional<int64_t> next = NextDeadline(h.sim);
  // The clock never runs backwards. With now 100 and limit 500, a deadline of 80 gives 100, 300
  // gives 300 and 900 gives 500; with no deadline it goes straight to 500.
  h.now = next ? std::clamp(*next, h.now, limit) : limit;
  Collect(h);
}

}  // namespace

Harness MakeHarness(const SimConfig& config) {
  Harness h;
  h.sim = MakeSim(config);
  return h;
}

int AddHost(Harness& h, const TncConfig& config) {
  h.hosts.emplace_back();
  return AddTnc(h.sim, config);
}

void Send(Harness& h, int tnc, std::string_view bytes) {
  FromHost(h.sim, tnc, h.now, bytes);
}

void SendFrame(Harness& h, int tnc, char type, char port, char stream, std::string_view payload) {
  Send(h, tnc, EncodeFrame(type, port, stream, payload));
}

void SendCommand(Harness& h, int tnc, std::string_view text, char port, char stream) {
  SendFrame(h, tnc, 'C', port, stream, text);
}

void RunFor(Harness& h, int64_t us) {
  int64_t end = h.now + us;
  while (h.now < end)
    StepTo(h, end);
  // Also covers `us` of 0, where the loop doesn't run but bytes due now are still taken.
  Collect(h);
}

std::optional<Received> WaitFrame(Harness& h, int tnc, std::string_view prefix, int64_t maxUs) {
  int64_t end = h.now + maxUs;
  HostSide& side = h.hosts[tnc];
  for (;;) {
    while (side.checked < side.frames.size()) {
      // The cursor moves past frames that don't match too, so a later WaitFrame can't return them;
      // FramesWith still can. Tests therefore have to wait for frames in the order they arrive.
      const Received& r = side.frames[side.checked++];
      if (r.body.compare(0, prefix.size(), prefix) == 0) return r;
    }
    if (h.now >= end) return std::nullopt;
    StepTo(h, end);
  }
}

bool WaitText(Harness& h, int tnc, std::string_view text, int64_t maxUs) {
  int64_t end = h.now + maxUs;
  for (;;) {
    // Searches everything received since the start or the last EnterHostMode, so old text can
    // satisfy the wait at once.
    if (h.hosts[tnc].raw.find(text) != std::string::npos) return true;
    if (h.now >= end) return false;
    StepTo(h, end);
  }
}

std::vector<Received> FramesWith(const Harness& h, int tnc, std::string_view prefix) {
  std::vector<Received> out;
  for (const Received& r : h.hosts[tnc].frames) {
    if (r.body.compare(0, prefix.size(), prefix) == 0) out.push_back(r);
  }
  return out;
}

void EnterHostMode(Harness& h, int tnc) {
  Send(h, tnc, "\x03\r");
  RunFor(h, 330 * kMs);
  Send(h, tnc, "INT HOST\r");
  RunFor(h, 880 * kMs);
  Send(h, tnc, "RESET\r");
  RunFor(h, 2 * kSec);
  Send(h, tnc, "\xC0\xC0");
  RunFor(h, 200 * kMs);
  HostSide& side = h.hosts[tnc];
  side.raw.clear();
  side.frames.clear();
  // `checked` indexes `frames` and has to go back to 0 with it. The new decoder also drops any
  // frame left half read.
  side.checked = 0;
  side.decoder = FrameDecoder{};
}

}  // namespace tncsim_test
