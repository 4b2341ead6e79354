// varnhold-history: searches, exports and prunes the station history from the shell. The work
// is in history_cli.cpp; this only hands it the process's environment, clock and streams.
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "tools/history/history_cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const vh::HistoryEnv env{
      .variable = [](const char* name) -> const char* { return std::getenv(name); },
      .now = static_cast<std::int64_t>(std::time(nullptr))};
  return vh::RunHistory(std::vector<std::string>(argv + 1, argv + argc), env, std::cout, std::cerr);
}
