// Reading and writing the configuration file through the file layer, without the dialogs
// around them (those belong to each program's user interface).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "platform/sys/files.h"

namespace vh {

enum class ConfigLoadOutcome {
  Loaded,        // the record has the current version and is now the Config
  NotFound,      // there is no such file
  OtherVersion,  // the file holds another version's record (or is too short to hold one)
  ReadError,     // the file exists but could not be read; see dosError
};

struct ConfigLoadResult {
  ConfigLoadOutcome outcome = ConfigLoadOutcome::NotFound;
  int dosError = 0;
};

// Reads the record from `name` into cfg. cfg is changed only when the outcome is Loaded. A file
// shorter than a record counts as another version; nothing past its end is read.
ConfigLoadResult LoadConfig(Files& files, std::string_view name, Config& cfg);

// Writes the whole record as the file's contents, replacing an old file only once the new
// contents are safely written. On failure files.LastError() holds the DOS error.
bool WriteConfigFile(Files& files, std::string_view name, const Config& cfg);

// The configuration file name a command line gives: the arguments joined with blanks, trimmed
// and upper-cased; "VH2PLUS.CFG" when that leaves nothing.
std::string ConfigFileName(const std::vector<std::string>& args);

// Where the terminal program saves its configuration: a bare name goes into HomeDir, a name
// with a directory part back where it was read.
std::string HostConfigSaveTarget(const Config& cfg, std::string_view name);

}  // namespace vh
