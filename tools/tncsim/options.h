// The command line of the tncsim executable.
#pragma once

#include <string>
#include <vector>

#include "tools/tncsim/sim.h"

namespace tncsim {

struct TncSetup {
  std::string linkPath;  // where the pseudo-terminal is published (a symlink)
  TncConfig config;
};

struct Options {
  SimConfig sim;
  std::vector<TncSetup> tncs;
  std::vector<StationConfig> stations;
  int64_t chatterPeriodUs = 30'000'000;
  bool defaultStations = true;  // add ECHO, CHAT and BBS when no --station is given
  std::string scenarioPath;
  std::string controlPath;
  std::string tracePath;
  bool help = false;
  bool version = false;
};

/// Parses the arguments (without the program name). False with a message on a bad command line.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

/// The text of --help.
std::string HelpText();

}  // namespace tncsim
