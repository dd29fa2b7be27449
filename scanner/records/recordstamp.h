#pragma once

#include "scanner/records/recordsize.h"

// The six time-stamp bytes at the start of a device record, declared once for the
// paged reads, which check and follow them, and for the device emulator, which
// writes them.
namespace qm::scanner {

enum class StampOrder : std::uint8_t {
    MonthFirst, // month, day, year − 2000, hour, minute, second
    YearFirst,  // year − 2000, month, day, hour, minute, second
};

// Controller records and the records of Mirelda-protocol computers from firmware
// 45 on start with the year; the older layouts with the month.
StampOrder recordStampOrder(const RecordDevice &device, char letter);

} // namespace qm::scanner
