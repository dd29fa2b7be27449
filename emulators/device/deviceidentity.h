#pragma once

// What an emulated device is.
namespace qm::emulators {

// The hour at which the metering days of the polled computers begin, as their
// identifications tell it; days they stamp by their date alone begin then too.
inline constexpr int kContractHour = 10;

enum class Protocol {
    Tarvenix,  // Tarvenix, Quindle, Brastow
    Mirelda,   // Mirelda, Pendrel, Delvane and eeprom devices
    Cosvari,
    Controller // the chromatograph controller
};

struct DeviceIdentity {
    Protocol protocol = Protocol::Mirelda;
    int address = 1;
    int firmware = 45;
    int platform = 1;
    bool delvane = false;
    // Archives in eeprom: records carry their own CRCs and follow the eeprom
    // requests (pages by begin time and by archive index).
    bool eeprom = false;
    // Multi-byte values, archive indexes among them, most significant byte first
    // (what the scanner assumes while [qor<N>] swap is 0).
    bool bigEndian = true;
    // Record layout flags beyond Delvane (RecordFlag of scanner/records/recordsize.h):
    // b163 bits 1 and 2, bit 4 of b65.
    unsigned recordFlags = 0;
};

} // namespace qm::emulators
