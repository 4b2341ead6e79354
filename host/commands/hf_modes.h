// The HF port's modes: the return to packet operation, and HF keyboard mode, in which typed
// text is keyed on the HF channel with a transmit line of its own. (The mode entries and the
// HF key commands build on these.)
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

// The TNC refused a mode command ("NOT WHILE ..."): the program follows it back to packet.
void OnModeRefused(Host& host);

}  // namespace vh
