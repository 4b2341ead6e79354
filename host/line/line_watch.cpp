#include "host/line/line_watch.h"

#include <cstdio>

#include "host/channels/dispatch.h"
#include "host/channels/switch_channel.h"
#include "host/commands/dos_shell.h"
#include "host/commands/settings.h"
#include "host/history/history_store.h"
#include "host/core/host.h"
#include "host/files/binary_receiver.h"
#include "host/files/binary_sender.h"
#include "host/files/command_files.h"
#include "host/files/text_upload.h"
#include "host/files/transfer_header.h"
#include "host/link/detect_tnc.h"
#include "host/link/frames.h"
#include "host/link/link_ui.h"
#include "host/link/process_frame.h"
#include "host/link/serial_port.h"
#include "host/link/tnc_hold.h"
#include "host/screen/screen_layout.h"
#include "host/yapp/yapp_transfer.h"

namespace vh {

namespace {

std::int64_t Now(Host& host) {
  return host.platform.clock->Ticks();
}

// A line on a Channel, shown when it is the one in view.
void Say(Host& host, int channel, const std::string& text) {
  StoreScrollback(host, channel, text + "\r\n", HistoryDirection::kStatus);
  if (channel == host.link.currentChannel) {
    PrintInWindow(host.platform, host.screen.windows, kReceiveWindow, text + "\r\n");
  }
}

// The transfers cannot go on without the line: each is cancelled with its own texts, its file
// closed and kept. What they send to the far end now goes nowhere; a receive sends its cancel
// again once its link is known to have survived.
void CancelTransfers(Host& host) {
  TransferState& t = host.transfers;
  host.line.cancelledReceive = t.receivingChannel;
  host.line.cancelledSend = t.sendingChannel;
  // Named before the cancels forget them.
  std::string what;
  if (t.receivingChannel != -1 && !t.binaryReceive.fullPath.empty()) {
    what += "|" + WrapForBox("The binary receive into " + t.binaryReceive.fullPath +
                                 " was cancelled; the part received is kept in that file.",
                             60);
  }
  if (t.sendingChannel != -1) {
    what += "|" + WrapForBox("The binary send of " + t.binarySend.baseName + " was cancelled.", 60);
  }
  if (t.uploadChannel != -1) what += "|The upload was cancelled.";
  for (int c = 1; c < kChannelSlots; ++c) {
    const std::string yapp = YappEnd(host, c);
    if (!yapp.empty()) what += "|" + WrapForBox(yapp, 60);
  }
  if (t.uploadChannel != -1) UploadStep(host, "", kUploadCancel);
  if (t.sendingChannel != -1) BinarySenderStep(host, "locally");
  if (t.receivingChannel != -1) BinaryReceiverStep(host, 0, kBinaryCancelWord);
  if (!what.empty()) {
    PassingNotice(host, "With the TNC line lost:" + what, host.config.MessageDelay);
  }
}

void Lost(Host& host) {
  TncLineState& line = host.line;
  line.phase = LinePhase::kLost;
  line.lostAtMicros = host.platform.clock->Micros();
  line.attempts = 0;
  line.nextTryAt = Now(host) + kReopenTicks;
  line.toCheck.clear();
  for (int c = 1; c <= host.channels.connectionCount; ++c) {
    if (host.channels.channels[c].status != kChannelFree) line.toCheck.push_back(c);
  }
  host.link.pendingConnect = PendingConnect{};
  LinkRedrawStatus(host);
  CancelTransfers(host);
}

// A Channel whose link did not come through: free again, its link ended in the station
// history, and the AGW client that owned it told as the TNC's own report of the end would tell
// it.
void LinkLost(Host& host, int c) {
  Channel& ch = host.channels.channels[c];
  Say(host, c, "*** The link was lost with the TNC line");
  HistoryLinkDown(host, c);
  const int port = ch.portByte.empty() ? -1 : DecodePort(ch.portByte[0]);
  const int stream = ch.streamByte.empty() ? 0 : DecodeStream(ch.streamByte[0]);
  if (port >= 1 && port <= 2 && stream >= 1 && stream < kMapStreams) {
    const ReceivedFrame end{'S',  ch.portByte[0], ch.streamByte[0],
                            port, stream,         "*** DISCONNECTED"};
    AgwFrameReceived(host, end, c);
    host.channels.channelMap[stream][port] = 0;
  }
  FreeChannel(ch);
}

std::string Duration(std::int64_t micros) {
  const long seconds = static_cast<long>(micros / 1000000);
  char text[48];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%ld s", seconds);
  } else {
    std::snprintf(text, sizeof text, "%ld min %ld s", seconds / 60, seconds % 60);
  }
  return text;
}

void Back(Host& host, const std::string& what) {
  TncLineState& line = host.line;
  line.phase = LinePhase::kUp;
  const std::int64_t gone = host.platform.clock->Micros() - line.lostAtMicros;
  LinkRedrawStatus(host);
  PassingNotice(host,
                WrapForBox("The TNC line is back after " + Duration(gone) + " (" +
                               std::to_string(line.attempts) + " tries).",
                           60) +
                    "|" + WrapForBox(what, 60),
                host.config.MessageDelay);
}

// Asks the next noted Channel's stream for its link's state; back to work after the last.
void CheckNext(Host& host) {
  TncLineState& line = host.line;
  while (!line.toCheck.empty()) {
    const int c = line.toCheck.front();
    line.toCheck.erase(line.toCheck.begin());
    const Channel& ch = host.channels.channels[c];
    if (ch.status == kChannelFree || ch.portByte.empty() || ch.streamByte.empty()) continue;
    line.phase = LinePhase::kChecking;
    line.checking = c;
    line.checkPort = DecodePort(ch.portByte[0]);
    line.checkStream = DecodeStream(ch.streamByte[0]);
    line.answered = false;
    line.answer.clear();
    line.askedAt = Now(host);
    SendFramePastGate(host, HostModeFrame('C', ch.portByte[0], ch.streamByte[0], "CONNECT"));
    return;
  }
  Back(host, "The TNC kept host mode; its links were checked.");
}

// The answer to a Channel's link-state query, or none in time.
void Checked(Host& host) {
  TncLineState& line = host.line;
  const int c = line.checking;
  const std::string answer = UpperText(line.answer);
  if (answer.find("DISCONNECTED") != std::string::npos) {
    LinkLost(host, c);
  } else if (line.answered && answer.find("CONNECTED") != std::string::npos) {
    Say(host, c, "*** The link survived the loss of the TNC line");
    if (c == line.cancelledReceive || c == line.cancelledSend) {
      SendTransferMessage(host, c, kBinaryCancelWord);
    }
  } else {
    std::string said = line.answer;
    while (!said.empty() && (said.back() == '\r' || said.back() == '\n'))
      said.pop_back();
    Say(host, c,
        "*** The link's state is unknown after the TNC line came back" +
            (line.answered ? " (the TNC answered \"" + said + "\")" : std::string(" (no answer)")));
  }
  LinkRedrawStatus(host);
  CheckNext(host);
}

// No framed answer: the TNC was switched off or reset and is in command mode again.
void PowerCycled(Host& host) {
  TncLineState& line = host.line;
  for (int c : line.toCheck) {
    if (host.channels.channels[c].status != kChannelFree) LinkLost(host, c);
  }
  line.toCheck.clear();
  // The clients' links are all gone with the TNC's state.
  AgwFrameReceived(host, ReceivedFrame{'S', '0', '0', 0, 0, ""}, 0);
  host.splitter = FrameSplitterState{};
  host.tncLink = DetectTnc(host);
  std::string what = "The TNC had lost its state: host mode was entered again";
  if (host.tncLink != 0) {
    SendMaxusers(host);
    if (host.platform.files->Exists(kStartCommandFile)) {
      SendCommandFileByName(host, kStartCommandFile);
    }
  } else {
    what = "The TNC could not be brought into host mode again";
  }
  what += "; every link was lost.";
  if (host.link.hfState != 0) {
    host.link.hfState = 0;
    what += " The HF port is back to packet.";
  }
  Back(host, what);
}

// The device path of the TNC's port.
std::string PortPath(Host& host) {
  return host.platform.serial != nullptr ? host.platform.serial->PortPath(host.config.CommPort)
                                         : std::string();
}

// Whether the adapter at the port's path is the one the TNC was on. A by-id path names the
// adapter itself; a plain /dev/ttyUSBn may be another adapter plugged in meanwhile, known by
// its serial number; a device without one (a pseudo-terminal, a built-in port) is taken by its
// path.
bool SameAdapter(Host& host) {
  TncLineState& line = host.line;
  const std::string path = PortPath(host);
  if (NamesTheAdapter(path) || line.adapterSerial.empty()) return true;
  const std::string now = UsbSerialNumber(path, line.sysRoot);
  if (now.empty() || now == line.adapterSerial) return true;
  if (now != line.refusedAdapter) {
    line.refusedAdapter = now;
    PassingNotice(host,
                  WrapForBox("Another adapter (serial number " + now + ") is at " + path +
                                 "; the TNC's (serial number " + line.adapterSerial +
                                 ") is awaited, and that one is not opened. Name the port by "
                                 "its /dev/serial/by-id/ path to follow the adapter itself.",
                             60),
                  host.config.MessageDelay);
  }
  return false;
}

void TryReopen(Host& host) {
  TncLineState& line = host.line;
  line.nextTryAt = Now(host) + kReopenTicks;
  ++line.attempts;
  if (!SameAdapter(host)) return;
  const int port = host.config.CommPort;
  if (host.serial.openPort != 0) SerialClose(host, port);
  // A network port's connect goes on between the tries, without waiting or a box.
  if (host.platform.serial != nullptr) host.platform.serial->SetOpenInBackground(true);
  const bool opened = ReopenPort(host, port, false);
  if (host.platform.serial != nullptr) host.platform.serial->SetOpenInBackground(!opened);
  if (!opened) {
    SerialKeepGone(host, port);
    return;
  }
  ReleaseTnc(host);
  // What came before the line went is no part of a frame now.
  host.splitter = FrameSplitterState{};
  line.phase = LinePhase::kProbing;
  line.answered = false;
  line.answer.clear();
  line.askedAt = Now(host);
  SendFramePastGate(host, HostModeFrame('C', '1', '0', "STATUS"));
  LinkRedrawStatus(host);
}

}  // namespace

void WatchTncLine(Host& host) {
  TncLineState& line = host.line;
  if (line.phase != LinePhase::kUp && line.phase != LinePhase::kLost && SerialDeviceGone(host)) {
    // Gone again while it was being checked.
    line.phase = LinePhase::kLost;
    line.nextTryAt = Now(host) + kReopenTicks;
    LinkRedrawStatus(host);
    return;
  }
  switch (line.phase) {
    case LinePhase::kUp:
      if (!line.adapterRead && host.serial.openPort != 0 && !SerialDeviceGone(host)) {
        // The adapter the TNC is on, for telling it from another one after a loss.
        line.adapterRead = true;
        line.adapterSerial = UsbSerialNumber(PortPath(host), line.sysRoot);
      }
      if (SerialDeviceGone(host)) Lost(host);
      return;
    case LinePhase::kLost:
      if (Now(host) >= line.nextTryAt) TryReopen(host);
      return;
    case LinePhase::kProbing:
      if (line.answered) {
        CheckNext(host);
      } else if (Now(host) - line.askedAt >= kProbeTicks) {
        PowerCycled(host);
      }
      return;
    case LinePhase::kChecking:
      if (line.answered || Now(host) - line.askedAt >= kCheckTicks) Checked(host);
      return;
  }
}

}  // namespace vh
