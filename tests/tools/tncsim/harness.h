// A stand-in for the host side of the serial line in engine tests: sends bytes and frames to
// a TNC of an in-process simulation, runs the virtual clock deadline by deadline and records
// each frame (or plain text) the TNC sends with the virtual time its last byte arrived.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tncsim/engine.h"

namespace tncsim_test {

struct Received {
  int64_t at = 0;    // virtual time the closing FEND arrived
  std::string body;  // type, port, stream and unstuffed payload
};

struct HostSide {
  std::string raw;  // every byte the host got
  tncsim::FrameDecoder decoder;
  std::vector<Received> frames;
  size_t checked = 0;  // frames already consumed by WaitFrame
};

struct Harness {
  tncsim::Sim sim;
  int64_t now = 0;
  std::vector<HostSide> hosts;
};

Harness MakeHarness(const tncsim::SimConfig& config = {});

/// Adds a TNC and its host side; returns its index.
int AddHost(Harness& h, const tncsim::TncConfig& config);

/// The host writes bytes, or a frame, to TNC `tnc` now.
void Send(Harness& h, int tnc, std::string_view bytes);
void SendFrame(Harness& h, int tnc, char type, char port, char stream, std::string_view payload);
void SendCommand(Harness& h, int tnc, std::string_view text, char port = '1', char stream = '0');

/// Runs the virtual clock for `us`, collecting what reaches every host.
void RunFor(Harness& h, int64_t us);

/// Runs until TNC `tnc` has sent a frame (not yet consumed) whose body starts with `prefix`;
/// consumes the frames up to it. Nullopt when none comes within `maxUs`.
std::optional<Received> WaitFrame(Harness& h, int tnc, std::string_view prefix,
                                  int64_t maxUs = 5'000'000);

/// Runs until the host's raw text contains `text`; false when it does not within `maxUs`.
bool WaitText(Harness& h, int tnc, std::string_view text, int64_t maxUs = 5'000'000);

/// Frames received so far whose body starts with `prefix`.
std::vector<Received> FramesWith(const Harness& h, int tnc, std::string_view prefix);

/// Host mode the way the host enters it from command mode: Ctrl-C CR, INT HOST, RESET, FEND FEND;
/// then drops what arrived so far.
void EnterHostMode(Harness& h, int tnc);

constexpr int64_t kMs = 1000;
constexpr int64_t kSec = 1'000'000;

}  // namespace tncsim_test
