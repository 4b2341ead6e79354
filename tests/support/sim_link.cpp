#include "tests/support/sim_link.h"

namespace vh::test {

namespace {

// What a kernel would buffer of the program's writes before it pushed back.
constexpr std::size_t kWriteBacklog = 4096;

}  // namespace

void SimLink::AdvanceTo(std::int64_t nowMicros) {
  if (tncsim::PendingFromHost(sim_, tnc_) < kWriteBacklog) {
    std::string written = dev_.PeerTake();
    if (!written.empty()) tncsim::FromHost(sim_, tnc_, nowMicros, written);
  }
  tncsim::SetHostRts(sim_, tnc_, nowMicros, dev_.rts);
  towardsHost_ += tncsim::TakeToHost(sim_, tnc_, nowMicros);
  towardsHost_.erase(0, dev_.PeerSend(towardsHost_));
}

}  // namespace vh::test
