// Two hosts connected to each other for the file-transfer tests: their simulated TNCs in one
// tncsim sharing one air channel, their configurations, the connection from A to B, and what
// the tests compare files with.
#pragma once

#include <filesystem>
#include <string>

#include "tests/e2e/processes.h"
#include "tests/e2e/two_hosts.h"

namespace vh::test {

// Both screens, for a failure's message.
std::string Screens(Station& a, Station& b);

// The bytes 0 to 255 over and over, with runs of the frame bytes 0xC0 and 0xDB between.
std::string EveryByteValue(std::size_t size);

std::string ReadFile(const std::filesystem::path& path);

// tncsim serving both stations' TNCs at 38400 bit/s on a 38400 bit/s air channel, its trace in
// `trace`; stopped when the result goes out of scope.
StoppedAtEnd SpawnPairTnc(const Station& a, const Station& b, const std::string& trace);

// Writes each station's configuration (files from C:\TX\ and into C:\RX\, no pacing, 60 s to
// answer an offered file), starts both hosts, connects A to B and shows B's Channel 1. False,
// with the step that did not come reported, when something fails.
bool ConnectPair(Station& a, Station& b);

// Ends both hosts from the Exit menu, each saying yes to ending with the link still up; both
// must end with 0.
void ExitConnectedPair(Station& a, Station& b);

}  // namespace vh::test
