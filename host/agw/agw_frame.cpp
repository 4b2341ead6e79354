#include "host/agw/agw_frame.h"

#include <algorithm>

namespace vh {

namespace {

constexpr std::size_t kPortOffset = 0;
constexpr std::size_t kKindOffset = 4;
constexpr std::size_t kPidOffset = 6;
constexpr std::size_t kCallFromOffset = 8;
constexpr std::size_t kCallToOffset = 18;
constexpr std::size_t kDataLenOffset = 28;
constexpr std::size_t kUserOffset = 32;

void PutUint32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetUint32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

// Writes at most 9 characters, so the field always keeps its NUL.
void PutCall(std::string& out, std::size_t at, std::string_view call) {
  const std::size_t n = std::min(call.size(), kAgwCallField - 1);
  std::copy_n(call.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string_view CutAtNul(std::string_view field) {
  return field.substr(0, std::min(field.find('\0'), field.size()));
}

std::string GetCall(std::string_view in, std::size_t at) {
  return std::string(CutAtNul(in.substr(at, kAgwCallField)));
}

// The call without a "-0" SSID, so both spellings of the same station compare equal.
std::string CanonicalCall(std::string_view field) {
  std::string call = AgwCall(field);
  const std::size_t dash = call.rfind('-');
  if (dash != std::string::npos && dash + 1 < call.size() &&
      call.find_first_not_of('0', dash + 1) == std::string::npos) {
    call.erase(dash);
  }
  return call;
}

}  // namespace

std::string EncodeAgwFrame(const AgwFrame& frame) {
  const AgwHeader& h = frame.header;
  std::string out(kAgwHeaderSize, '\0');
  out[kPortOffset] = static_cast<char>(h.port);
  out[kKindOffset] = h.kind;
  out[kPidOffset] = static_cast<char>(h.pid);
  PutCall(out, kCallFromOffset, h.callFrom);
  PutCall(out, kCallToOffset, h.callTo);
  PutUint32(out, kDataLenOffset, static_cast<std::uint32_t>(frame.data.size()));
  PutUint32(out, kUserOffset, h.user);
  return out + frame.data;
}

std::optional<AgwHeader> DecodeAgwHeader(std::string_view bytes) {
  if (bytes.size() < kAgwHeaderSize) return std::nullopt;
  AgwHeader h;
  h.port = static_cast<std::uint8_t>(bytes[kPortOffset]);
  h.kind = bytes[kKindOffset];
  h.pid = static_cast<std::uint8_t>(bytes[kPidOffset]);
  h.callFrom = GetCall(bytes, kCallFromOffset);
  h.callTo = GetCall(bytes, kCallToOffset);
  h.dataLen = GetUint32(bytes, kDataLenOffset);
  h.user = GetUint32(bytes, kUserOffset);
  return h;
}

AgwReadResult FeedAgw(AgwReader& reader, std::string_view bytes, std::vector<AgwFrame>& out) {
  if (reader.refused) return AgwReadResult::kTooLong;
  std::string& pending = reader.pending;
  for (;;) {
    // Only as much as the current frame still needs is copied: a large read of many frames
    // never makes `pending` larger than one frame.
    if (pending.size() < kAgwHeaderSize) {
      const std::size_t take = std::min(kAgwHeaderSize - pending.size(), bytes.size());
      pending.append(bytes.substr(0, take));
      bytes.remove_prefix(take);
      if (pending.size() < kAgwHeaderSize) return AgwReadResult::kOk;
      if (GetUint32(pending, kDataLenOffset) > kAgwMostData) {
        reader.refused = true;
        pending.clear();
        return AgwReadResult::kTooLong;
      }
    }
    const std::size_t whole = kAgwHeaderSize + GetUint32(pending, kDataLenOffset);
    const std::size_t take = std::min(whole - pending.size(), bytes.size());
    pending.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (pending.size() < whole) return AgwReadResult::kOk;
    AgwFrame& f = out.emplace_back();
    f.header = *DecodeAgwHeader(pending);
    f.data = pending.substr(kAgwHeaderSize);
    pending.clear();
    if (bytes.empty()) return AgwReadResult::kOk;
  }
}

std::string AgwCall(std::string_view field) {
  std::string_view call = CutAtNul(field);
  const std::size_t first = call.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  call = call.substr(first, call.find_last_not_of(' ') - first + 1);
  std::string upper(call);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool SameCall(std::string_view a, std::string_view b) {
  return CanonicalCall(a) == CanonicalCall(b);
}

}  // namespace vh
