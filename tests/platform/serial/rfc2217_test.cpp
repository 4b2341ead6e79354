#include "platform/serial/rfc2217.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vh {
namespace {

// Bytes written as in the RFC: "\xFF" is IAC.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s += static_cast<char>(b);
  return s;
}

const std::string kIac = B({255});
// The far end's answers to our opening offers.
const std::string kAgree = B({255, 253, 0, 255, 251, 0, 255, 253, 3, 255, 251, 3, 255, 253, 44});

struct Fed {
  std::string data;
  std::string reply;
};

// Our offers made, then the chunks as separate reads from the connection.
Fed Feed(Rfc2217State& s, const std::vector<std::string>& chunks) {
  Rfc2217Offer(s);
  Fed out;
  for (const std::string& c : chunks)
    Rfc2217Receive(s, c, out.data, out.reply);
  return out;
}

TEST(Rfc2217Test, DecodesDataAcrossReadBoundaries) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::string data;
    int modem;  // Rfc2217ModemStatus afterwards
  } cases[] = {
      {"a 255 data byte split between two reads", {kAgree + "a" + kIac, kIac + "b"}, "a\xFF" "b",
       kModemCts},
      {"255 255 as the whole read", {kAgree, kIac, kIac, kIac + kIac}, "\xFF\xFF", kModemCts},
      {"a negotiation split after IAC and after the verb",
       {kAgree + "x" + kIac, B({251}), B({3}) + "y"}, "xy", kModemCts},
      {"CR NUL and CR LF are data in binary mode", {kAgree + "\r" + B({0}) + "\r\n"},
       "\r" + B({0}) + "\r\n", kModemCts},
      {"a modem-state notification inside data",
       {kAgree + "ab" + B({255, 250, 44, 107, 0x30, 255, 240}) + "cd"}, "abcd", 0x30},
      {"a notification split at every byte, CTS dropped after it was seen",
       {kAgree + "ab", B({255}), B({250}), B({44}), B({107}), B({0x31}), B({255}),
        B({240}) + "c", B({255, 250, 44, 107, 0x21, 255, 240}) + "d"},
       "abcd", 0x20},
      {"a pseudo-terminal behind the server reports no lines: CTS stays set",
       {kAgree + B({255, 250, 44, 107, 0x00, 255, 240}) + "z"}, "z", kModemCts},
      {"a 255 inside a sub-negotiation is doubled there and is no data",
       {kAgree + B({255, 250, 44, 101, 0, 0, 255, 255, 255, 255, 255, 240}) + "q"}, "q",
       kModemCts},
      {"NOP and GA between data", {kAgree + "1" + B({255, 241}) + "2" + B({255, 249}) + "3"}, "123",
       kModemCts},
  };
  for (const Case& c : cases) {
    Rfc2217State s;
    const Fed got = Feed(s, c.chunks);
    EXPECT_EQ(got.data, c.data) << c.what;
    EXPECT_EQ(got.reply, "") << c.what;
    EXPECT_TRUE(Rfc2217Ready(s)) << c.what;
    EXPECT_EQ(Rfc2217ModemStatus(s), c.modem) << c.what;
  }
}

TEST(Rfc2217Test, AnswersOnlyChangesAndRefusesWhatItCannotCarry) {
  struct Case {
    const char* what;
    std::string in;
    std::string reply;
    bool ready;
    bool refused;
  } cases[] = {
      {"the far end agrees to every offer", kAgree, "", true, false},
      {"agreement repeated: no answer, so no loop", kAgree + kAgree, "", true, false},
      {"the far end asks for ECHO and terminal type: both stay off",
       kAgree + B({255, 251, 1, 255, 253, 24}), B({255, 254, 1, 255, 252, 24}), true, false},
      {"a withdrawal of an option that is off needs no answer", kAgree + B({255, 252, 1}), "", true,
       false},
      {"DONT BINARY: the far end will not take binary from us",
       B({255, 254, 0, 255, 251, 0, 255, 253, 44}), "", false, true},
      {"WONT BINARY: the far end will not send binary", B({255, 253, 0, 255, 252, 0, 255, 253, 44}),
       "", false, true},
      {"BINARY withdrawn after it was agreed is answered and refused", kAgree + B({255, 252, 0}),
       B({255, 254, 0}), false, true},
      {"no COM port option", B({255, 253, 0, 255, 251, 0, 255, 254, 44}), "", false, true},
      {"SGA refused is no reason to give up", B({255, 253, 0, 255, 251, 0, 255, 254, 3, 255, 253, 44}),
       "", true, false},
      {"nothing answered yet", "", "", false, false},
  };
  for (const Case& c : cases) {
    Rfc2217State s;
    const Fed got = Feed(s, {c.in});
    EXPECT_EQ(got.reply, c.reply) << c.what;
    EXPECT_EQ(Rfc2217Ready(s), c.ready) << c.what;
    EXPECT_EQ(!s.refusal.empty(), c.refused) << c.what << ": " << s.refusal;
  }
  Rfc2217State s;
  Feed(s, {B({255, 254, 0})});
  EXPECT_NE(s.refusal.find("TRANSMIT-BINARY"), std::string::npos) << s.refusal;
  EXPECT_NE(s.refusal.find("tcp:HOST:PORT"), std::string::npos) << s.refusal;
}

TEST(Rfc2217Test, ASubNegotiationWithoutItsEndIsRefusedWithinBounds) {
  struct Case {
    const char* what;
    std::size_t length;  // bytes between IAC SB and where IAC SE would be
    bool ended;          // IAC SE follows them
    std::string data;    // what comes through of the "q" behind it
    bool refused;
  } cases[] = {
      {"a long sub-negotiation that ends is taken", 4000, true, "q", false},
      {"one that never ends is refused, and nothing behind it is read", 1 << 20, false, "", true},
      {"one that ends too late is refused all the same", 5000, true, "", true},
  };
  for (const Case& c : cases) {
    std::string in = kAgree + B({255, 250, 24}) + std::string(c.length, 'x');
    if (c.ended) in += B({255, 240});
    Rfc2217State s;
    const Fed got = Feed(s, {in, "q"});
    EXPECT_EQ(got.data, c.data) << c.what;
    EXPECT_EQ(!s.refusal.empty(), c.refused) << c.what << ": " << s.refusal;
    EXPECT_EQ(Rfc2217Ready(s), !c.refused) << c.what;
    EXPECT_LE(s.sub.size(), 4096u) << c.what;
  }
  Rfc2217State s;
  Feed(s, {kAgree + B({255, 250, 44, 107}) + std::string(5000, 0)});
  EXPECT_NE(s.refusal.find("sub-negotiation"), std::string::npos) << s.refusal;
  EXPECT_NE(s.refusal.find("4096 bytes"), std::string::npos) << s.refusal;
}

TEST(Rfc2217Test, OffersBinaryAndSgaBothWaysAndTheComPortOption) {
  Rfc2217State s;
  EXPECT_EQ(Rfc2217Offer(s), B({255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 251, 44}));
}

TEST(Rfc2217Test, DoublesEvery255GoingOut) {
  EXPECT_EQ(Rfc2217Escape(B({255})), B({255, 255}));
  EXPECT_EQ(Rfc2217Escape(B({1, 255, 255, 0, 13})), B({1, 255, 255, 255, 255, 0, 13}));
  EXPECT_EQ(Rfc2217Escape("plain"), "plain");
  // What goes out comes back as it was.
  std::string every;
  for (int b = 0; b < 256; ++b)
    every += static_cast<char>(b);
  Rfc2217State s;
  const Fed got = Feed(s, {kAgree + Rfc2217Escape(every + every)});
  EXPECT_EQ(got.data, every + every);
}

TEST(Rfc2217Test, SetsTheFarPortsLine) {
  const std::string flow =
      Rfc2217LineCommands(SerialLine{.baud = 9600, .ctsHandshake = true});
  const std::string expected =
      B({255, 250, 44, 1, 0, 0, 0x25, 0x80, 255, 240}) +  // 9600 bit/s
      B({255, 250, 44, 2, 8, 255, 240}) +                 // 8 data bits
      B({255, 250, 44, 3, 1, 255, 240}) +                 // no parity
      B({255, 250, 44, 4, 1, 255, 240}) +                 // 1 stop bit
      B({255, 250, 44, 5, 3, 255, 240}) +                 // RTS/CTS
      B({255, 250, 44, 11, 0xF0, 255, 240});              // report the modem lines
  EXPECT_EQ(flow, expected);
  // Without the handshake, no flow control; a speed with a 255 byte in it is doubled.
  const std::string plain = Rfc2217LineCommands(SerialLine{.baud = 0xFF00, .parity = 2});
  EXPECT_NE(plain.find(B({255, 250, 44, 1, 0, 0, 255, 255, 0, 255, 240})), std::string::npos);
  EXPECT_NE(plain.find(B({255, 250, 44, 3, 3, 255, 240})), std::string::npos);
  EXPECT_NE(plain.find(B({255, 250, 44, 5, 1, 255, 240})), std::string::npos);
}

}  // namespace
}  // namespace vh
