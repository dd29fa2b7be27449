#pragma once

// Telephone modems: dialling with its repeats, reusing a line whose carrier
// holds, and hanging up.
//
//   if (!ConnectPhone(channel)) ...   // the lines say why
namespace qm::scanner {

class CChannel;

// Opens the port and dials, or keeps the open line when the port, the modem's
// texts and the carrier are still those of the last call; true when connected.
bool ConnectPhone(CChannel &channel);

// Wakes the modem, sets it up with the computer's initialisation text and dials
// up to [qor<N>] dialRpt times; true on CONNECT. A modem that does not answer
// closes the port.
bool DialModem(CChannel &channel);

// Hangs up: with `escape` by "+++" and ATH0 while the modem answers the escape,
// otherwise (or when it does not) by dropping DTR for a second, then ATH0.
void HangUp(CChannel &channel, bool escape);

} // namespace qm::scanner
