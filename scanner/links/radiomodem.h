#pragma once

// Radio modems: the set-up at the command framing (7 data bits with odd parity
// unless [qor<N>] vPad says 8 bits), the call to the computer's station, and the
// switch to 8 data bits without parity for the frames.
namespace qm::scanner {

class CChannel;

// Opens the port and sets the radio modem up, unless it is open at this rate and
// still connected to the same station; true when connected.
bool ConnectRadio(CChannel &channel);

// Resets the modem by DTR, calls the station at the command framing and switches
// the port to the frame framing; true when the modem answered each step.
bool SetUpRadioModem(CChannel &channel);

} // namespace qm::scanner
