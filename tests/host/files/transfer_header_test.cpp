// The transfer header: its byte layout, and what the receiver refuses.
#include "host/files/transfer_header.h"

#include <gtest/gtest.h>

#include <string>

namespace vh {
namespace {

std::string Le32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
          static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
}

// A header body with the name field `field` (blank padded to its 12 bytes) and `size`.
std::string Header(std::string field, std::int32_t size) {
  field.resize(12, ' ');
  return "VH2+B" + field + Le32(size) + std::string("\x80\x00", 2);
}

TEST(TransferHeader, LaysOutNameSizeAndBlockField) {
  struct Case {
    const char* what;
    std::string name;
    std::int32_t size;
    std::string field;  // the 12 name bytes as sent
  };
  const Case cases[] = {
      {"eight and three fill the field", "PROGRAMS.EXE", 70000, "PROGRAMS.EXE"},
      {"a shorter name is padded", "A.B", 1, "A.B         "},
      {"a longer name is cut", "VERYLONGNAME.TXT", 5, "VERYLONGNAME"},
      {"size bytes that are frame bytes", "X", 0x00C0DBC0, "X           "},
      {"the largest size", "Y", 0x7FFFFFFF, "Y           "},
  };
  for (const Case& c : cases) {
    const std::string body = BuildTransferHeader(c.name, c.size);
    ASSERT_EQ(body.size(), kHeaderLength) << c.what;
    EXPECT_EQ(body, Header(c.field, c.size)) << c.what;
    const std::optional<TransferHeader> back = ParseTransferHeader(body);
    ASSERT_TRUE(back.has_value()) << c.what;
    EXPECT_EQ(back->name, c.name.substr(0, 12)) << c.what;  // padding stripped
    EXPECT_EQ(back->size, c.size) << c.what;
  }
  // The example of the format's description, byte for byte.
  EXPECT_EQ(BuildTransferHeader("PROG.EXE", 70000),
            std::string("VH2+BPROG.EXE    \x70\x11\x01\x00\x80\x00", 23));
}

TEST(TransferHeader, KeepsOnlyTheLastPathComponentAndRefusesWhatCannotBeAFile) {
  struct Case {
    const char* what;
    std::string body;
    const char* name;  // nullptr: refused
  };
  const Case cases[] = {
      {"a directory part", Header("..\\EVIL.BIN ", 9), "EVIL.BIN"},
      {"a slash path", Header("/ETC/PASSWD ", 9), "PASSWD"},
      {"a drive", Header("C:AUTOEX.BAT", 9), "AUTOEX.BAT"},
      {"a mixed path", Header("A:\\B/C\\D.E  ", 9), "D.E"},
      {"the block field is ignored", "VH2+BOK.TXT      " + Le32(3) + std::string("\x01\x02", 2),
       "OK.TXT"},
      {"no block field", "VH2+BOK.TXT      " + Le32(3), "OK.TXT"},
      {"blanks only", Header("            ", 9), nullptr},
      {"a lone directory", Header("DIR\\        ", 9), nullptr},
      {"a drive alone", Header("C:          ", 9), nullptr},
      {"dot", Header(".           ", 9), nullptr},
      {"dot dot", Header("..          ", 9), nullptr},
      {"dot dot after a path", Header("X\\..        ", 9), nullptr},
      {"a control character", Header("A\x07.BIN     ", 9), nullptr},
      {"a NUL", Header(std::string("A\0B", 3), 9), nullptr},
      {"size 0", Header("EMPTY.BIN   ", 0), nullptr},
      {"a negative size", Header("NEG.BIN     ", -1), nullptr},
      {"too short for the size", "VH2+BSHORT.BIN   \x01\x00", nullptr},
      {"another magic", "VH2+XNAME.BIN    " + Le32(3) + std::string("\x80\x00", 2), nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<TransferHeader> h = ParseTransferHeader(c.body);
    if (c.name == nullptr) {
      EXPECT_FALSE(h.has_value()) << c.what << ": " << h->name;
    } else {
      ASSERT_TRUE(h.has_value()) << c.what;
      EXPECT_EQ(h->name, c.name) << c.what;
    }
  }
}

}  // namespace
}  // namespace vh
