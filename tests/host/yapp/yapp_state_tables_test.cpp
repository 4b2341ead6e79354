// The two YAPP state machines walked through their tables against a far station the test
// plays: each case is what the far station sends (and time, the end of the file, the
// operator's answer or cancel), and the log of what the machine did in reply.
//
// Log words: the names of the packets sent; [data] DT may flow; [seek N] resume at N;
// [ask] the operator is asked; [write N] N bytes to store; [file] the file is whole;
// [close] the file closed unfinished; [done] / [done ok] the exchange is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/yapp/yapp_receiver.h"
#include "host/yapp/yapp_sender.h"

namespace vh {
namespace {

using namespace std::string_literals;

// One event of a case.
struct Ev {
  // The sender test acts on kPacket, kEof, kWait and kCancel; the receiver test acts on all but
  // kEof. An event the other machine alone understands falls into the switch's default and does
  // nothing.
  enum What { kPacket, kEof, kWait, kCancel, kAccept, kResume, kRefuse } what;
  std::string bytes;       // kPacket: what the far station sends, encoded
  std::int64_t ticks = 0;  // kWait: how long nothing comes; kResume: the offset
};

// The string may hold several packets joined together, or bytes that form no valid packet;
// splitting is left to the loop that plays the case.
Ev From(std::string bytes) {
  return {Ev::kPacket, std::move(bytes)};
}
// Waits add up: Wait(363) followed by Wait(1) puts the clock 364 ticks on, with a tick call after
// each.
Ev Wait(std::int64_t ticks) {
  return {Ev::kWait, "", ticks};
}
const Ev kEof{Ev::kEof, ""};
const Ev kCancel{Ev::kCancel, ""};
const Ev kAccept{Ev::kAccept, ""};
const Ev kRefuse{Ev::kRefuse, ""};

// The name of an encoded packet we sent.
std::string NameOf(const std::string& bytes, bool sums) {
  // Reads our own output back through the packet parser, so a string that does not hold a complete
  // packet shows up as "?" in the log. Only the kind is kept: the reason text inside a CN or NR is
  // not compared here.
  YappStream s;
  YappFeed(s, bytes);
  const std::optional<YappPacket> p = YappNext(s, sums);
  return p ? std::string(YappName(p->kind)) : "?";
}

// Appends one action to the log in a fixed order, whatever order the machine filled its fields in:
// packets first, then data, seek, ask, write, file, close and finish. The expected strings depend
// on this order; an EF that completes a file reads "AF [file]", not "[file] AF".
void Log(std::string& log, const YappAction& a, bool sums) {
  auto word = [&log](const std::string& w) { log += (log.empty() ? "" : " ") + w; };
  for (const std::string& p : a.send)
    word(NameOf(p, sums));
  if (a.dataGoes) word("[data]");
  // A negative offset means no seek, so a seek to 0 would still be logged.
  if (a.seekTo >= 0) word("[seek " + std::to_string(a.seekTo) + "]");
  if (a.ask) word("[ask]");
  if (a.write) word("[write " + std::to_string(a.data.size()) + "]");
  if (a.fileDone) word("[file]");
  if (a.closeFile) word("[close]");
  if (a.finished) word(a.ok ? "[done ok]" : "[done]");
}

// Every packet in `bytes`, as the transfer hands them over one by one.
std::vector<YappPacket> Packets(const std::string& bytes, bool sums) {
  // Cuts the whole string with one fixed `sums`, which is enough for the sender test, where no
  // case feeds the machine a DT. The receiver test needs its own loop, since its setting belongs
  // to the machine.
  YappStream s;
  YappFeed(s, bytes);
  std::vector<YappPacket> out;
  while (std::optional<YappPacket> p = YappNext(s, sums))
    out.push_back(*p);
  return out;
}

// An extended header: five bytes of file, with a DOS date and time. The size matters to the
// receiver cases: "abcde" fills the file exactly, while "abcdef" goes past it.
const std::string kHd = YappHd("F.BIN", 5, 0x5A21, 0x6C2F);

struct Case {
  const char* what;
  std::vector<Ev> events;
  std::string log;
};

// Each case starts a new sender, whose opening SI is logged before any event, so every expected
// log begins with it. The file counts as open from the start, which is why even an NR straight
// after SI gives [close].
TEST(YappStateTables, TheSenderAnswersAsItsTableSays) {
  const std::string rr = YappAck(YappKind::kRR), rf = YappAck(YappKind::kRF),
                    rt = YappAck(YappKind::kRT), af = YappAck(YappKind::kAF),
                    at = YappAck(YappKind::kAT), ca = YappAck(YappKind::kCA);
  // Times are in ticks of about 18.2 a second: 364 is 20 s and 1092 is 60 s. With our CN comes
  // [close] at once, while [done] waits for CA, a CN or the timeout; a log that stops at "CN
  // [close]" is a machine still waiting. In the resume case the RE stands in for RF or RT and
  // yields both [data] and [seek 3].
  const Case cases[] = {
      {"a plain receiver",
       {From(rr), From(rf), kEof, From(af), From(at)},
       "SI HD [data] EF ET [done ok]"},
      {"an extended receiver asks for checksums",
       {From(rr), From(rt), kEof, From(af), From(at)},
       "SI HD [data] EF ET [done ok]"},
      {"RF straight after SI skips the header",
       {From(rf), kEof, From(af), From(at)},
       "SI [data] EF ET [done ok]"},
      {"a resume moves the file position",
       {From(rr), From(YappRe(3, true)), kEof, From(af), From(at)},
       "SI HD [data] [seek 3] EF ET [done ok]"},
      {"not ready after SI", {From(YappNr("busy"))}, "SI [close] [done]"},
      {"not ready after HD", {From(rr), From(YappNr("exists"))}, "SI HD [close] [done]"},
      {"RI while waiting is passed over", {From(YappRi("*")), From(rr)}, "SI HD"},
      {"the far station cancels while data flows",
       {From(rr), From(rf), From(YappCn("disk"))},
       "SI HD [data] CA [close] [done]"},
      {"something unexpected cancels, CA ends it",
       {From(rr), From(af), From(ca)},
       "SI HD CN [close] [done]"},
      {"a malformed answer cancels",
       {From(rr), From("\x07\x07"s), From(ca)},
       "SI HD CN [close] [done]"},
      {"a CN answering our CN is answered CA",
       {From(rr), kCancel, From(YappCn(""))},
       "SI HD CN [close] CA [done]"},
      {"the operator cancels, CA awaited 20 s",
       {From(rr), From(rf), kCancel, Wait(363), Wait(1)},
       "SI HD [data] CN [close] [done]"},
      {"SI again twice, then no answer cancels",
       {Wait(364), Wait(364), Wait(364), Wait(364)},
       "SI SI SI CN [close] [done]"},
      {"60 s without AF cancels",
       {From(rr), From(rf), kEof, Wait(1091), Wait(1)},
       "SI HD [data] EF CN [close]"},
      {"no AT within 60 s: the file went all the same",
       {From(rr), From(rf), kEof, From(af), Wait(1092)},
       "SI HD [data] EF ET [done ok]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YappSender s;
    // The clock stands still except in a Wait, so all other events of a case happen on the same
    // tick.
    std::int64_t now = 1000;
    std::string log;
    Log(log, YappSendStart(s, kHd, now), false);
    for (const Ev& e : c.events) {
      switch (e.what) {
        case Ev::kPacket:
          for (const YappPacket& p : Packets(e.bytes, false))
            Log(log, YappSenderPacket(s, p, now), false);
          break;
        case Ev::kEof:
          Log(log, YappSenderEof(s, now), false);
          break;
        // One Wait is one jump and one tick call, so deadlines that follow each other need a Wait
        // each: the unanswered SI case takes four, for SI, SI, CN and the end.
        case Ev::kWait:
          now += e.ticks;
          Log(log, YappSenderTick(s, now), false);
          break;
        case Ev::kCancel:
          Log(log, YappSenderCancel(s, "operator", now), false);
          break;
        default:
          break;
      }
    }
    // The whole log is compared, so an extra reply fails a case as surely as a missing one. EXPECT
    // lets the remaining cases run.
    EXPECT_EQ(log, c.log);
  }
}

// The receiver has no start call: its log is empty until the first event, and RR is its answer to
// SI. It has a file to close only once the operator has accepted, so a bad header or a refusal
// ends without [close].
TEST(YappStateTables, TheReceiverAnswersAsItsTableSays) {
  const std::string si = YappAck(YappKind::kSI), ef = YappAck(YappKind::kEF),
                    et = YappAck(YappKind::kET), ca = YappAck(YappKind::kCA);
  // A header without date and time. The length byte 8 covers "F.BIN" and its NUL (6) plus "5" and
  // its NUL (2). The `s` suffix keeps the NULs, at which a plain C string would end, and the
  // literal is split after \x08 because the F would otherwise be read as a further hex digit.
  const std::string plainHd =
      "\x01\x08"
      "F.BIN\0"
      "5\0"s;
  // The checksum is the last byte of the packet, so this spoils it and leaves the data and the
  // length as they were.
  std::string badSum = YappDt("abcde", true);
  badSum.back() = 0;
  // Resuming at 2 of 5 bytes leaves "cde", hence [write 3]; the plain sender cannot resume, gets
  // RF and sends all 5. A DT that is refused, for its checksum or its size, gives no [write] at
  // all. In the case of data after our CN, three waits of 300 make 900 ticks, well past 364, yet
  // there is no [done], because each DT starts the wait afresh.
  const Case cases[] = {
      {"a plain sender gets RF and plain data",
       {From(si), From(plainHd), kAccept, From(YappDt("abc", false)), From(YappDt("de", false)),
        From(ef), From(et)},
       "RR [ask] RF [write 3] [write 2] AF [file] AT [done ok]"},
      {"a stamped header gets RT and checksummed data",
       {From(si), From(kHd), kAccept, From(YappDt("abcde", true) + ef + et)},
       "RR [ask] RT [write 5] AF [file] AT [done ok]"},
      {"a resume to an extended sender",
       {From(si), From(kHd), {Ev::kResume, "", 2}, From(YappDt("cde", true) + ef + et)},
       "RR [ask] RE [write 3] AF [file] AT [done ok]"},
      {"no resume to a plain sender: it starts over",
       {From(si), From(plainHd), {Ev::kResume, "", 2}, From(YappDt("abcde", false))},
       "RR [ask] RF [write 5]"},
      {"two files in one exchange",
       {From(si), From(kHd), kAccept, From(YappDt("abcde", true) + ef),
        From(YappHd("G.BIN", 1, 0, 0)), kAccept, From(YappDt("g", true) + ef + et)},
       "RR [ask] RT [write 5] AF [file] [ask] RT [write 1] AF [file] AT [done ok]"},
      {"refused", {From(si), From(kHd), kRefuse}, "RR [ask] NR [done]"},
      {"a bad checksum cancels and waits for CA",
       {From(si), From(kHd), kAccept, From(badSum), From(YappDt("x", true)), From(ca)},
       "RR [ask] RT CN [close] [done]"},
      {"data past the announced size cancels",
       {From(si), From(kHd), kAccept, From(YappDt("abcdef", true)), From(ca)},
       "RR [ask] RT CN [close] [done]"},
      {"a header without a number for its size",
       {From(si),
        From("\x01\x08"
             "F.BIN\0"
             "x\0"s),
        From(ca)},
       "RR CN [done]"},
      {"a header without any NUL",
       {From(si),
        From("\x01\x05"
             "F.BIN"s),
        From(ca)},
       "RR CN [done]"},
      {"the far station cancels mid-file",
       {From(si), From(kHd), kAccept, From(YappDt("ab", true)), From(YappCn("bye"))},
       "RR [ask] RT [write 2] CA [close] [done]"},
      {"the operator cancels",
       {From(si), From(kHd), kAccept, kCancel, From(ca)},
       "RR [ask] RT CN [close] [done]"},
      {"60 s without data cancels, 20 s more without CA ends it",
       {From(si), From(kHd), kAccept, Wait(1092), Wait(364)},
       "RR [ask] RT CN [close] [done]"},
      {"data still coming after our CN keeps the wait for CA going",
       {From(si), From(kHd), kAccept, kCancel, Wait(300), From(YappDt("a", true)), Wait(300),
        From(YappDt("b", true)), Wait(300)},
       "RR [ask] RT CN [close]"},
      {"SI repeated while waiting for HD", {From(si), From(si)}, "RR RR"},
      {"a packet out of place cancels", {From(si), From(ef), From(ca)}, "RR CN [done]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YappReceiver r;
    std::int64_t now = 1000;
    std::string log;
    for (const Ev& e : c.events) {
      switch (e.what) {
        case Ev::kPacket:
          // Taken one by one with the receiver's own view of the checksum, as the transfer does.
          {
            // The stream lives for one event only, so a packet must not be split over two From()
            // entries.
            YappStream s;
            YappFeed(s, e.bytes);
            // Each packet is handled before the next one is cut, and `r.sums` is read again each
            // time, so a DT is parsed by what the receiver expects at that moment.
            while (std::optional<YappPacket> p = YappNext(s, r.sums))
              Log(log, YappReceiverPacket(r, *p, now), r.sums);
          }
          break;
        case Ev::kWait:
          now += e.ticks;
          Log(log, YappReceiverTick(r, now), r.sums);
          break;
        case Ev::kCancel:
          Log(log, YappReceiverCancel(r, "operator", now), r.sums);
          break;
        case Ev::kAccept:
          // The offset -1 means accept from the beginning, as opposed to a resume.
          Log(log, YappReceiverAnswer(r, YappAnswer{true, -1, ""}, now), r.sums);
          break;
        case Ev::kResume:
          // For this event `ticks` carries the file offset, not a time, and the clock does not
          // move.
          Log(log, YappReceiverAnswer(r, YappAnswer{true, e.ticks, ""}, now), r.sums);
          break;
        case Ev::kRefuse:
          Log(log, YappReceiverAnswer(r, YappAnswer{false, -1, "no"}, now), r.sums);
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(log, c.log);
  }
}

}  // namespace
}  // namespace vh
