#include "host/agw/ax25_monitor.h"

#include <cstdio>

namespace vh {

namespace {

constexpr std::size_t kMostDigis = 8;
constexpr std::size_t kAddressSize = 7;
constexpr std::size_t kCallChars = 6;
constexpr int kMostSequence = 127;  // modulo-128 links count this far
constexpr unsigned char kControlUi = 0x03;
constexpr unsigned char kPollFinal = 0x10;
constexpr unsigned char kSsidReserved = 0x60;
constexpr unsigned char kCommandOrHeard = 0x80;
constexpr unsigned char kLastAddress = 0x01;

// What each kind the TNC names may carry, and the AGW kind that reports it.
struct KindRule {
  const char* name;
  MonitorCategory category;
  bool hasNr;
  bool hasNs;
  bool hasPid;
};

constexpr KindRule kKinds[] = {
    {"UI", MonitorCategory::kUi, false, false, true},
    {"I", MonitorCategory::kI, true, true, true},
    {"RR", MonitorCategory::kS, true, false, false},
    {"RNR", MonitorCategory::kS, true, false, false},
    {"REJ", MonitorCategory::kS, true, false, false},
    {"SREJ", MonitorCategory::kS, true, false, false},
    {"SABM", MonitorCategory::kS, false, false, false},
    {"SABME", MonitorCategory::kS, false, false, false},
    {"UA", MonitorCategory::kS, false, false, false},
    {"DISC", MonitorCategory::kS, false, false, false},
    {"DM", MonitorCategory::kS, false, false, false},
    {"FRMR", MonitorCategory::kS, false, false, false},
    {"XID", MonitorCategory::kS, false, false, false},
    {"TEST", MonitorCategory::kS, false, false, false},
};

const KindRule* FindKind(std::string_view name) {
  for (const KindRule& k : kKinds) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool IsUpperAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A decimal number of 1 to `digits` digits no larger than `most`; -1 otherwise.
int ParseNumber(std::string_view s, std::size_t digits, int most) {
  if (s.empty() || s.size() > digits) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v <= most ? v : -1;
}

struct CallParts {
  std::string base;  // upper case, 1 to 6 characters
  int ssid = 0;
};

std::optional<CallParts> SplitCall(std::string_view call) {
  const std::size_t dash = call.find('-');
  CallParts parts;
  parts.base = Upper(call.substr(0, dash));
  if (parts.base.empty() || parts.base.size() > kCallChars) return std::nullopt;
  for (char c : parts.base) {
    if (!IsUpperAlnum(c)) return std::nullopt;
  }
  if (dash != std::string_view::npos) {
    parts.ssid = ParseNumber(call.substr(dash + 1), 2, 15);
    if (parts.ssid < 0) return std::nullopt;
  }
  return parts;
}

// "-0" is left out: it is the same station, and a raw frame cannot tell the two apart.
std::string CallText(const CallParts& parts) {
  return parts.ssid == 0 ? parts.base : parts.base + "-" + std::to_string(parts.ssid);
}

std::optional<std::string> CanonicalCall(std::string_view call) {
  const std::optional<CallParts> parts = SplitCall(call);
  if (!parts) return std::nullopt;
  return CallText(*parts);
}

// "SRC>DST,DIGI*,...": fills the calls and the heard flags.
bool ParseAddresses(std::string_view text, MonitorHeader& h) {
  const std::size_t arrow = text.find('>');
  if (arrow == std::string_view::npos) return false;
  const std::optional<std::string> source = CanonicalCall(text.substr(0, arrow));
  if (!source) return false;
  h.source = *source;
  std::string_view rest = text.substr(arrow + 1);
  std::size_t lastHeard = 0;  // one past the last digipeater marked heard
  for (bool first = true;; first = false) {
    const std::size_t comma = rest.find(',');
    std::string_view word = rest.substr(0, comma);
    const bool heard = !first && !word.empty() && word.back() == '*';
    if (heard) word.remove_suffix(1);
    const std::optional<std::string> call = CanonicalCall(word);
    if (!call) return false;
    if (first) {
      h.destination = *call;
    } else {
      if (h.digis.size() == kMostDigis) return false;
      h.digis.push_back({*call, false});
      if (heard) lastHeard = h.digis.size();
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // The TNC marks only the last digipeater it heard the packet from; the ones before it
  // repeated it too.
  for (std::size_t i = 0; i < lastHeard; ++i)
    h.digis[i].heard = true;
  return true;
}

// "KIND token ...": the kind and what its tokens give.
bool ParseKind(std::string_view inner, MonitorHeader& h) {
  const KindRule* rule = nullptr;
  while (!inner.empty()) {
    const std::size_t blank = inner.find(' ');
    const std::string word = Upper(inner.substr(0, blank));
    inner.remove_prefix(blank == std::string_view::npos ? inner.size() : blank + 1);
    if (word.empty()) continue;
    if (!rule) {
      rule = FindKind(word);
      if (!rule) return false;
      h.kind = rule->name;
      h.category = rule->category;
      continue;
    }
    if (word == "C" || word == "R" || word == "P" || word == "F" || word == "P/F") continue;
    if (word.rfind("PID=", 0) == 0 && rule->hasPid) {
      const std::string hex = word.substr(4);
      if (hex.empty() || hex.size() > 2 ||
          hex.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        return false;
      h.pid = static_cast<std::uint8_t>(std::stoi(hex, nullptr, 16));
      continue;
    }
    const int n = ParseNumber(std::string_view(word).substr(1), 3, kMostSequence);
    if (n >= 0 && word[0] == 'R' && rule->hasNr) {
      h.nr = n;
    } else if (n >= 0 && word[0] == 'S' && rule->hasNs) {
      h.ns = n;
    } else {
      return false;
    }
  }
  return rule != nullptr;
}

std::string Hex2(unsigned v) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", v & 0xFF);
  return text;
}

// What goes between "<" and ">" in the AGW text.
std::string AgwBody(const MonitorHeader& h) {
  const std::string info = " pid=" + Hex2(h.pid) + " Len=" + std::to_string(h.text.size()) + " ";
  switch (h.category) {
    case MonitorCategory::kUi:
      return h.kind + info;
    case MonitorCategory::kI: {
      std::string body = h.kind;
      if (h.nr) body += " R" + std::to_string(*h.nr);
      if (h.ns) body += " S" + std::to_string(*h.ns);
      return body + info;
    }
    case MonitorCategory::kS:
      break;
  }
  return h.nr ? h.kind + " R" + std::to_string(*h.nr) + " " : h.kind;
}

bool AppendAddress(std::string& out, std::string_view call, unsigned char flag, bool last) {
  const std::optional<CallParts> parts = SplitCall(call);
  if (!parts) return false;
  for (std::size_t i = 0; i < kCallChars; ++i) {
    const char c = i < parts->base.size() ? parts->base[i] : ' ';
    out += static_cast<char>(static_cast<unsigned char>(c) << 1);
  }
  out += static_cast<char>(flag | kSsidReserved | (parts->ssid << 1) | (last ? kLastAddress : 0));
  return true;
}

struct RawAddress {
  std::string call;
  bool flag = false;  // C or H bit
  bool last = false;
};

// One 7-byte address; nullopt for characters that are not upper-case letters, digits and
// trailing blanks, or an extension bit inside the call.
std::optional<RawAddress> ReadAddress(std::string_view bytes) {
  CallParts parts;
  bool blank = false;
  for (std::size_t i = 0; i < kCallChars; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b & kLastAddress) return std::nullopt;
    const char c = static_cast<char>(b >> 1);
    if (c == ' ') {
      blank = true;
    } else if (blank || !IsUpperAlnum(c)) {
      return std::nullopt;
    } else {
      parts.base += c;
    }
  }
  if (parts.base.empty()) return std::nullopt;
  const auto ssid = static_cast<unsigned char>(bytes[kCallChars]);
  parts.ssid = (ssid >> 1) & 0x0F;
  return RawAddress{CallText(parts), (ssid & kCommandOrHeard) != 0, (ssid & kLastAddress) != 0};
}

}  // namespace

std::optional<MonitorHeader> ParseMonitorHeader(std::string_view payload) {
  MonitorHeader h;
  const std::size_t end = payload.find_first_of(" :");
  if (end == std::string_view::npos || !ParseAddresses(payload.substr(0, end), h))
    return std::nullopt;
  std::size_t pos = end;
  if (payload[pos] == ' ') {
    if (pos + 1 >= payload.size() || payload[pos + 1] != '<') return std::nullopt;
    const std::size_t close = payload.find('>', pos + 2);
    if (close == std::string_view::npos || !ParseKind(payload.substr(pos + 2, close - pos - 2), h))
      return std::nullopt;
    pos = close + 1;
  }
  if (pos >= payload.size() || payload[pos] != ':') return std::nullopt;
  ++pos;
  if (pos < payload.size() && payload[pos] == '\r') ++pos;
  h.text = std::string(payload.substr(pos));
  return h;
}

char AgwMonitorKind(const MonitorHeader& header) {
  switch (header.category) {
    case MonitorCategory::kUi:
      return 'U';
    case MonitorCategory::kI:
      return 'I';
    case MonitorCategory::kS:
      break;
  }
  return 'S';
}

std::string AgwMonitorText(const MonitorHeader& header, int agwPort, const std::string& hhmmss) {
  std::string out =
      " " + std::to_string(agwPort + 1) + ":Fm " + header.source + " To " + header.destination;
  std::size_t lastHeard = 0;
  for (std::size_t i = 0; i < header.digis.size(); ++i) {
    if (header.digis[i].heard) lastHeard = i + 1;
  }
  for (std::size_t i = 0; i < header.digis.size(); ++i) {
    out += i == 0 ? " Via " : ",";
    out += header.digis[i].call;
    if (i + 1 == lastHeard) out += '*';
  }
  out += " <" + AgwBody(header) + ">[" + hhmmss + "]\r";
  if (header.category != MonitorCategory::kS) out += header.text + "\r";
  out += '\0';
  return out;
}

std::string EncodeAx25Ui(const MonitorHeader& header) {
  if (header.category != MonitorCategory::kUi || header.digis.size() > kMostDigis) return {};
  std::string out;
  const bool noDigis = header.digis.empty();
  if (!AppendAddress(out, header.destination, kCommandOrHeard, false) ||
      !AppendAddress(out, header.source, 0, noDigis)) {
    return {};
  }
  for (std::size_t i = 0; i < header.digis.size(); ++i) {
    const MonitorDigi& d = header.digis[i];
    if (!AppendAddress(out, d.call, d.heard ? kCommandOrHeard : 0, i + 1 == header.digis.size()))
      return {};
  }
  out += static_cast<char>(kControlUi);
  out += static_cast<char>(header.pid);
  return out + header.text;
}

std::optional<MonitorHeader> DecodeAx25Ui(std::string_view frame) {
  std::vector<RawAddress> addresses;
  std::size_t pos = 0;
  for (;;) {
    if (addresses.size() == 2 + kMostDigis || pos + kAddressSize > frame.size())
      return std::nullopt;
    std::optional<RawAddress> a = ReadAddress(frame.substr(pos, kAddressSize));
    if (!a) return std::nullopt;
    pos += kAddressSize;
    addresses.push_back(*a);
    if (addresses.back().last) break;
  }
  if (addresses.size() < 2 || pos + 2 > frame.size()) return std::nullopt;
  const auto control = static_cast<unsigned char>(frame[pos]);
  if ((control & ~kPollFinal) != kControlUi) return std::nullopt;
  MonitorHeader h;
  h.destination = addresses[0].call;
  h.source = addresses[1].call;
  for (std::size_t i = 2; i < addresses.size(); ++i)
    h.digis.push_back({addresses[i].call, addresses[i].flag});
  h.pid = static_cast<std::uint8_t>(frame[pos + 1]);
  h.text = std::string(frame.substr(pos + 2));
  return h;
}

}  // namespace vh
