#include "platform/serial/rfc2217.h"

namespace vh {

namespace {

// The longest sub-negotiation taken, far more than any COM port answer or terminal-type
// string: one that runs past it without IAC SE would swallow the rest of the connection.
constexpr std::size_t kSubLimit = 4096;

constexpr const char* kBinaryRefused =
    "the far end refuses telnet binary transmission (TRANSMIT-BINARY), which the TNC's frames "
    "need. A raw TCP port is written tcp:HOST:PORT";
constexpr const char* kComPortRefused =
    "the far end does not offer the COM port control of RFC 2217, so the far port's speed and "
    "flow control cannot be set. A raw TCP port is written tcp:HOST:PORT";

// Why a sub-negotiation that runs past kSubLimit is refused.
std::string SubUnended() {
  return "the far end began a telnet sub-negotiation and sent more than " +
         std::to_string(kSubLimit) + " bytes without ending it";
}

std::string Negotiation(unsigned char verb, unsigned char option) {
  return std::string{static_cast<char>(kTelnetIac), static_cast<char>(verb),
                     static_cast<char>(option)};
}

// Our side of an option the far end asks us to enable (DO) or disable (DONT).
TelnetOption* OurOption(Rfc2217State& s, unsigned char option) {
  switch (option) {
    case kOptBinary:
      return &s.ourBinary;
    case kOptSga:
      return &s.ourSga;
    case kOptComPort:
      return &s.ourComPort;
    default:
      return nullptr;
  }
}

// Their side of an option they offer (WILL) or withdraw (WONT).
TelnetOption* TheirOption(Rfc2217State& s, unsigned char option) {
  switch (option) {
    case kOptBinary:
      return &s.theirBinary;
    case kOptSga:
      return &s.theirSga;
    default:
      return nullptr;
  }
}

void Refuse(Rfc2217State& s, const std::string& why) {
  if (s.refusal.empty()) s.refusal = why;
}

// One more byte of the sub-negotiation under way.
void SubByte(Rfc2217State& s, char c) {
  if (s.sub.size() < kSubLimit) {
    s.sub += c;
  } else {
    Refuse(s, SubUnended());
  }
}

// A negotiation from the far end. Only a change of state is answered, so two peers never
// answer each other's answers for ever.
void Negotiate(Rfc2217State& s, unsigned char verb, unsigned char option, std::string& reply) {
  const bool enable = verb == kTelnetDo || verb == kTelnetWill;
  const bool ours = verb == kTelnetDo || verb == kTelnetDont;
  TelnetOption* state = ours ? OurOption(s, option) : TheirOption(s, option);
  const unsigned char yes = ours ? kTelnetWill : kTelnetDo;
  const unsigned char no = ours ? kTelnetWont : kTelnetDont;
  if (state == nullptr) {
    // Anything else (ECHO, terminal type, ...) stays off; a withdrawal of it needs no answer.
    if (enable) reply += Negotiation(no, option);
    return;
  }
  if (enable) {
    if (*state == TelnetOption::kOff) reply += Negotiation(yes, option);
    *state = TelnetOption::kOn;
    return;
  }
  if (*state == TelnetOption::kOn) reply += Negotiation(no, option);
  *state = TelnetOption::kOff;
  if (option == kOptBinary) Refuse(s, kBinaryRefused);
  if (option == kOptComPort) Refuse(s, kComPortRefused);
}

// A complete sub-negotiation, without its IAC SB and IAC SE.
void SubNegotiation(Rfc2217State& s) {
  const std::string& b = s.sub;
  if (b.size() < 3 || static_cast<unsigned char>(b[0]) != kOptComPort) return;
  const int code = static_cast<unsigned char>(b[1]);
  const int value = static_cast<unsigned char>(b[2]);
  if (code == kComServerOffset + kComNotifyModemState) {
    s.modemState = value;
    if (value & 0xF0) s.modemLinesSeen = true;
  } else if (code == kComServerOffset + kComNotifyLineState) {
    s.lineState = value;
  } else if (code == kComServerOffset + kComSetBaud && b.size() >= 6) {
    long baud = 0;
    for (int i = 2; i < 6; ++i)
      baud = baud * 256 + static_cast<unsigned char>(b[i]);
    s.farBaud = baud;
  }
  // FLOWCONTROL-SUSPEND and -RESUME are not acted on: the connection's own flow control holds
  // the writer, and a writer held here would find the socket writable and spin.
}

}  // namespace

std::string Rfc2217Offer(Rfc2217State& s) {
  s.ourBinary = s.theirBinary = s.ourSga = s.theirSga = s.ourComPort = TelnetOption::kAsked;
  return Negotiation(kTelnetWill, kOptBinary) + Negotiation(kTelnetDo, kOptBinary) +
         Negotiation(kTelnetWill, kOptSga) + Negotiation(kTelnetDo, kOptSga) +
         Negotiation(kTelnetWill, kOptComPort);
}

void Rfc2217Receive(Rfc2217State& s, std::string_view raw, std::string& data, std::string& reply) {
  using Parse = Rfc2217State::Parse;
  for (const char c : raw) {
    // A refused connection is ended: what follows is not read as data or as requests.
    if (!s.refusal.empty()) return;
    const unsigned char b = static_cast<unsigned char>(c);
    switch (s.parse) {
      case Parse::kData:
        if (b == kTelnetIac) {
          s.parse = Parse::kIac;
        } else {
          data += c;
        }
        break;
      case Parse::kIac:
        if (b == kTelnetIac) {
          data += c;
          s.parse = Parse::kData;
        } else if (b >= kTelnetWill) {
          s.verb = b;
          s.parse = Parse::kVerb;
        } else if (b == kTelnetSb) {
          s.sub.clear();
          s.parse = Parse::kSub;
        } else {
          s.parse = Parse::kData;  // NOP, GA, a stray SE and the rest
        }
        break;
      case Parse::kVerb:
        Negotiate(s, s.verb, b, reply);
        s.parse = Parse::kData;
        break;
      case Parse::kSub:
        if (b == kTelnetIac) {
          s.parse = Parse::kSubIac;
        } else {
          SubByte(s, c);
        }
        break;
      case Parse::kSubIac:
        if (b == kTelnetIac) {
          SubByte(s, c);
          s.parse = Parse::kSub;
        } else if (b == kTelnetSe) {
          SubNegotiation(s);
          s.parse = Parse::kData;
        } else {
          // IAC and a command inside a sub-negotiation: the peer broke it off.
          s.parse = Parse::kIac;
          Rfc2217Receive(s, std::string_view(&c, 1), data, reply);
        }
        break;
    }
  }
}

bool Rfc2217Ready(const Rfc2217State& s) {
  return s.refusal.empty() && s.ourBinary == TelnetOption::kOn &&
         s.theirBinary == TelnetOption::kOn && s.ourComPort == TelnetOption::kOn;
}

std::string Rfc2217Escape(std::string_view data) {
  std::string out;
  out.reserve(data.size() + data.size() / 64);
  for (const char c : data) {
    out += c;
    if (static_cast<unsigned char>(c) == kTelnetIac) out += c;
  }
  return out;
}

std::string Rfc2217Command(int code, std::string_view value) {
  std::string out{static_cast<char>(kTelnetIac), static_cast<char>(kTelnetSb),
                  static_cast<char>(kOptComPort), static_cast<char>(code)};
  out += Rfc2217Escape(value);
  out += static_cast<char>(kTelnetIac);
  out += static_cast<char>(kTelnetSe);
  return out;
}

std::string Rfc2217Control(int value) {
  return Rfc2217Command(kComSetControl, std::string(1, static_cast<char>(value)));
}

std::string Rfc2217LineCommands(const SerialLine& line) {
  const unsigned long baud = static_cast<unsigned long>(line.baud);
  const std::string speed{static_cast<char>(baud >> 24), static_cast<char>(baud >> 16),
                          static_cast<char>(baud >> 8), static_cast<char>(baud)};
  // Our parity codes run 0 none, 1 odd, 2 even, 3 mark, 4 space; the option's from 1 on.
  const int parity = line.parity >= 0 && line.parity <= 4 ? line.parity + 1 : 1;
  auto one = [](int v) { return std::string(1, static_cast<char>(v)); };
  return Rfc2217Command(kComSetBaud, speed) + Rfc2217Command(kComSetDataSize, one(line.dataBits)) +
         Rfc2217Command(kComSetParity, one(parity)) +
         Rfc2217Command(kComSetStopSize, one(line.stopBits == 2 ? 2 : 1)) +
         Rfc2217Control(line.ctsHandshake ? kControlHardwareFlow : kControlNoFlow) +
         Rfc2217Command(kComSetModemMask, one(0xF0));
}

int Rfc2217ModemStatus(const Rfc2217State& s) {
  if (!s.modemLinesSeen) return kModemCts;
  return s.modemState & (kModemCts | kModemDsr | kModemRing | kModemCarrier);
}

}  // namespace vh
