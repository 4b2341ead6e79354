#include "host/link/port_check.h"

#include "host/core/host.h"
#include "host/link/serial_port.h"
#include "host/link/tnc_hold.h"
#include "host/link/translation.h"
#include "platform/ui/dialogs.h"

namespace vh {

namespace {

constexpr int kQuitButton = 1;

// A decimal number as the messages print it: a blank in front of a positive one.
std::string Numbered(int n) {
  return n >= 0 ? " " + std::to_string(n) : std::to_string(n);
}

}  // namespace

std::string PortDetectionText(int configuredPort, const std::array<int, 4>& detected) {
  std::string text = "  You are configured for serial port #" + Numbered(configuredPort) +
                     "| |  Detected ports were: | | ";
  for (int port = 1; port <= 4; ++port) {
    text += Numbered(port) + (detected[port - 1] != 0 ? " Y  " : " N  ");
  }
  return text + "| |  Choose action:";
}

int CheckAndOpenPort(Host& host) {
  const Config& cfg = host.config;
  const int port = cfg.CommPort;
  SerialClose(host, port);
  if (port > 2 && cfg.Ps2Ports != 0) SerialUseAlternateAddresses(host);

  const std::array<int, 4> detected = SerialDetectPorts(host);
  if (port >= 1 && port <= 4 && detected[port - 1] == 0) {
    const int choice = MessageBox(host.platform, PortDetectionText(port, detected),
                                  {"Quit", "Continue Anyway", ""});
    // Esc is no decision to go on.
    if (choice == kQuitButton || choice == 0) return -1;
  }

  const int addressStatus = SerialSetPortAddress(host, port, cfg.PortAddress, cfg.PortIrq);
  const int bufferStatus = SerialSetBufferSizes(host, port, kHostReceiveBuffer);
  const int openStatus = SerialOpen(host, port, cfg.CommSpeed, 0, 1, 8);
  if (openStatus == kSerialNoDevice) {
    // Which device and why: a code alone tells the operator nothing.
    MessageBox(host.platform, "  " + host.serial.openError + " ", {"OK", "", ""});
  }
  const int ctsStatus = SerialEnableCtsHandshake(host, port);
  // Only an open device can say what its UART is.
  if (openStatus == kSerialOk && host.platform.serial->Fifo() == UartFifo::Fifo16550) {
    PassingNotice(host, "  16550 Buffered UART Detected and Enabled ", cfg.MessageDelay);
  }
  LoadTranslationTables(host);
  if (addressStatus != 0 || bufferStatus != 0 || openStatus != 0 || ctsStatus != 0) return -1;
  return 0;
}

}  // namespace vh
