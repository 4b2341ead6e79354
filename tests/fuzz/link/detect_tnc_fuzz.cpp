// Any answers from the TNC while the program looks for it and brings it into host mode: the
// command-mode texts, the autobaud and monitoring chatter, the framed answers and the firmware
// parse never crash or hang, and the firmware number is one the parse can give.
//
// Input: byte 0 chooses the keys pressed in the boxes (2 bits each: Enter, Tab, Esc, Right);
// the rest is what the TNC sends, split at 0xFF: the first piece unasked half a second
// after the start, each later one a twentieth of a second after the program's next
// write.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/link/detect_tnc.h"
#include "platform/input/keys.h"
#include "tests/fuzz/support/fuzz_station.h"

namespace {

using namespace vh;

class ScriptedTnc : public test::ClockParticipant {
 public:
  explicit ScriptedTnc(test::FakeSerialDevice& dev) : dev_(dev) {}

  // The first piece comes on its own, soon after the start (a TNC that talks by itself: the
  // autobaud prompt, monitored packets); each later one answers the program's next write.
  void Load(std::string_view answers, std::int64_t nowMicros) {
    pieces_.clear();
    next_ = 0;
    now_ = nowMicros;
    due_ = now_ + 500000;  // past the break and the flush that open each attempt
    std::size_t at = 0;
    while (at <= answers.size()) {
      std::size_t end = answers.find('\xFF', at);
      if (end == std::string_view::npos) end = answers.size();
      pieces_.emplace_back(answers.substr(at, end - at));
      at = end + 1;
    }
  }

  std::optional<std::int64_t> NextDeadline() override {
    if (!due_ && !dev_.output.empty() && next_ < pieces_.size()) due_ = now_ + 50000;
    return due_;
  }
  void AdvanceTo(std::int64_t nowMicros) override {
    now_ = nowMicros;
    if (!due_ && !dev_.output.empty() && next_ < pieces_.size()) due_ = now_ + 50000;
    if (due_ && *due_ <= now_) {
      dev_.output.clear();
      if (next_ < pieces_.size()) dev_.PeerSend(pieces_[next_++]);
      due_.reset();
    }
  }

 private:
  test::FakeSerialDevice& dev_;
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
  std::optional<std::int64_t> due_;
  std::int64_t now_ = 0;
};

constexpr int kKeys[4] = {kKeyEnter, kKeyTab, kKeyEscape, kKeyRight};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static fuzz::Station* st = new fuzz::Station("detect_tnc_fuzz");
  static ScriptedTnc* tnc = [] {
    auto* t = new ScriptedTnc(st->dev);
    st->clock.AddParticipant(t);
    return t;
  }();
  Host& host = st->host;
  const std::string_view answers(reinterpret_cast<const char*>(data) + 1, size - 1);

  st->dev.output.clear();
  st->dev.input.clear();
  host.trace.on = (data[0] & 3) == 1;
  // A few keys of the input's choosing, then Esc, so a box that keeps asking ends the run.
  while (st->input.Left() > 0)
    st->input.Read();
  for (int i = 0; i < 4; ++i)
    st->input.Key(kKeys[(data[0] >> (2 * i)) & 3]);
  for (int i = 0; i < 8; ++i)
    st->input.Key(kKeyEscape);
  tnc->Load(answers, st->clock.Micros());
  host.config.TncModel = 0;
  try {
    DetectTnc(host);
  } catch (const test::ScriptExhausted&) {
  } catch (const test::Stalled&) {
  }

  const int fw = FirmwareVersion(answers);
  if (fw != 0 && fw != 50 && (fw < 0 || fw > 99)) std::abort();
  if (answers.find("ZEV-") == std::string_view::npos && fw != 0) std::abort();
  return 0;
}
