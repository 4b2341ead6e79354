// The HF port's modes: the return to packet operation; HF keyboard mode, in which typed text is
// keyed on the HF channel with a transmit line of its own; and the keys that start and end HF
// transmissions and links. (The mode entries, hf_entries.h, build on these.)
//
// The one-letter frames of the keys (FEND, the byte, FEND):
//   Key        Command               Frame
//   Home       HfTransmit            [T]   start transmitting
//   End        HfReceive             [E]   stop once the buffer is sent
//   Ctrl+End   HfReceiveNow          [R]   receive at once
//   F3         HfDisconnect          [D]   end the link (firmware above 50)
//   Ins        HfChangeOver          [T] or [E] by direction; in AMTOR the over "+?" as data
//   Ctrl+Home  HfImmediateCommand    [A]   (firmware above 50)
//   Del        HfDumpBuffer          byte 24: the TNC drops the text not yet sent
//   Shift+F7   HfQueryWru            "$" as data: AMTOR's who-are-you
#pragma once

namespace vh {

struct Host;

// Leaves any HF mode: [X] to the TNC, packet state, no link, no inversion, the keyboard back
// on the shown Channel; then a pause of 6 ticks for the TNC.
void ReturnToPacket(Host& host);

// Typed text goes to the HF channel from now on; the unsent line stays with the Channel it was
// typed on and HF keyboard mode's own line comes back.
void EnterHfKeyboard(Host& host);

// Typed text goes to the shown Channel again; its unsent line comes back, and HF keyboard
// mode keeps its own for the next time.
void LeaveHfKeyboard(Host& host);

// Home: in RTTY, ASCII, CW, FEC and the ARQ standbys, starts transmitting (HF keyboard mode
// turned on if need be).
void HfTransmit(Host& host);
// End: while transmitting in those states, stops once the TNC's buffer is sent.
void HfReceive(Host& host);
// Ctrl+End: while no link is up in an HF mode, the TNC goes to receive at once.
void HfReceiveNow(Host& host);
// F3 in HF keyboard mode: ends the link. Firmware 50 (a ZEV whose version was not recognised)
// ends an AMTOR link by leaving the mode and entering AMTOR standby again; later firmware sends
// [D] in the link states and returns to packet in any other; earlier firmware does nothing.
void HfDisconnect(Host& host);
// Ins: the change of direction in a link.
void HfChangeOver(Host& host);
// Ctrl+Home: the TNC's immediate command A, firmware above 50.
void HfImmediateCommand(Host& host);
// Del in HF keyboard mode: asks, then discards the TNC's unsent text and the transmit line.
void HfDumpBuffer(Host& host);
// Shift+F7 in HF keyboard mode: asks the AMTOR partner who it is, while this station sends.
void HfQueryWru(Host& host);

// The TNC refused a mode command ("NOT WHILE ..."): the program follows it back to packet.
void OnModeRefused(Host& host);

}  // namespace vh
