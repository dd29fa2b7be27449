#pragma once

#include <QString>

#include <cstdint>

// The texts of alarm records, one decoder per device family (tables in
// common/alarmtables.h). A value named in a text is the record's float field by
// FormatFloatAuto (scale 1, no unit).
namespace qm::scanner {

// "(%.3d) …" of a Tarvenix-family alarm; the value field in the device's own order.
// An input number above 4 has no name; a code without a text gives "(%.3d)" alone.
QString TarvenixAlarmText(int code, int input, const std::uint8_t *value);

// What the Mirelda decoder needs to know of the computer and the run.
struct MireldaAlarmFlags {
    bool compressOff = false; // CChannel::IsCompressOff
    bool eeprom = false;      // CChannel::IsEepromDevice
    bool counterRun = false;  // CChannel::RunHasCounter
    bool noless25 = false;    // CChannel::IsNoLess25
    bool swap = false;        // CChannel::NeedsByteSwap
    int platform = 0;         // nPlat
};

// "(%.3d) …" of a Mirelda-protocol alarm (event code 0..70 ends a condition, the
// same plus 128 starts it); a code without a text shows the point and the value
// field's four bytes.
QString MireldaAlarmText(int code, int point, int runByte, const std::uint8_t *value, const MireldaAlarmFlags &flags);

// "[%.4x] …" of a Cosvari alarm; an unknown code gives the bracketed code alone.
QString CosvariAlarmText(int code);

} // namespace qm::scanner
