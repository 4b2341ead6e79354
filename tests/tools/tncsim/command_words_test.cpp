// The command interpreter's words and their short forms, in host mode and typed in command mode.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/tools/tncsim/harness.h"
#include "tools/tncsim/commands.h"

namespace tncsim_test {
namespace {

using tncsim::CommandWord;
using tncsim::HfMode;
using tncsim::kCommandWords;
using tncsim::StartState;
using tncsim::TncConfig;

const char kVersion[] = "ZEV-3000 VER-5.3 SIMULATED MULTIMODE TNC";

struct HostTnc {
  Harness h = MakeHarness();
  int tnc = -1;
  HostTnc() {
    TncConfig config;
    config.start = StartState::Host;
    tnc = AddHost(h, config);
  }
  // The payload of the "C" answer on the same port and stream.
  std::string Ask(const std::string& text, char port = '1', char stream = 'A') {
    SendCommand(h, tnc, text, port, stream);
    std::optional<Received> r = WaitFrame(h, tnc, std::string{'C', port, stream}, 2 * kSec);
    return r ? r->body.substr(3) : "<no answer>";
  }
  HfMode Mode() const { return h.sim.tncs[tnc].hf.mode; }
};

TEST(TncsimCommandWords, NoFormReachesTwoWords) {
  for (const CommandWord& w : kCommandWords) {
    std::string_view name = w.name;
    ASSERT_GE(w.minLength, 1u) << name;
    ASSERT_LE(w.minLength, name.size()) << name;
    for (size_t n = 1; n <= name.size(); ++n) {
      std::string_view form = name.substr(0, n);
      int reached = 0;
      for (const CommandWord& other : kCommandWords) {
        std::string_view o = other.name;
        if (n >= other.minLength && n <= o.size() && o.substr(0, n) == form) ++reached;
      }
      EXPECT_LE(reached, 1) << form;
      EXPECT_EQ(tncsim::FindCommandWord(form) == &w, n >= w.minLength) << form;
    }
  }
}

TEST(TncsimCommandWords, EveryWordRunsACommand) {
  for (const CommandWord& w : kCommandWords) {
    HostTnc t;
    std::string name = w.name;
    if (name == "RESET") {
      SendCommand(t.h, t.tnc, name, '2', 'A');
      EXPECT_TRUE(WaitFrame(t.h, t.tnc, "S10")) << "a reset in host mode sends the empty S frame";
      continue;
    }
    EXPECT_NE(t.Ask(name, '2'), "EH?") << name;
  }
}

TEST(TncsimCommandWords, ShortFormsAnswerAsTheWholeWord) {
  HostTnc t;
  struct Case {
    const char* form;
    const char* answer;
  };
  const Case cases[] = {
      {"C", "LINK STATE IS: DISCONNECTED"},
      {"CO", "LINK STATE IS: DISCONNECTED"},
      {"conn", "LINK STATE IS: DISCONNECTED"},
      {"D", "NOT CONNECTED"},
      {"DI", "NOT CONNECTED"},
      {"INT", "INTERFACE HOST"},
      {"INTER", "INTERFACE HOST"},
      {"INTFACE", "INTERFACE HOST"},
      {"DAY", "DAYTIME  00/00/00 00:00:00"},
      {"VER", kVersion},
      {"VERS", kVersion},
      {"STA", "FREE BYTES 8192"},
      {"STAT", "FREE BYTES 8192"},
      {"MAXU", "MAXUSERS 4/4"},
      {"MY", "MYCALL N0CALL"},
      {"M", "MONITOR OFF"},
      {"MO", "MONITOR OFF"},
      {"TR", "TRACE OFF"},
      {"XM", "XMITECHO OFF"},
      {"DB", "DBLDISC OFF"},
      {"RI", "RING ON"},
      {"PAS", "PASS $16"},
      {"PACL", "PACLEN 128"},
      {"TX", "TXDELAY 30"},
      {"FR", "FRACK 3"},
      {"RET", "RETRY 3"},
      {"U", "UNPROTO CQ"},
      {"CWB", "CWBAND 200"},
      {"SH", "SHIFT 170"},
      // Too short for every word they begin, longer than the word, or no word at all.
      {"DA", "EH?"},
      {"MA", "EH?"},
      {"RE", "EH?"},
      {"RES", "EH?"},
      {"PA", "EH?"},
      {"PAC", "EH?"},
      {"T", "EH?"},
      {"ST", "EH?"},
      {"IN", "EH?"},
      {"MONITORS", "EH?"},
      {"KISS", "EH?"},
      {"FROB 1", "EH?"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(t.Ask(c.form), c.answer) << c.form;
  EXPECT_TRUE(FramesWith(t.h, t.tnc, "S").empty()) << "RES must not reset the TNC";

  // A short form that begins several words sets the one the table gives it.
  struct Set {
    const char* form;
    const char* query;
    const char* answer;
  };
  const Set sets[] = {
      {"M ON", "MONITOR", "MONITOR ON"},
      {"MY K1ABC", "MYCALL", "MYCALL K1ABC"},
      {"RET 5", "RETRY", "RETRY 5"},
      {"TX 40", "TXDELAY", "TXDELAY 40"},
      {"MAXU 2/3", "MAXUSERS", "MAXUSERS 2/3"},
  };
  for (const Set& s : sets) {
    EXPECT_EQ(t.Ask(s.form), "") << s.form;
    EXPECT_EQ(t.Ask(s.query), s.answer) << s.form;
  }
}

TEST(TncsimCommandWords, ModeFormsEnterTheirHfMode) {
  HostTnc t;
  struct Case {
    const char* form;
    const char* answer;
    HfMode mode;
  };
  const Case cases[] = {
      {"A", "", HfMode::Ascii},
      {"A 45", "", HfMode::Ascii},
      {"AS", "", HfMode::Ascii},
      {"asc", "", HfMode::Ascii},
      {"ASCI", "", HfMode::Ascii},
      {"AM", "", HfMode::AmtorStandby},
      {"AMT", "", HfMode::AmtorStandby},
      {"AMTO", "", HfMode::AmtorStandby},
      {"AM WAWX", "", HfMode::AmtorArq},
      {"AM W1", "EH?", HfMode::Packet},
      {"R", "", HfMode::Rtty},
      {"R 45", "", HfMode::Rtty},
      {"RT", "", HfMode::Rtty},
      {"RTT", "", HfMode::Rtty},
      {"R FAST", "EH?", HfMode::Packet},
      {"N", "", HfMode::Navtex},
      {"NA", "", HfMode::Navtex},
      {"NAV", "", HfMode::Navtex},
      {"NAVT", "", HfMode::Navtex},
      {"NAVTE", "", HfMode::Navtex},
      {"L", "", HfMode::Lamtor},
      {"LA", "", HfMode::Lamtor},
      {"LAMTO", "", HfMode::Lamtor},
      {"F", "", HfMode::Fec},
      {"FE", "", HfMode::Fec},
      {"F ABCD", "", HfMode::Fec},
      {"F 1234", "EH?", HfMode::Packet},
      {"CW", "", HfMode::Cw},
      {"ZMOD", "", HfMode::ZmodStandby},
      {"ZMO", "EH?", HfMode::Packet},
      {"Z", "EH?", HfMode::Packet},
      {"NAVTEXT", "", HfMode::Navtex},
      {"ZMODEM", "", HfMode::ZmodStandby},
      {"AMTORS", "", HfMode::AmtorStandby},
      {"ASCIIX", "", HfMode::Ascii},
      {"FEX", "", HfMode::Fec},
      {"LAX", "", HfMode::Lamtor},
      {"RTTYX", "", HfMode::Rtty},
      {"CONV", "", HfMode::Packet},
      {"CONVERSE", "", HfMode::Packet},
      {"K", "", HfMode::Packet},
      {"KISS", "EH?", HfMode::Packet},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.Ask(c.form, '2', '0'), c.answer) << c.form;
    EXPECT_EQ(t.Mode(), c.mode) << c.form;
    Send(t.h, t.tnc, "\xC0X\xC0");  // back to packet for the next form
    RunFor(t.h, 10 * kMs);
    ASSERT_EQ(t.Mode(), HfMode::Packet);
  }
  EXPECT_EQ(t.Ask("F ABCD", '2', '0'), "");
  EXPECT_TRUE(t.h.sim.tncs[t.tnc].hf.transmitting) << "FEC with a SELCAL keys at once";
}

TEST(TncsimCommandWords, TypedLinesTakeTheSameForms) {
  Harness h = MakeHarness();
  int tnc = AddHost(h, TncConfig{});
  Send(h, tnc, "\x03");
  ASSERT_TRUE(WaitText(h, tnc, "\r\ncmd:"));
  struct Case {
    const char* line;
    const char* answer;
  };
  const Case cases[] = {
      {"STA", "FREE BYTES 8192"},
      {"VERS", kVersion},
      {"MO", "MONITOR OFF"},
      {"MY", "MYCALL N0CALL"},
      {"DAY", "DAYTIME  00/00/00 00:00:00"},
      {"DA", "EH?"},
      {"CO K1ABC", "EH?"},  // connects need host mode
      {"FROB", "EH?"},
  };
  for (const Case& c : cases) {
    h.hosts[tnc].raw.clear();
    Send(h, tnc, std::string(c.line) + "\r");
    std::string expected = std::string(c.line) + "\r\n" + c.answer + "\r\ncmd:";
    EXPECT_TRUE(WaitText(h, tnc, expected)) << c.line << " gave: " << h.hosts[tnc].raw;
  }
  h.hosts[tnc].raw.clear();
  Send(h, tnc, "NA\r");
  ASSERT_TRUE(WaitText(h, tnc, "NA\r\ncmd:"));
  EXPECT_EQ(h.sim.tncs[tnc].hf.mode, HfMode::Navtex);
}

}  // namespace
}  // namespace tncsim_test
