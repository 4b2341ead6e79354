// The simulated TNC engine: bytes in from the host, bytes out to the host, and a clock passed in.
//
// The engine reads no clock and starts no thread. The caller hands it the bytes the host wrote
// (FromHost), lets it act on everything due (Advance), asks when it next has something to do
// (NextDeadline) and takes what the serial line has carried to the host (TakeToHost). Both
// directions of the serial line run at the TNC's configured speed, so a test on a virtual clock
// sees the same timing as the host would see on a real line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/tncsim/sim.h"

namespace tncsim {

// ---- Building a simulation ----

/// A simulation with no TNC yet.
Sim MakeSim(const SimConfig& config);

/// Adds a TNC in its start state; returns its index.
int AddTnc(Sim& sim, const TncConfig& config);

/// Adds a station that answers connects; returns its index.
int AddStation(Sim& sim, const StationConfig& config);

// ---- Driving it ----

/// The host wrote `bytes` to TNC `tnc` at time `now`. They are taken at the line speed.
void FromHost(Sim& sim, int tnc, int64_t now, std::string_view bytes);

/// Acts on every deadline up to and including `now`, in time order.
void Advance(Sim& sim, int64_t now);

/// The earliest time after which something will happen, nullopt when nothing is pending.
std::optional<int64_t> NextDeadline(const Sim& sim);

/// Advances to `now` and returns the bytes the line has carried to the host since the last call.
std::string TakeToHost(Sim& sim, int tnc, int64_t now);

/// Bytes the host wrote that the line has not carried to the TNC yet (a fake serial device
/// bounds its writes by this, as a kernel buffer would).
size_t PendingFromHost(const Sim& sim, int tnc);

/// The host raised (true) or dropped (false) RTS at `now`: while it is down the TNC starts no
/// new byte towards the host.
void SetHostRts(Sim& sim, int tnc, int64_t now, bool on);

/// Free buffer space as the TNC reports it after "FREE BYTES".
int FreeBytes(const Sim& sim, int tnc);

/// Finds a TNC by name, by call or by number from 1; -1 when none matches.
int FindTnc(const Sim& sim, std::string_view key);

// ---- The serial line unplugged and replugged ----

/// The TNC's serial line goes away, as an unplugged USB serial adapter does: the bytes the host
/// wrote that the line has not carried are lost, and so are the bytes the line carried that the
/// host has not taken. Until a replug, FromHost drops what it is given, PendingFromHost is 0 and
/// TakeToHost returns nothing, while what the TNC sends waits in order in the line, as with RTS
/// off. The TNC itself stays powered: its mode, links and parameters are kept. Calls plugHook.
/// Nothing happens when the line is already unplugged.
void UnplugTnc(Sim& sim, int tnc);

/// The line comes back. `reset` false: everything as it was, and what the TNC held goes to the
/// host. `reset` true: the TNC was power-cycled meanwhile: every link ends (the far ends are
/// told), what it held is lost, the frame decoder is cleared, and it is in command mode with its
/// power-on parameters, MAXUSERS and MYCALL, silent until the host types (as a TNC started in
/// command mode). Calls plugHook first. False with the reason in `error`, and nothing changed,
/// when the TNC does not exist, its line is not unplugged or plugHook refuses.
bool ReplugTnc(Sim& sim, int tnc, bool reset, std::string& error);

/// True while the TNC's line is unplugged (false for a TNC that does not exist).
bool LineUnplugged(const Sim& sim, int tnc);

// ---- Used by the engine's modules ----

/// Runs `fire` at time `at` (not before the current time).
void Schedule(Sim& sim, int64_t at, std::function<void(Sim&)> fire);

/// Queues a frame to the host, traced.
void SendFrameToHost(Sim& sim, int tnc, char type, char port, char stream,
                     std::string_view payload);

/// Queues a header-only frame (for example "?0H") to the host, traced.
void SendBareFrameToHost(Sim& sim, int tnc, std::string_view body);

/// Queues plain text to the host (command mode), traced.
void SendTextToHost(Sim& sim, int tnc, std::string_view text);

/// Adds an event line to the trace.
void NoteEvent(Sim& sim, int tnc, std::string text);

/// The port character for port 1 or 2, the stream character for stream 0 to 26.
char PortChar(int port);
char StreamChar(int stream);

}  // namespace tncsim
