// The receiver's state table.
#include "host/yapp/yapp_receiver.h"

#include <optional>

namespace vh {

namespace {

using R = YappRecvState;

// Decides what a receive does next without touching link, disk or screen: the functions change the
// YappReceiver and return a YappAction for the caller to carry out. A file goes from its HD
// through an ask, settled by YappReceiverAnswer, to data and EF, then back to waiting for a
// header, so one exchange may bring several files. YappReceiverTick must be called regularly, as
// time-outs are noticed nowhere else. This station's own cancels go through YappReceiverCancel,
// which normally waits for the far station's CA before the exchange ends.
YappAction Finish(YappReceiver& r, bool ok, std::string notice) {
  r.state = R::kIdle;
  YappAction a;
  a.finished = true;
  a.ok = ok;
  a.notice = std::move(notice);
  return a;
}

YappAction Send(std::string packet) {
  YappAction a;
  a.send.push_back(std::move(packet));
  return a;
}

}  // namespace

YappAction YappReceiverPacket(YappReceiver& r, const YappPacket& p, std::int64_t now) {
  if (r.state == R::kCancelWait) {
    if (p.kind == YappKind::kCA) return Finish(r, false, "");
    if (p.kind == YappKind::kCN) {
      YappAction a = Finish(r, false, "");
      a.send.push_back(YappAck(YappKind::kCA));
      return a;
    }
    // DT packets already on their way when our CN left: the far station's CA comes after
    // them, so the wait goes on while they come.
    r.since = now;
    return {};
  }
  if (p.kind == YappKind::kCN) {
    // Read before Finish, which sets the state to idle.
    const bool open = r.state == R::kData;
    YappAction a = Finish(r, false,
                          " YAPP receive cancelled by the far station" +
                              (p.text.empty() ? std::string() : ": " + p.text));
    a.send.push_back(YappAck(YappKind::kCA));
    a.closeFile = open;
    return a;
  }
  r.since = now;
  switch (r.state) {
    case R::kIdle:
      if (p.kind != YappKind::kSI) return {};
      // Drops the flags and file count of an earlier exchange.
      r = YappReceiver{};
      r.state = R::kHeader;
      r.since = now;
      return Send(YappAck(YappKind::kRR));
    case R::kHeader:
      // The sender repeats SI when it hears no answer, so RR goes out again and the state stays.
      if (p.kind == YappKind::kSI) return Send(YappAck(YappKind::kRR));
      if (p.kind == YappKind::kET) {
        // An exchange that brought no file ends as not ok.
        YappAction a = Finish(r, r.files > 0, "");
        a.send.push_back(YappAck(YappKind::kAT));
        return a;
      }
      if (p.kind == YappKind::kHD) {
        const std::optional<YappHeader> h = ParseYappHeader(p.text);
        if (!h) return YappReceiverCancel(r, "Bad header", now);
        if (h->size < 0) return YappReceiverCancel(r, "Bad size in header", now);
        r.state = R::kAsking;
        r.stamped = h->stamped;
        r.size = h->size;
        r.received = 0;
        YappAction a;
        a.ask = true;
        a.header = *h;
        return a;
      }
      break;
    case R::kData:
      if (p.kind == YappKind::kDT) {
        if (!p.sumOk) return YappReceiverCancel(r, "Checksum error", now);
        // Resumed bytes count too: with 1000 announced and 900 there, a DT of 100 fits and one of
        // 101 cancels.
        if (r.received + static_cast<std::int64_t>(p.text.size()) > r.size) {
          return YappReceiverCancel(r, "More data than announced", now);
        }
        r.received += static_cast<std::int64_t>(p.text.size());
        YappAction a;
        a.write = true;
        a.data = p.text;
        return a;
      }
      if (p.kind == YappKind::kEF) {
        r.state = R::kHeader;
        r.sums = false;
        ++r.files;
        YappAction a = Send(YappAck(YappKind::kAF));
        a.fileDone = true;
        return a;
      }
      break;
    // While the operator is being asked the sender has to wait, so a packet other than CN leads to
    // the cancel below.
    default:
      break;
  }
  return YappReceiverCancel(r, YappOutOfPlace(p), now);
}

YappAction YappReceiverAnswer(YappReceiver& r, const YappAnswer& answer, std::int64_t now) {
  // An answer that comes after the exchange has left the asking state does nothing.
  if (r.state != R::kAsking) return {};
  r.since = now;
  if (!answer.accept) {
    YappAction a = Finish(r, false, "");
    a.send.push_back(YappNr(answer.reason));
    return a;
  }
  r.state = R::kData;
  // Only a sender that stamps its HD knows RT and the 'C' of RE; a plain one would abort.
  r.sums = r.stamped;
  if (answer.resumeAt >= 0 && r.stamped) {
    // Counting from the offset keeps the size limit valid for the whole file. The true below
    // agrees with r.sums, which was just set from stamped.
    r.received = answer.resumeAt;
    return Send(YappRe(answer.resumeAt, true));
  }
  r.received = 0;
  return Send(YappAck(r.sums ? YappKind::kRT : YappKind::kRF));
}

YappAction YappReceiverTick(YappReceiver& r, std::int64_t now) {
  const std::int64_t silent = now - r.since;
  switch (r.state) {
    // The operator may take as long as needed to answer.
    case R::kIdle:
    case R::kAsking:
      return {};
    case R::kCancelWait:
      if (silent < kYappCancelWaitTicks) return {};
      // No notice here, as YappReceiverCancel already gave one.
      return Finish(r, false, "");
    default:
      if (silent < kYappSilenceTicks) return {};
      return YappReceiverCancel(r, "Timeout", now);
  }
}

YappAction YappReceiverCancel(YappReceiver& r, const std::string& reason, std::int64_t now) {
  if (r.state == R::kIdle) return {};
  // Asked again while the CA is awaited: the operator does not wait any longer.
  if (r.state == R::kCancelWait) return Finish(r, false, "");
  YappAction a;
  // Tested before the state changes, which would hide that data was under way.
  a.closeFile = r.state == R::kData;
  r.state = R::kCancelWait;
  r.since = now;
  a.send.push_back(YappCn(reason));
  a.notice = " YAPP receive cancelled: " + reason;
  return a;
}

}  // namespace vh
