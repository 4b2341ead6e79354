// The sender's state table.
#include "host/yapp/yapp_sender.h"

namespace vh {

namespace {

using S = YappSendState;

// Decides what a send does next, leaving link and file to the caller, who carries out the
// YappAction that comes back. YappSendStart opens with SI, then YappSenderPacket moves through the
// header to the data state on the far station's answers. There the caller sends the DTs itself,
// reporting each with YappSenderSent and the end of the file with YappSenderEof. YappSenderTick
// must be called regularly to repeat SI and notice silence. The state and the time of the last
// packet, both in YappSender, steer all of this.
YappAction Finish(YappSender& s, bool ok, std::string notice) {
  s.state = S::kIdle;
  YappAction a;
  a.finished = true;
  a.ok = ok;
  a.notice = std::move(notice);
  return a;
}

// The far station cancelled: it gets its CA and the exchange is over.
YappAction Cancelled(YappSender& s, const YappPacket& p) {
  YappAction a = Finish(
      s, false,
      " YAPP send cancelled by the far station" + (p.text.empty() ? std::string() : ": " + p.text));
  a.send.push_back(YappAck(YappKind::kCA));
  a.closeFile = true;
  return a;
}

// Unlike a CN, an NR gets no packet in return.
YappAction NotReady(YappSender& s, const YappPacket& p) {
  YappAction a = Finish(
      s, false,
      " YAPP: the far station is not ready" + (p.text.empty() ? std::string() : ": " + p.text));
  a.closeFile = true;
  return a;
}

// Reached from RF, RT and RE. The sums flag set here must match what the receiver asked for, since
// the caller encodes the DTs by it.
YappAction StartData(YappSender& s, bool sums, std::int64_t now) {
  s.state = S::kData;
  s.sums = sums;
  s.since = now;
  YappAction a;
  a.dataGoes = true;
  return a;
}

}  // namespace

YappAction YappSendStart(YappSender& s, std::string header, std::int64_t now) {
  s = YappSender{};
  s.state = S::kInit;
  s.header = std::move(header);
  // Counts the SI sent below, so YappSenderTick compares the total with its limit.
  s.inits = 1;
  s.since = now;
  YappAction a;
  a.send.push_back(YappAck(YappKind::kSI));
  return a;
}

YappAction YappSenderPacket(YappSender& s, const YappPacket& p, std::int64_t now) {
  if (s.state == S::kIdle) return {};
  if (s.state == S::kCancelWait) {
    if (p.kind == YappKind::kCA) return Finish(s, false, "");
    if (p.kind == YappKind::kCN) {
      YappAction a = Finish(s, false, "");
      a.send.push_back(YappAck(YappKind::kCA));
      return a;
    }
    // What was under way before our CN reached the far end: its CA comes after it.
    s.since = now;
    return {};
  }
  if (p.kind == YappKind::kCN) return Cancelled(s, p);
  s.since = now;
  switch (s.state) {
    case S::kInit:
      if (p.kind == YappKind::kRR) {
        s.state = S::kHeader;
        YappAction a;
        a.send.push_back(s.header);
        return a;
      }
      // A receiver may answer SI with RF or RT at once; data then starts and the HD is not sent.
      if (p.kind == YappKind::kRF || p.kind == YappKind::kRT) {
        return StartData(s, p.kind == YappKind::kRT, now);
      }
      if (p.kind == YappKind::kNR) return NotReady(s, p);
      // The silence was restarted above, so an RI also puts off the next SI.
      if (p.kind == YappKind::kRI) return {};
      break;
    case S::kHeader:
      if (p.kind == YappKind::kRF || p.kind == YappKind::kRT) {
        return StartData(s, p.kind == YappKind::kRT, now);
      }
      if (p.kind == YappKind::kRE) {
        YappAction a = StartData(s, p.resumeSum, now);
        // The caller does the seek and holds it to the file's size: an offset of 5000 in a file of
        // 4000 bytes starts at 4000, and EF follows without a DT.
        a.seekTo = p.resumeAt;
        return a;
      }
      if (p.kind == YappKind::kNR) return NotReady(s, p);
      break;
    case S::kEof:
      if (p.kind == YappKind::kAF) {
        s.state = S::kEot;
        YappAction a;
        a.send.push_back(YappAck(YappKind::kET));
        return a;
      }
      break;
    case S::kEot:
      // Whatever comes, the file is through.
      return Finish(s, true, " YAPP send complete");
    // In the data state no answer is expected, so a packet other than CN cancels the send.
    default:
      break;
  }
  return YappSenderCancel(s, YappOutOfPlace(p), now);
}

void YappSenderSent(YappSender& s, std::int64_t now) {
  // The receiver does not answer DTs, so without this a long send would time out while its data
  // was still flowing.
  s.since = now;
}

YappAction YappSenderEof(YappSender& s, std::int64_t now) {
  // A second call finds the state already moved on and sends no second EF.
  if (s.state != S::kData) return {};
  s.state = S::kEof;
  s.since = now;
  YappAction a;
  a.send.push_back(YappAck(YappKind::kEF));
  return a;
}

YappAction YappSenderTick(YappSender& s, std::int64_t now) {
  const std::int64_t silent = now - s.since;
  switch (s.state) {
    case S::kIdle:
      return {};
    case S::kInit:
      if (silent < kYappInitRetryTicks) return {};
      // The last SI gets its full wait as well before the send is cancelled.
      if (s.inits < kYappInitTries) {
        ++s.inits;
        s.since = now;
        YappAction a;
        a.send.push_back(YappAck(YappKind::kSI));
        return a;
      }
      return YappSenderCancel(s, "No answer", now);
    // AF has already confirmed the file, so a missing AT still counts as success, unlike silence
    // in the other states.
    case S::kEot:
      if (silent < kYappSilenceTicks) return {};
      return Finish(s, true, " YAPP send complete");
    case S::kCancelWait:
      if (silent < kYappCancelWaitTicks) return {};
      return Finish(s, false, "");
    default:
      if (silent < kYappSilenceTicks) return {};
      return YappSenderCancel(s, "Timeout", now);
  }
}

YappAction YappSenderCancel(YappSender& s, const std::string& reason, std::int64_t now) {
  if (s.state == S::kIdle) return {};
  // Asked again while the CA is awaited: the operator does not wait any longer.
  if (s.state == S::kCancelWait) return Finish(s, false, "");
  s.state = S::kCancelWait;
  s.since = now;
  YappAction a;
  a.send.push_back(YappCn(reason));
  // The file is closed at once, though the exchange lives on until the CA, a CN, a time-out or a
  // second cancel.
  a.closeFile = true;
  a.notice = " YAPP send cancelled: " + reason;
  return a;
}

}  // namespace vh
