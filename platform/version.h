// The release every program of the project reports with --version: host, its tools and the
// simulated TNC ship together, so they carry one number. It lives on the ground floor because
// every program may include platform/ and the simulated TNC nothing above it.
#pragma once

namespace vh {

inline constexpr const char* kVersion = "3.30";

}  // namespace vh
