// The TNC's line while it is gone and as it comes back: a USB serial adapter that vanished (a
// loose cable, a hub's power save, a suspended laptop) or a network TNC whose server restarted.
// The run goes on: the Channels, their scrollbacks, the transmit line, the capture files and
// the QSO log stay; sends are refused with a short notice; status line 1 shows LOST where FLOW
// shows. line_watch.h tries the device again about once a second and, once it answers, finds
// out what the TNC kept. This half is what the rest of the program asks and the dispatch's
// hook; it holds no device logic.
//
//   phase      what it means                      left by
//   up         the line works                     the device going away
//   lost       waiting; a reopen about once a s   the device opening again
//   probing    STATUS sent framed, answer awaited a framed answer (kept host mode), or none
//                                                 in kProbeTicks (the TNC lost its state)
//   checking   each Channel that was connected    the last Channel's answer
//              asked for its link's state
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vh {

struct Host;
struct ReceivedFrame;

enum class LinePhase { kUp, kLost, kProbing, kChecking };

struct TncLineState {
  LinePhase phase = LinePhase::kUp;
  std::int64_t lostAtMicros = 0;  // Clock::Micros() when the device went
  std::int64_t nextTryAt = 0;     // Clock::Ticks() of the next reopen
  long attempts = 0;              // reopens tried since it went
  bool adapterRead = false;       // the serial number below was looked for
  std::string adapterSerial;      // the USB adapter's serial number seen at the last open
  std::string refusedAdapter;     // the serial number of an adapter not opened, told once
  std::string sysRoot = "/sys";   // where the kernel lists the devices (tests use a copy)
  std::int64_t askedAt = 0;       // Clock::Ticks() the probe or the check went out
  bool answered = false;          // the dispatch took the answer awaited
  std::string answer;             // its text
  std::vector<int> toCheck;       // Channels that were connected when the line went
  int checking = 0;               // the Channel whose link-state query is out
  int checkPort = 0, checkStream = 0;
  int cancelledReceive = -1;  // the Channel of a binary receive the loss cancelled
  int cancelledSend = -1;     // the same for a binary send
};

// Whether the TNC's line is not usable now (lost, or back and not yet checked).
bool TncLineDown(const Host& host);
// A send of the terminal's own while the line is down: refused with a short notice, true then.
bool LineRefusesSend(Host& host);
// The dispatch's hook: true when the frame is the answer the line watch awaits (taken).
bool LineFrameReceived(Host& host, const ReceivedFrame& frame);
// The notice that the line is lost, in lines that fit the box whatever the device's name.
std::string LineLostText(const std::string& device, const std::string& cause);
// The serial number of the USB adapter behind a tty device path ("/dev/ttyUSB0", or a symlink
// to one), as the kernel lists it under `sysRoot`; empty for a device without one (a
// pseudo-terminal, a built-in port) or one that is not there.
std::string UsbSerialNumber(const std::string& devicePath, const std::string& sysRoot);
// Whether a path names the adapter itself (/dev/serial/by-id/...): whatever its target now,
// it is the same adapter.
bool NamesTheAdapter(const std::string& devicePath);
// `text` cut into lines of at most `width` characters at blanks ("|" between them); a word
// longer than a line is cut where it must be.
std::string WrapForBox(const std::string& text, std::size_t width);

}  // namespace vh
