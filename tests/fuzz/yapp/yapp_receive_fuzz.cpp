// Any bytes from a far station, split into frames anywhere, with any answers of the operator
// and time passing: the YAPP stream and the receiver's state machine never crash, never take
// more data than the header announced, store data only while a file is open, and the stream
// never holds more than one packet's worth of bytes it cannot use yet.
//
// Input: records of a control byte and bytes. The control byte's low 6 bits are how many bytes
// of the record make the next frame; bit 6 lets a minute pass after it; bit 7 answers an offer
// with a refusal instead of an accept, and a resume from the byte's low bits when bit 6 is set
// too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/yapp/yapp_receiver.h"

namespace {

using namespace vh;

[[noreturn]] void Fault() {
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  YappStream stream;
  YappReceiver r;
  std::int64_t now = 0;
  bool fileOpen = false;
  std::int64_t stored = 0;
  while (!in.empty()) {
    const auto control = static_cast<unsigned char>(in[0]);
    in.remove_prefix(1);
    const std::size_t take = std::min<std::size_t>(control & 0x3F, in.size());
    YappFeed(stream, in.substr(0, take));
    in.remove_prefix(take);
    ++now;
    while (std::optional<YappPacket> p = YappNext(stream, r.sums)) {
      YappAction a = YappReceiverPacket(r, *p, now);
      if (a.ask) {
        YappAnswer answer;
        answer.accept = (control & 0x80) == 0 || (control & 0x40) != 0;
        if ((control & 0xC0) == 0xC0) answer.resumeAt = control & 0x0F;
        a = YappReceiverAnswer(r, answer, now);
        fileOpen = answer.accept;
        stored = answer.accept && answer.resumeAt >= 0 && r.stamped ? answer.resumeAt : 0;
      }
      if (a.write) {
        if (!fileOpen) Fault();
        stored += static_cast<std::int64_t>(a.data.size());
        if (stored > r.size || stored != r.received) Fault();
      }
      if (a.fileDone || a.closeFile || a.finished) fileOpen = false;
      if (a.finished && r.state != YappRecvState::kIdle) Fault();
    }
    // A packet is at most 2 + 256 + 1 bytes (RI: 3 + 255); more pending would be a leak.
    if (stream.pending.size() > 259) Fault();
    if ((control & 0x40) != 0) {
      now += kYappSilenceTicks;
      const YappAction a = YappReceiverTick(r, now);
      if (a.write) Fault();
      if (a.closeFile || a.finished) fileOpen = false;
    }
  }
  return 0;
}
