#include "rigprep/setup_file.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "config/config_file.h"
#include "platform/sys/dos_error.h"
#include "rigprep/setup_dialogs.h"

namespace vh {

namespace {

constexpr int kNameLength = 50;

}  // namespace

bool LoadSetupConfig(Platform& platform, std::string_view name, Config& cfg) {
  const std::string shown(name);
  for (;;) {
    const ConfigLoadResult r = LoadConfig(*platform.files, name, cfg);
    switch (r.outcome) {
      case ConfigLoadOutcome::Loaded:
        return true;
      case ConfigLoadOutcome::NotFound:
        AskBox(platform, Box("     Could not find " + shown + " |  " +
                                 "   Creating NEW configuration file. |     All parameters "
                                 "reset to defaults.",
                             5, 20, 9, 60, {"OK", "", ""}));
        SetConfigDefaults(cfg);
        return false;
      case ConfigLoadOutcome::OtherVersion:
        AskBox(platform, Box("The current configuration file is from a different version. |", 5, 20,
                             9, 60, {"OK", "", ""}));
        SetConfigDefaults(cfg);
        return false;
      case ConfigLoadOutcome::ReadError:
        // Retry reads again from the start; Quit and Escape end the set-up.
        if (AskBox(platform, Box("Error loading " + shown, 5, 20, 8, 60, {"Retry", "Quit", ""})) !=
            1) {
          throw SetupEnded{};
        }
        break;
    }
  }
}

bool SaveSetupConfig(Platform& platform, std::string_view name, const Config& cfg) {
  InputBoxSpec ask;
  ask.title = "File to Save";
  ask.note = "Enter the FILENAME you want to save this configuration under.";
  ask.prompt = "Filename, up to 50 chars total: ";
  ask.preset = std::string(name);
  ask.width = 26;
  // A name from the command line longer than the field would otherwise be cut, and the record
  // written to another file than the one named.
  ask.maxLength = std::max(kNameLength, static_cast<int>(name.size()));
  // Typed names are upper-cased like every file name the operator types; the file layer still
  // finds an existing file or directory in any case.
  std::string target = InputBox(platform, ask).text;
  for (char& c : target)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (;;) {
    if (WriteConfigFile(*platform.files, target, cfg)) return true;
    MessageBoxSpec failed =
        Box(" Couldn't save configuration: | " + DosErrorText(platform.files->LastError()), 3, 20,
            7, 60, {"Retry", "Quit", ""});
    failed.attr = kBrightWhiteOnRed;
    // Retry and Escape try the write again.
    if (ShowBox(platform, failed) == 2) return false;
  }
}

}  // namespace vh
