// varnhold-history as a function: the command line in, the exit status out, what it prints on
// the streams it is given. main() only hands it the process's environment and streams.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace vh {

inline constexpr int kHistoryExitRefused = 1;
inline constexpr int kHistoryExitUsage = 2;

// What the program takes from the process around it.
struct HistoryEnv {
  const char* (*variable)(const char*) = nullptr;  // an environment variable, nullptr when unset
  std::int64_t now = 0;                            // UTC seconds: where prune counts days from
};

int RunHistory(const std::vector<std::string>& args, const HistoryEnv& env, std::ostream& out,
               std::ostream& err);

}  // namespace vh
