#include "rigprep/setup_flow.h"

#include <cctype>
#include <string>

#include "platform/ui/dialogs.h"
#include "rigprep/colour_setup.h"
#include "rigprep/comm_params.h"
#include "rigprep/path_dialog.h"
#include "rigprep/setup_dialogs.h"
#include "rigprep/setup_file.h"

namespace vh {

namespace {

constexpr std::int16_t kOn = -1;  // what the set-up stores for a flag that is on

std::string WelcomeText() {
  return "       Welcome to VARNHOLD version " + SetupVersion() + " setup." + " | |" +
         " Please answer the following questions about your operating | preferences and" +
         " your equipment configuration.| |" +
         " You must run this program at least once before using VARNHOLD.|" +
         " You can run it again to make changes later. | |" +
         " For choices that look like this: < YES >  < NO > use the TAB key. |" +
         " For vertical menu choices use the arrow keys or mouse. |" +
         " Double-Click or press ENTER to select.";
}

InputBoxSpec Input(std::string title, std::string note, std::string prompt, std::string preset,
                   int width, int maxLength) {
  InputBoxSpec spec;
  spec.title = std::move(title);
  spec.note = std::move(note);
  spec.prompt = std::move(prompt);
  spec.preset = std::move(preset);
  spec.width = width;
  spec.maxLength = maxLength;
  return spec;
}

std::string AskText(Platform& platform, const InputBoxSpec& spec) {
  return InputBox(platform, spec).text;
}

std::int16_t Number(int value) {
  return static_cast<std::int16_t>(value);
}

// The record the boxes start from. A loaded record's box starts on the button of the answer
// stored in it, so Enter through a second run keeps every answer; a new record's starts on the
// first button. It is a copy taken before the questions, which change what later boxes would
// read (step 3 replaces all of TimeFlags, the port question decides whether the model was ever
// asked).
struct Stored {
  Config cfg{};
  bool loaded = false;
};

// The box started on `button` when the record was loaded.
MessageBoxSpec StartOn(const Stored& stored, MessageBoxSpec spec, int button) {
  if (stored.loaded) spec.marked = button;
  return spec;
}

// Button 2 when `second` holds, else button 1.
int ButtonFor(bool second) {
  return second ? 2 : 1;
}

// Steps 3 to 9: the clocks, the time zone and the callsign.
void AskTimeAndCall(Platform& platform, Config& cfg, const Stored& stored) {
  // Each clock is "Local" (button 2) when its bit is set.
  const auto localButton = [&stored](int bit) {
    return ButtonFor((stored.cfg.TimeFlags & bit) != 0);
  };
  cfg.TimeFlags = AskBox(platform, StartOn(stored,
                                           Box("     Is your computer set to UTC or Local time? ",
                                               8, 15, 10, 65, {"UTC", "Local", ""}),
                                           localButton(1))) == 2
                      ? 1
                      : 0;
  const auto setBit = [&cfg](int bit, bool on) {
    cfg.TimeFlags = static_cast<std::int16_t>(on ? cfg.TimeFlags | bit : cfg.TimeFlags & ~bit);
  };
  setBit(2, AskBox(platform, StartOn(stored,
                                     Box("     When you transmit Time send UTC or Local time? ", 8,
                                         12, 10, 68, {"UTC", "Local", ""}),
                                     localButton(2))) == 2);
  setBit(4, AskBox(platform, StartOn(stored,
                                     Box(" Set the TNC to UTC or Local time? ", 8, 20, 10, 60,
                                         {"UTC", "Local", ""}),
                                     localButton(4))) == 2);

  cfg.UtcOffset = Number(
      AskNumber(platform,
                Input("Time Zone", "+ or - hours from STANDARD to get UTC?",
                      "     Enter a value from -23 to 23:   ", std::to_string(cfg.UtcOffset), 4, 3),
                -23, 23));
  SetFieldText(cfg.StandardZone,
               AskText(platform, Input("Standard", "What is your STANDARD zone? (Ex. PST CST EST)",
                                       "Enter a time zone up to 10 chrs:   ",
                                       FieldText(cfg.StandardZone), 11, 10)));
  SetFieldText(cfg.DaylightZone,
               AskText(platform, Input("Daylight Sav.", "What is your DST zone? (Ex. PDT CDT EDT)",
                                       "Enter a time zone up to 4 chrs:   ",
                                       FieldText(cfg.DaylightZone), 5, 4)));

  // The field holds "DE " and the call; the question shows the call alone, in capitals.
  std::string call = FieldText(cfg.StationId + 3, sizeof cfg.StationId - 3);
  for (char& c : call)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  SetFieldText(
      cfg.StationId,
      "DE " + AskText(platform, Input("Callsign",
                                      "Enter your callsign for ID exchange, up to a max "
                                      "of 25 chars.",
                                      "Your call, up to 25 chars total:   ", call, 26, 25)));
}

// Steps 10 to 15: the directories, the log file, the serial link, the scrollback and the
// printer.
void AskFilesAndLink(Platform& platform, Config& cfg, const Stored& stored) {
  SetFieldText(cfg.HomeDir, AskPath(platform, "Enter path where Varnhold files will be.",
                                    FieldText(cfg.HomeDir)));
  SetFieldText(cfg.BufferDir, AskPath(platform, "Enter the path to use for your BUFFER files.",
                                      FieldText(cfg.BufferDir)));
  SetFieldText(cfg.LoggerFile,
               AskText(platform, Input("Log File",
                                       "Enter the FILENAME (may include path) for your LOGGER "
                                       "file.",
                                       "Filename, up to 50 chars total: ",
                                       FieldText(cfg.LoggerFile), 26, 50)));
  AskCommParams(platform, cfg);
  cfg.ScrollbackLines = Number(AskNumber(
      platform,
      Input("Buffer Size", "How many lines for each Scrollback Buffer?",
            "Enter an integer value from 50 to 1000:", std::to_string(cfg.ScrollbackLines), 5, 4),
      50, 1000));
  cfg.PrinterPort =
      Number(AskBox(platform, StartOn(stored,
                                      Box("  Do you want printer output to go to LPT 1 or 2?", 8,
                                          15, 10, 65, {"1", "2", ""}),
                                      ButtonFor(stored.cfg.PrinterPort == 2))));
}

// Steps 18 to 21: notices, upload pacing and the binary transfer's automatic answer.
void AskTimings(Platform& platform, Config& cfg, const Stored& stored) {
  cfg.MessageDelay = Number(AskNumber(
      platform,
      Input("Message Delay", "How long to display information messages?",
            "Enter the number of seconds (1 to 9) : ", std::to_string(cfg.MessageDelay), 2, 1),
      1, 9));
  cfg.PacingSeconds = Number(AskNumber(
      platform,
      Input("Pacing Time", "Time in seconds between upload file packets",
            "Enter an integer seconds value from 0 to 30: ", std::to_string(cfg.PacingSeconds), 3,
            2),
      0, 30));
  // Escape here ends the set-up without a word.
  cfg.BinaryAutoAccept =
      AskBox(platform,
             StartOn(stored,
                     Box("  If no keyboard input, Reject or Accept a binary transfer? ", 8, 10, 10,
                         70, {"Reject", "Accept", ""}),
                     ButtonFor(stored.cfg.BinaryAutoAccept != 0)),
             true) == 2
          ? kOn
          : 0;
  cfg.BinaryWait = Number(AskNumber(
      platform,
      Input("Binary Request Wait", " Binary Transfer Auto Accept/Reject wait time?",
            " Enter an integer seconds value from 0 to 90: ", std::to_string(cfg.BinaryWait), 3, 2),
      0, 90));
}

InputBoxSpec MaxUsersInput(std::string note, int preset) {
  return Input("Maxusers", std::move(note),
               "Enter an integer value from 1 to 26: ", std::to_string(preset), 3, 2);
}

std::int16_t AskList(Platform& platform, const char* title, const char* text,
                     std::vector<std::string> items, int current) {
  ChoiceBoxSpec list;
  list.title = title;
  list.text = text;
  list.items = std::move(items);
  list.width = 40;
  list.current = current;
  return Number(ChoiceBox(platform, list));
}

// Step 27: the defaults of the HF keyboard modes.
void AskHfDefaults(Platform& platform, Config& cfg) {
  const std::vector<std::string> shifts = {"170", "425", "850", "MODEM"};
  cfg.AsciiShift =
      AskList(platform, "ASCII Shift",
              "Select the default shift in Hz for ASCII mode HF operations. 170 Hz is common.",
              shifts, cfg.AsciiShift);
  cfg.AsciiSpeed =
      AskList(platform, "ASCII Speed",
              "Please select the default baud rate for ASCII operation. 110 baud is common.",
              {" 45 ( 41 WPM)", " 50 ( 45 WPM)", " 57 ( 52 WPM)", " 75 ( 68 WPM)", "100 ( 91 WPM)",
               "110 (100 WPM)", "150 (136 WPM)", "200 (182 WPM)", "300 (273 WPM)", "DFT (ASCBaud)"},
              cfg.AsciiSpeed);
  cfg.RttyShift =
      AskList(platform, "RTTY Shift",
              "Select the default shift in Hz for RTTY mode HF operations. 170 Hz is common.",
              shifts, cfg.RttyShift);
  cfg.RttySpeed =
      AskList(platform, "RTTY Speed",
              "Please select the default speed for RTTY operation. 45 baud is common.",
              {" 45 ( 60 WPM)", " 50 ( 67 WPM)", " 57 ( 75 WPM)", " 75 (100 WPM)", "100 (132 WPM)",
               "110 (147 WPM)", "150 (200 WPM)", "200 (267 WPM)", "300 (400 WPM)", "DFT (RBAUD)  "},
              cfg.RttySpeed);
}

// Steps 22 to 28: the TNC's ports and model, the connections per port, the HF modes and the
// 8088 fix.
void AskTnc(Platform& platform, Config& cfg, const Stored& stored) {
  cfg.TwoPorts =
      AskBox(platform,
             StartOn(stored,
                     Box("  How many ports does your TNC have? ", 8, 21, 10, 59, {"2", "1", ""}),
                     ButtonFor(stored.cfg.TwoPorts == 0))) == 1
          ? kOn
          : 0;
  const bool twoPorts = cfg.TwoPorts != 0;
  if (twoPorts) {
    // A one-port record was never asked for its model: the 0 it holds is no answer.
    cfg.TncModel =
        AskBox(platform,
               StartOn(stored,
                       Box("  Will this configuration file be used with a ZEV?", 8, 15, 10, 65,
                           {"ZEV", "Other TNC", ""}),
                       ButtonFor(stored.cfg.TwoPorts != 0 && stored.cfg.TncModel == 0))) == 1
            ? 1
            : 0;
  } else {
    cfg.AllModes = 0;
    cfg.TncModel = 0;
  }
  cfg.MaxUsers1 =
      Number(AskNumber(platform,
                       MaxUsersInput(std::string("Maxusers ") +
                                         (twoPorts ? " first port?  (VHF port all units)" : ""),
                                     cfg.MaxUsers1),
                       1, 26));
  cfg.MaxUsers2 =
      twoPorts
          ? Number(AskNumber(
                platform,
                MaxUsersInput("Maxusers second port? (ZEV HF, VHF Others)", cfg.MaxUsers2), 1, 26))
          : 0;
  if (cfg.TncModel != 0) {
    // Nor was a record for another TNC asked for its modes.
    cfg.AllModes =
        AskBox(platform,
               StartOn(stored,
                       Box("If you work non-packet modes such as RTTY, AMTOR, CW, etc. select "
                           "ALL MODE. | |"
                           "If you only work packet with your ZEV, select PACKET ONLY.",
                           8, 10, 13, 70, {"ALL MODE", "PACKET ONLY", ""}),
                       ButtonFor(stored.cfg.TncModel != 0 && stored.cfg.AllModes == 0))) == 1
            ? kOn
            : 0;
  } else {
    cfg.AllModes = 0;
  }
  if (cfg.AllModes != 0) AskHfDefaults(platform, cfg);
  cfg.Bios8088Fix = AskBox(platform, StartOn(stored,
                                             Box(" Correct for early 8088 BIOS lockup bug? | |"
                                                 " If your 8088 machine locks up when you run | "
                                                 "VARNHOLD, set this parameter to YES.",
                                                 8, 15, 13, 63, {"No", "Yes", ""}),
                                             ButtonFor(stored.cfg.Bios8088Fix != 0))) == 2
                        ? kOn
                        : 0;
}

}  // namespace

// The set-up program keeps its own version text in its boxes; --version reports the release
// all the programs share.
std::string SetupVersion() {
  return "3.20";
}

void AskQuestions(Platform& platform, Config& cfg, bool loaded) {
  const Stored stored{cfg, loaded};
  AskTimeAndCall(platform, cfg, stored);
  AskFilesAndLink(platform, cfg, stored);
  AskScreenHeight(platform, cfg);
  AskMenuColours(platform, cfg);
  AskTimings(platform, cfg, stored);
  AskTnc(platform, cfg, stored);
}

SetupOutcome RunSetup(Platform& platform, Setup& setup) {
  CellGrid& grid = platform.screen->grid;
  PaintBackdrop(platform);
  try {
    AskBox(platform, Box(WelcomeText(), 4, 5, 16, 75, {"", "", ""}));
    const bool loaded = LoadSetupConfig(platform, setup.configName, setup.config);
    AskQuestions(platform, setup.config, loaded);
  } catch (const SetupEnded& end) {
    if (end.quiet) {
      // The colours the backdrop was last painted in.
      ClearGrid(grid, kLightCyanOnBlack);
      return {};
    }
    ClearGrid(grid, kWhiteOnBlack);
    return {0, "Program terminated by user."};
  }
  setup.saved = SaveSetupConfig(platform, setup.configName, setup.config);

  NoticeSpec notice;
  notice.text = setup.saved ? "Setup for Varnhold, Version " + SetupVersion() + " successful."
                            : "Setup failed. Correct problem and try again.";
  notice.top = 10;
  notice.left = 10;
  notice.bottom = 11;
  notice.right = 70;
  notice.placement = kPlaceCentred;
  notice.attr = kBlackOnWhite;
  notice.seconds = 3;
  NoticeBox(platform, notice);
  ClearGrid(grid, kWhiteOnBlack);
  return {};
}

}  // namespace vh
