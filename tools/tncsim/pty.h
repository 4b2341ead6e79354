// A pseudo-terminal that stands in for a TNC's serial port.
//
// The simulator owns the master side and keeps its own handle on the device (slave) side open,
// so the host closing and reopening the port is no hang-up. The device is published as a
// symlink at a path chosen on the command line, replaced atomically.
#pragma once

#include <string>

namespace tncsim {

struct Pty {
  int master = -1;
  int device = -1;         // our own handle on the device side, never read
  std::string devicePath;  // /dev/pts/N
  std::string linkPath;    // the published symlink
};

/// Opens a pseudo-terminal in raw mode and publishes it at `linkPath`. An existing symlink
/// there is replaced; any other file is left alone and reported as an error.
bool OpenPty(const std::string& linkPath, Pty& pty, std::string& error);

/// Removes the symlink (if it still points at our device) and closes both sides: a host that
/// has the device open sees a hang-up, as when an adapter is unplugged.
void ClosePty(Pty& pty);

}  // namespace tncsim
