/*
 * Turns the phase in host.line into refusals for sends and picks out the one frame the line watch
 * is waiting for. Nothing here changes the phase: LineFrameReceived only stores the answer and
 * sets answered, which has to be cleared again before another answer can be taken. Apart from that
 * state, the adapter lookup reads the kernel's device tree, and the text helper folds the loss
 * notice to the width of the box.
 */
#include "host/line/tnc_line.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host/core/host.h"
#include "host/link/process_frame.h"
#include "host/link/tnc_hold.h"

namespace vh {

namespace {

constexpr std::size_t kBoxWidth = 60;

}  // namespace

bool TncLineDown(const Host& host) {
  return host.line.phase != LinePhase::kUp;
}

bool LineRefusesSend(Host& host) {
  if (!TncLineDown(host)) return false;
  HeldNotice(host, host.line.phase == LinePhase::kLost
                       ? " The TNC line is lost: nothing can be sent until it is back "
                       : " The TNC line is back and being checked: a moment, please ");
  return true;
}

bool LineFrameReceived(Host& host, const ReceivedFrame& f) {
  TncLineState& line = host.line;
  if (f.type != 'C' || line.answered) return false;
  if (line.phase == LinePhase::kProbing) {
    // Any framed answer: the TNC is still in host mode.
    line.answered = true;
    line.answer = f.payload;
    return true;
  }
  // Port and stream must both match the query that is out, since another Channel's answer would be
  // credited to the wrong link.
  if (line.phase == LinePhase::kChecking && f.port == line.checkPort &&
      f.stream == line.checkStream) {
    line.answered = true;
    line.answer = f.payload;
    return true;
  }
  return false;
}

std::string UsbSerialNumber(const std::string& devicePath, const std::string& sysRoot) {
  std::error_code ec;
  // Resolving symlinks first turns a by-id path into the kernel's own name, such as ttyUSB0, which
  // is how class/tty lists the device.
  const std::filesystem::path real = std::filesystem::canonical(devicePath, ec);
  if (ec) return {};
  const std::filesystem::path root(sysRoot);
  std::filesystem::path dir =
      std::filesystem::canonical(root / "class" / "tty" / real.filename() / "device", ec);
  if (ec) return {};
  // The tty's interface sits below the USB device, which holds the serial number.
  const std::filesystem::path devices = std::filesystem::weakly_canonical(root / "devices", ec);
  // Climbs at most eight levels and ends at the devices root; the nearest non-empty serial file
  // wins.
  for (int up = 0; up < 8 && dir.has_parent_path() && dir != devices; ++up) {
    std::ifstream in(dir / "serial");
    std::string serial;
    if (in && std::getline(in, serial) && !serial.empty()) return serial;
    dir = dir.parent_path();
  }
  return {};
}

bool NamesTheAdapter(const std::string& devicePath) {
  return devicePath.starts_with("/dev/serial/by-id/");
}

std::string WrapForBox(const std::string& text, std::size_t width) {
  std::string out, line;
  std::size_t at = 0;
  const auto flush = [&] {
    if (!out.empty()) out += '|';
    out += line;
    line.clear();
  };
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // A word longer than a line (a long device path) fills the line it starts on.
    while (word.size() > width) {
      // With width 60 and 12 characters on the line, room is 60 - 13 = 47: an 80-character word
      // puts 47 here and leaves 33 for the next line. std::min keeps the unsigned subtraction from
      // wrapping when the line is already full.
      const std::size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
      if (room == 0) {
        flush();
        continue;
      }
      line += (line.empty() ? "" : " ") + word.substr(0, room);
      word.erase(0, room);
      flush();
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) flush();
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty() || out.empty()) flush();
  return out;
}

std::string LineLostText(const std::string& device, const std::string& cause) {
  return WrapForBox("The TNC line (" + device + ") is lost: " + cause +
                        ". The program waits for it to come back and carries on then; "
                        "until then nothing can be sent.",
                    kBoxWidth);
}

}  // namespace vh
