// The configuration file as the set-up program reads and writes it, with the boxes around it:
// a missing file or another version starts from the defaults (after saying so), a file that
// cannot be read offers Retry and Quit, and the save asks for the name to write and offers
// Retry and Quit when the write fails. The write goes through the file layer's whole-file
// replacement, so a failed save leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

#include "config/config.h"
#include "platform/platform.h"

namespace vh {

// Reads `name` into cfg, or fills cfg with the defaults when there is no usable record; true
// when cfg is the file's record. Escape in its boxes, or Quit after a read error, ends the
// set-up (throws SetupEnded).
bool LoadSetupConfig(Platform& platform, std::string_view name, Config& cfg);

// Asks for the file to save under (pre-filled with `name`) and writes cfg there. True when the
// file was written; false when the operator chose Quit after a failed write.
bool SaveSetupConfig(Platform& platform, std::string_view name, const Config& cfg);

}  // namespace vh
