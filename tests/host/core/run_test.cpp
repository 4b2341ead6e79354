// The program from start to end on a simulated station: the configuration checks, the
// start-up pause, the main loop, the exit sequence with its questions, and the ways a run ends
// without them (termination signals, unexpected errors).
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "host/core/main_loop.h"
#include "host/core/shutdown.h"
#include "host/core/signals.h"
#include "host/core/startup.h"
#include "host/core/unexpected_error.h"
#include "host/link/detect_tnc.h"
#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"

namespace vh::test {
namespace {

using tncsim::StartState;

// Raises a "signal" at a moment of virtual time, as the kernel would between two waits.
class SignalAt : public ClockParticipant {
 public:
  SignalAt(std::int64_t micros, int signal) : at_(micros), signal_(signal) {}
  std::optional<std::int64_t> NextDeadline() override {
    return done_ ? std::nullopt : std::optional<std::int64_t>(at_);
  }
  void AdvanceTo(std::int64_t now) override {
    if (!done_ && now >= at_) {
      NoteSignal(signal_);
      done_ = true;
    }
  }

 private:
  std::int64_t at_;
  int signal_;
  bool done_ = false;
};

// Sends a line of text every half second, for ever.
class Talker : public ClockParticipant {
 public:
  explicit Talker(FakeSerialDevice& dev) : dev_(dev) {}
  std::optional<std::int64_t> NextDeadline() override { return next_; }
  void AdvanceTo(std::int64_t now) override {
    while (now >= next_) {
      dev_.PeerSend("W1AW>CQ: still here\r");
      next_ += 500000;
    }
  }

 private:
  FakeSerialDevice& dev_;
  std::int64_t next_ = 0;
};

std::int64_t Seconds(double s) {
  return static_cast<std::int64_t>(s * 1e6);
}

TEST(Startup, RefusedConfigurationShowsItsMessageAndNeverOpensThePort) {
  struct Case {
    const char* version;  // empty: no file at all
    const char* message;
  };
  const std::vector<Case> cases = {
      {"", "        File VH2PLUS.CFG not found."},
      {"27", "Incorrect config version. Run RIGPREP."},
      {"028", "Incorrect config version. Run RIGPREP."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    HostRig rig;
    if (*c.version != 0) {
      SetFieldText(rig.host().config.ConfigVersion, c.version);
      rig.WriteConfig();
    }
    rig.keys().Key(kKeyEnter);
    const RunOutcome outcome = RunHost(rig.host());
    EXPECT_EQ(outcome.code, 0);
    EXPECT_GT(rig.Shown(c.message), 0);
    EXPECT_EQ(rig.station.dev.opens, 0);
    EXPECT_TRUE(rig.Frames().empty());
  }
}

TEST(Startup, PaddedVersionIsAcceptedAndTheRunReachesTheMainLoop) {
  HostRig rig(TncStartingIn(StartState::Command));
  SetFieldText(rig.host().config.ConfigVersion, " 28 ");
  rig.WriteConfig();
  rig.keys().Key('d');  // ends the pause with the debug trace on
  // Exit from the menu once the main loop runs: Alt+X opens "Exit", Enter chooses it.
  rig.keys().KeyAt(60 * 18, AltKeyFor('x'));
  rig.keys().KeyAt(60 * 18 + 1, kKeyEnter);
  const RunOutcome outcome = RunHost(rig.host());
  EXPECT_EQ(outcome.code, 0);
  EXPECT_TRUE(rig.host().trace.on);
  EXPECT_GT(rig.Shown("VH Sent ===>"), 0);
  const std::vector<std::string> commands = rig.Commands();
  ASSERT_GE(commands.size(), 4u);
  // The start-up ends with the maximum users; the exit restores the TNC.
  EXPECT_NE(std::find(commands.begin(), commands.end(), "MAXUSERS 3/3"), commands.end());
  const std::vector<std::string> frames = rig.Frames();
  ASSERT_GE(frames.size(), 3u);
  // The quit frame puts the TNC in command mode, where the framed RESET is typed text.
  EXPECT_EQ(frames[frames.size() - 2], "C10 MONITOR OFF");
  EXPECT_EQ(frames[frames.size() - 1], "Q");
  EXPECT_NE(rig.PlainText().find("RESET"), std::string::npos);
  EXPECT_EQ(rig.TncMode(), tncsim::TncMode::Command);
  EXPECT_FALSE(rig.station.dev.IsOpen());
}

TEST(Startup, PauseShowsItsHintAndEndsAtTheFirstKey) {
  HostRig rig;
  rig.keys().KeyAt(5, 'x');
  const std::int64_t start = rig.station.clock.Ticks();
  StartupPause(rig.host());
  EXPECT_LE(rig.station.clock.Ticks() - start, 6);
  EXPECT_FALSE(rig.host().trace.on);
  EXPECT_GT(rig.Shown(kStartupHint), 0);
}

TEST(Startup, Bios8088FixWaitsForEnterOnRow24) {
  HostRig rig;
  rig.keys().Key('a');
  rig.keys().Key(kKeyEnter);
  Bios8088Pause(rig.host());
  EXPECT_EQ(rig.Row(24).substr(24, 26), "Press ENTER to continue...");
  EXPECT_EQ(rig.keys().Left(), 0u);
}

TEST(Startup, SilentTncAndQuitRunTheExitSequence) {
  HostRig rig(TncStartingIn(StartState::Host));
  rig.WriteConfig();
  rig.keys().Key('x');  // the pause
  rig.station.clock.RemoveParticipant(&rig.station.link);
  rig.keys().Key(kKeyEscape);  // the failure dialog
  EXPECT_EQ(RunHost(rig.host()).code, 0);
  rig.station.clock.AddParticipant(&rig.station.link);
  EXPECT_FALSE(rig.station.dev.IsOpen());
  EXPECT_GT(rig.Shown("Restoring TNC to normal operation:"), 0);
}

TEST(Startup, PortIrqAboveFifteenOnlyTravelsWithTheRecord) {
  HostRig rig(TncStartingIn(StartState::Command));
  rig.host().config.PortIrq = 16;
  rig.WriteConfig();
  rig.keys().Key('x');
  rig.keys().KeyAt(60 * 18, AltKeyFor('x'));
  rig.keys().KeyAt(60 * 18 + 1, kKeyEnter);
  EXPECT_EQ(RunHost(rig.host()).code, 0);
  // The run reached the main loop: the maximum users are sent only after the TNC answered.
  const std::vector<std::string> commands = rig.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "MAXUSERS 3/3"), commands.end());
}

TEST(Startup, UnusableSpeedOrPortEndsWithTheCodeAndItsCause) {
  struct Case {
    int port, speed;
    const char* text;
  };
  const std::vector<Case> cases = {
      {1, 12345,
       "Error Code: -7\nPort: 1\nThe configured speed (12345) is not one the serial port can use."},
      {17, 9600, "Error Code: -1\nPort: 17\nPort 17 has no device: the ports are 1 to 16."},
      {1, 9600, "Error Code: -7\nPort: 1\nno such device /dev/fake1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HostRig rig(TncStartingIn(StartState::Command));
    rig.host().config.CommPort = static_cast<std::int16_t>(c.port);
    rig.host().config.CommSpeed = static_cast<std::int16_t>(c.speed);
    if (c.port == 1 && c.speed == 9600) rig.station.dev.failOpen = "no such device /dev/fake1";
    rig.WriteConfig();
    rig.keys().Key('x');
    rig.keys().Key(kKeyEnter);  // the box that names the device
    try {
      RunHost(rig.host());
      ADD_FAILURE() << "the run ended without the port";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 255);
      EXPECT_EQ(e.text, c.text);
    }
  }
}

class ExitTest : public ::testing::Test {
 protected:
  ExitTest() : rig(TncStartingIn(StartState::Host)) {
    rig.OpenAndLayOut();
    rig.host().tncLink = 1;
  }
  HostRig rig;
};

TEST_F(ExitTest, RestoresTheTncInOrderAndDrainsToItsPrompt) {
  rig.dir.Write("HOSTEND.TXT", "MONITOR OFF\r\nMYCALL N0CALL\r\n");
  EXPECT_TRUE(ExitSequence(rig.host(), ExitMode::kAsk));
  // The command channel's select frames, then the restoring; the framed RESET after the quit
  // frame reaches a TNC in command mode as typed text, which its next prompt drops.
  const std::vector<std::string> expected = {
      "C10", "C20", "C10 MONITOR OFF", "C10 MONITOR OFF", "C10 MYCALL N0CALL", "C10", "Q"};
  EXPECT_EQ(rig.Frames(), expected);
  EXPECT_EQ(rig.TncMode(), tncsim::TncMode::Command);
  EXPECT_FALSE(rig.station.dev.IsOpen());
  EXPECT_GT(rig.Shown("     Restoring TNC to normal operation:  Please wait... "), 0);
  EXPECT_EQ(rig.Shown("A parameter appears to have been changed"), 0);
}

TEST_F(ExitTest, DontExitKeepsTheConnectionAndSendsNothing) {
  rig.host().channels.channels[1].status = kChannelConnected;
  rig.host().exitRequest = true;
  rig.keys().Key(kKeyEnter);  // "Don't Exit"
  EXPECT_FALSE(ExitSequence(rig.host(), ExitMode::kAsk));
  EXPECT_FALSE(rig.host().exitRequest);
  EXPECT_TRUE(rig.Frames().empty());
  EXPECT_TRUE(rig.station.dev.IsOpen());
  EXPECT_EQ(rig.host().channels.channels[1].status, kChannelConnected);
  EXPECT_GT(rig.Shown("still connected"), 0);
}

TEST_F(ExitTest, DrainWaitsForATalkativeTncUntilEscape) {
  // A TNC that ignores the quit frame and keeps talking, never showing its prompt.
  rig.station.clock.RemoveParticipant(&rig.station.link);
  Talker talker(rig.station.dev);
  rig.station.clock.AddParticipant(&talker);
  rig.keys().KeyAt(rig.station.clock.Ticks() + 30 * 18, kKeyEscape);
  const std::int64_t start = rig.station.clock.Micros();
  EXPECT_TRUE(ExitSequence(rig.host(), ExitMode::kAsk));
  const std::int64_t took = rig.station.clock.Micros() - start;
  EXPECT_GE(took, Seconds(29));
  EXPECT_LT(took, Seconds(32));
  rig.station.clock.RemoveParticipant(&talker);
  rig.station.clock.AddParticipant(&rig.station.link);
}

TEST_F(ExitTest, SignalledDrainIsCappedAtFiveSeconds) {
  rig.station.clock.RemoveParticipant(&rig.station.link);
  Talker talker(rig.station.dev);
  rig.station.clock.AddParticipant(&talker);
  const std::int64_t start = rig.station.clock.Micros();
  EXPECT_TRUE(ExitSequence(rig.host(), ExitMode::kSignalled));
  const std::int64_t took = rig.station.clock.Micros() - start;
  EXPECT_GE(took, Seconds(4.9));
  EXPECT_LT(took, Seconds(7));
  rig.station.clock.RemoveParticipant(&talker);
  rig.station.clock.AddParticipant(&rig.station.link);
}

TEST(Exit, ChangedConfigurationIsOfferedForSaving) {
  for (int answer : {1, 2}) {
    SCOPED_TRACE(answer);
    HostRig r(TncStartingIn(StartState::Host));
    r.OpenAndLayOut();
    r.host().configChanged = true;
    r.host().config.PacketLen1 = 99;
    // Keys typed during the drain are dropped: these come once the question is up.
    const std::int64_t later = r.station.clock.Ticks() + 5 * 18;
    if (answer == 2) r.keys().KeyAt(later, kKeyTab);
    r.keys().KeyAt(later + 1, kKeyEnter);
    EXPECT_TRUE(ExitSequence(r.host(), ExitMode::kAsk));
    EXPECT_GT(r.Shown("Do you want to save it now?"), 0);
    Config saved;
    const bool written =
        LoadConfig(r.files, "VH2PLUS.CFG", saved).outcome == ConfigLoadOutcome::Loaded;
    EXPECT_EQ(written, answer == 1);
    if (written) {
      EXPECT_EQ(int{saved.PacketLen1}, 99);  // a copy: the record is packed
    }
    EXPECT_EQ(r.station.speaker.played.size(), 1u);
  }
}

TEST(Signals, TerminationDuringTheMainLoopRestoresTheTncWithoutQuestions) {
  HostRig rig(TncStartingIn(StartState::Command));
  rig.WriteConfig();
  rig.keys().Key('x');
  rig.host().configChanged = true;  // would be offered for saving on an ordinary exit
  SignalAt signal(Seconds(60), SIGTERM);
  rig.station.clock.AddParticipant(&signal);
  // Something connected: an ordinary exit would ask first.
  rig.keys().KeyAt(50 * 18, 'a');
  const RunOutcome outcome = RunHost(rig.host());
  rig.station.clock.RemoveParticipant(&signal);
  EXPECT_EQ(outcome.code, 0);
  const std::vector<std::string> frames = rig.Frames();
  ASSERT_GE(frames.size(), 3u);
  // The quit frame puts the TNC in command mode, where the framed RESET is typed text.
  EXPECT_EQ(frames[frames.size() - 2], "C10 MONITOR OFF");
  EXPECT_EQ(frames[frames.size() - 1], "Q");
  EXPECT_NE(rig.PlainText().find("RESET"), std::string::npos);
  EXPECT_EQ(rig.Shown("Do you want to save it now?"), 0);
  EXPECT_FALSE(rig.files.Exists("VH2PLUS.CFG.BAK"));
  EXPECT_EQ(rig.TncMode(), tncsim::TncMode::Command);
}

TEST(Signals, TerminationEndsAWaitingDialogToo) {
  HostRig rig(TncStartingIn(StartState::Host));
  rig.OpenAndLayOut();
  rig.host().channels.channels[1].status = kChannelConnected;
  WatchSignals(rig.host());
  SignalAt signal(rig.station.clock.Micros() + Seconds(2), SIGHUP);
  rig.station.clock.AddParticipant(&signal);
  rig.keys().KeyAt(rig.station.clock.Ticks() + 600, kKeyEnter);  // never reached
  EXPECT_THROW(ExitSequence(rig.host(), ExitMode::kAsk), TerminationSignal);
  // The next run of the sequence is the signalled one and asks nothing.
  EXPECT_TRUE(ExitSequence(rig.host(), ExitMode::kSignalled));
  rig.station.clock.RemoveParticipant(&signal);
  UnwatchSignals(rig.host());
  EXPECT_EQ(rig.Frames().back(), "Q");
  EXPECT_EQ(rig.Shown("You are still connected"), 1);
}

TEST(UnexpectedError, EachKindHasItsDocumentedNumberAndLine) {
  struct Case {
    std::function<void()> raise;
    int code;
    bool hasLine;
  };
  const std::vector<Case> cases = {
      {[] { throw std::bad_alloc(); }, kErrorOutOfMemory, false},
      {[] { throw std::out_of_range("x"); }, kErrorSubscript, false},
      {[] { throw std::length_error("x"); }, kErrorStringSpace, false},
      {[] { throw std::invalid_argument("x"); }, kErrorIllegalCall, false},
      {[] { throw std::overflow_error("x"); }, kErrorOverflow, false},
      {[] { throw std::runtime_error("x"); }, kErrorInternal, false},
      {[] { ThrowHostError(77, "own"); }, 77, true},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
      const ErrorCode code = ClassifyError(e);
      EXPECT_EQ(code.code, c.code);
      EXPECT_EQ(code.line != 0, c.hasLine);
    }
  }
  EXPECT_EQ(UnexpectedErrorText({9, 120}),
            "An unexpected error occurred, CODE: 9-120\nPlease notify Corvalen of circumstances!");
}

TEST(UnexpectedError, ScrollbackRecoveryStoresASmallerSizeOnly) {
  struct Case {
    const char* typed;
    int stored;
  };
  for (const Case& c : std::vector<Case>{{"50", 50}, {"500", 100}, {"0", 100}}) {
    SCOPED_TRACE(c.typed);
    HostRig rig;
    rig.host().config.ScrollbackLines = 100;
    for (int i = 0; i < 3; ++i)
      rig.keys().Key(kKeyBackspace);
    rig.keys().Text(c.typed);
    rig.keys().Key(kKeyEnter);
    EXPECT_EQ(RecoverScrollbackSize(rig.host()), "New buffer size saved, please restart Varnhold");
    EXPECT_GT(rig.Shown("OUT OF MEMORY!"), 0);
    Config saved;
    ASSERT_EQ(LoadConfig(rig.files, "VH2PLUS.CFG", saved).outcome, ConfigLoadOutcome::Loaded);
    EXPECT_EQ(int{saved.ScrollbackLines}, c.stored);  // a copy: the record is packed
  }
}

TEST(MainLoop, IdlePassesWaitATickInsteadOfSpinning) {
  HostRig rig(TncStartingIn(StartState::Host));
  rig.OpenAndLayOut();
  int passes = 0;
  RunUntil(
      rig.host(), [&] { return ++passes > 1000000; }, 18 * 10);
  // Ten seconds of an idle line: one pass per tick, give or take the clock's turns.
  EXPECT_LE(passes, 10 * 19 + 5);
  EXPECT_GE(passes, 10 * 17);
}

// A line streaming numbered lines for the command channel, a chunk of `perChunk` data frames
// every 10 ms as a USB adapter hands over 115200 bit/s, each line padded to `width` characters.
class Streamer : public ClockParticipant {
 public:
  static constexpr std::int64_t kEveryMicros = 10000;
  Streamer(FakeSerialDevice& dev, int lines, int width, int perChunk)
      : dev_(dev), lines_(lines), width_(width), perChunk_(perChunk) {}
  std::optional<std::int64_t> NextDeadline() override {
    return sent_ < lines_ ? std::optional<std::int64_t>(SentAt(sent_)) : std::nullopt;
  }
  void AdvanceTo(std::int64_t now) override {
    while (sent_ < lines_ && now >= SentAt(sent_)) {
      char line[32];
      std::snprintf(line, sizeof line, "L%06d stream", sent_++);
      std::string text = line;
      text.resize(std::max<std::size_t>(text.size(), width_), '.');
      const std::string frame =
          "\xC0"
          "D10" +
          text + "\r\xC0";
      if (dev_.PeerSend(frame) != frame.size()) ADD_FAILURE() << "the line overran at " << sent_;
    }
  }
  std::int64_t SentAt(int n) const { return first + n / perChunk_ * kEveryMicros; }
  std::int64_t first = 0;

 private:
  FakeSerialDevice& dev_;
  int lines_;
  std::size_t width_;
  int perChunk_;
  int sent_ = 0;
};

// Every forced render with its moment and the newest streamed line it showed (-1: none).
class TimedScreen : public SnapshotScreen {
 public:
  explicit TimedScreen(Clock& clock) : clock_(clock) {}
  void Render(bool force) override {
    SnapshotScreen::Render(force);
    if (!force) return;
    int newest = -1;
    for (int row = 1; row <= grid.rows; ++row) {
      const std::string text = RowText(grid, row);
      int n = -1;
      if (std::sscanf(text.c_str(), "L%6d stream", &n) == 1) newest = std::max(newest, n);
    }
    renders.push_back({clock_.Micros(), newest, RowsText()});
  }
  std::string RowsText() const {
    std::string all;
    for (int row = 1; row <= grid.rows; ++row)
      all += RowText(grid, row) + "\n";
    return all;
  }
  struct Shown {
    std::int64_t at;
    int newest;
    std::string text;
  };
  std::vector<Shown> renders;

 private:
  Clock& clock_;
};

// How often the screen is drawn while lines stream, and how far behind the line it may be.
struct StreamCase {
  const char* name;
  int width;          // characters a line
  int perChunk;       // lines every 10 ms
  double drawsATick;  // about this many drawings a tick
  int lagTicks;       // nothing shown is further behind than this (and one chunk)
};

TEST(MainLoop, StreamingLinesAreDrawnAtTheirPaceAndAKeyStillShowsAtOnce) {
  const StreamCase cases[] = {
      // A slow line: drawn once a tick.
      {"slow", 14, 1, 1.0, 1},
      // Over four lines a tick: the line gathers two ticks and is drawn half as often.
      {"flood", 100, 1, 0.5, 2},
      // Twice that: two ticks of it would come near the receive ring's hold, so one tick.
      {"double flood", 100, 2, 1.0, 1},
      // Far too fast to gather (some 20 KB a tick): woken by what comes, drawn once a tick.
      {"fast", 100, 40, 1.0, 1},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostRig rig(TncStartingIn(StartState::Host));
    rig.OpenAndLayOut();
    rig.station.clock.RemoveParticipant(&rig.station.link);  // the lines come from the streamer
    rig.station.dev.inputCapacity = 1 << 20;  // a line that fast holds the sender back instead
    TimedScreen screen(rig.station.clock);
    screen.grid = rig.screen.grid;
    rig.station.platform.screen = &screen;
    const int lines = 300 * c.perChunk;  // three seconds of line
    Streamer streamer(rig.station.dev, lines, c.width, c.perChunk);
    streamer.first = rig.station.clock.Micros() + 1000;
    rig.station.clock.AddParticipant(&streamer);
    const std::int64_t keyTick = rig.station.clock.Ticks() + 30;  // mid-stream
    for (int key : {'q', 'w', 'k'})
      rig.keys().KeyAt(keyTick, key);

    const std::int64_t end = streamer.SentAt(lines - 1);
    RunUntil(
        rig.host(), [&] { return rig.station.clock.Micros() > end + TicksToMicros(3); }, 18 * 10);
    rig.station.clock.RemoveParticipant(&streamer);
    rig.station.clock.AddParticipant(&rig.station.link);

    int renders = 0;
    for (const TimedScreen::Shown& r : screen.renders) {
      if (r.at < streamer.first || r.at > end) continue;
      ++renders;
      const std::int64_t due = r.at - TicksToMicros(c.lagTicks) - Streamer::kEveryMicros;
      const int mustShow =
          static_cast<int>((due - streamer.first) / Streamer::kEveryMicros) * c.perChunk;
      EXPECT_GE(r.newest, std::min(mustShow, lines - 1)) << "render at " << r.at;
    }
    ASSERT_FALSE(screen.renders.empty());
    EXPECT_EQ(screen.renders.back().newest, lines - 1);
    const double ticks = static_cast<double>(end - streamer.first) / 1e6 * 18.2;
    EXPECT_LE(renders, static_cast<int>(ticks * c.drawsATick) + 4);
    EXPECT_GE(renders, static_cast<int>(ticks * c.drawsATick) - 4);
    // The typed keys are on the screen at the moment they came, not a tick later.
    const auto typed =
        std::find_if(screen.renders.begin(), screen.renders.end(),
                     [](const auto& r) { return r.text.find("qwk") != std::string::npos; });
    ASSERT_NE(typed, screen.renders.end());
    EXPECT_LT(typed->at - TicksToMicros(keyTick), 1000);
  }
}

}  // namespace
}  // namespace vh::test
