#pragma once

// Line adapters, on a line of their own or behind a telephone modem: the set-up
// from the computer's settings and the calibration file, and reuse while the
// values in force are still the computer's.
namespace qm::scanner {

class CChannel;

// Opens the port and sets the adapter up, unless it is open at this rate with the
// same ten values in force; true when connected.
bool ConnectAdapter(CChannel &channel);
// Dials the modem, then sets up the adapter behind it.
bool ConnectPhoneAdapter(CChannel &channel);

// Takes the adapter to its commands and sends line, speed, options and levels;
// true when each was answered "0" (the first) or "0" or "4" (the others).
bool ConfigureLineAdapter(CChannel &channel);

} // namespace qm::scanner
