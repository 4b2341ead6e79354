#include "host/commands/help_box.h"

#include "host/link/tnc_hold.h"

namespace vh {

std::string KeyHelpText() {
  constexpr char kUp = 24, kDown = 25, kRight = 26, kLeft = 27;
  std::string text;
  text += " F1    Connect on Port 1        SF1    Increase Speed | ";
  text += "F2    Connect on Port 2        SF2    HF Shift/CW BW | ";
  text += "F3    Disconnect this stream   SF3    Invert Mark/Space | ";
  text += "F4    Goto a Channel           SF4    Show Connections | ";
  text += "F5    Capture this Channel     SF5    Xmit ASCII File | ";
  text += "F6    Print this Channel       SF6    Enter Log Data  | ";
  text += "F7    Toggle Unproto Port      SF7    Query WRU       | ";
  text += "F8    Clear Scrollback Buffer  SF8    Enter Other Call| ";
  text += "F9    Replay last text typed   SF9    Send Date & Time| ";
  text += "F10   Display this screen      SF10   Send Call Xchg  | ";
  text += "ESC   Return to Command Channel |  | ";
  text += "CTRL F1-F10  Transmit Buffer | | ";
  text += kUp;
  text += "     Monitor Window Buffer    ";
  text += kDown;
  text += "      Receive Data Buffer | ";
  text += kLeft;
  text += "     Edit HF Xmit             ";
  text += kRight;
  text += "      Edit Packet Xmit    | ";
  text += "HOME  HF Mode Goto Xmit        END    HF Mode Goto Recv | ";
  text += "L Btn Grab Call From Screen    R Btn  Show Connections   ";
  return text;
}

void ShowKeyHelp(Host& host) {
  HeldMessageBox(host, KeyHelpText());
}

}  // namespace vh
