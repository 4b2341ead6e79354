/*
 * Builds the fixed-width body that opens a binary transfer, and reads one back into a name and a
 * size. Building appends the fields in order while parsing goes by fixed offsets, so a changed
 * width has to be changed in both.
 */
#include "host/files/transfer_header.h"

namespace vh {

namespace {

constexpr std::int16_t kBlockField = 128;
constexpr std::size_t kNameAt = 5, kSizeAt = 17;

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t LittleEndian(std::string_view in) {
  std::uint32_t value = 0;
  // Going through unsigned char keeps a byte such as 0xF0 from being sign-extended over the higher
  // bytes.
  for (std::size_t i = 0; i < in.size(); ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return value;
}

// The part after the last "\", "/" or ":", so that a received file always lands in the
// receive directory.
std::string_view LastComponent(std::string_view name) {
  const std::size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool HasControlCharacter(std::string_view name) {
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return true;
  }
  return false;
}

}  // namespace

std::string BuildTransferHeader(std::string_view baseName, std::int32_t size) {
  std::string body(kTransferMagic);
  // The name goes in as the caller gives it, with no change of case; "LONGFILENAME.TXT" is cut to
  // "LONGFILENAME".
  std::string name(baseName.substr(0, kHeaderNameWidth));
  name.resize(kHeaderNameWidth, ' ');
  body += name;
  PutLittleEndian(body, static_cast<std::uint32_t>(size), 4);
  PutLittleEndian(body, static_cast<std::uint16_t>(kBlockField), 2);
  return body;
}

std::optional<TransferHeader> ParseTransferHeader(std::string_view body) {
  // 21 bytes are enough, since the block field behind the size is not read.
  if (!body.starts_with(kTransferMagic) || body.size() < kSizeAt + 4) return std::nullopt;
  std::string_view field = body.substr(kNameAt, kHeaderNameWidth);
  while (!field.empty() && field.back() == ' ')
    field.remove_suffix(1);
  const std::string_view name = LastComponent(field);
  if (name.empty() || name == "." || name == ".." || HasControlCharacter(name)) {
    return std::nullopt;
  }
  // A size with its top bit set turns negative in this cast and is refused below along with 0.
  const auto size = static_cast<std::int32_t>(LittleEndian(body.substr(kSizeAt, 4)));
  if (size <= 0) return std::nullopt;
  return TransferHeader{std::string(name), size};
}

}  // namespace vh
