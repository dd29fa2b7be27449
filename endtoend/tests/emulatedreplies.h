#pragma once

#include "common/devicepacket.h"
#include "emulators/device/devicemodel.h"
#include "scanner/records/recordsize.h"

#include <QDateTime>

#include <QByteArray>

// What the scanner takes from an emulated device's reply to a parameter read, and
// hands to the adapter: the record of the letter, cut where the scanner's layouts
// say and turned into the byte order the adapter reads.
namespace qm::endtoend::test {

// The reply of `model` to a read of `function` for run 1, and the record of
// `letter` that the scanner takes from it for a device it knows as `device`.
QByteArray scannerRecord(emulators::DeviceModel &model, const scanner::RecordDevice &device, int function, char letter);

// The records of archive `letter` of `model` as the scanner hands them to the adapter
// for a device it knows as `device`: each cut where the scanner's layouts say (an
// eeprom record without its CRC) and turned into the byte order the adapter reads.
struct ScannerArchive {
    QByteArray records;
    std::uint32_t hint = 0; // 1: Cosvari records of the long layout
};
ScannerArchive scannerArchive(const emulators::DeviceModel &model, const scanner::RecordDevice &device, char letter);

// The record of `letter` at `time` of a flow computer that calls in, as the packet
// buffer hands it to the adapter: a NetRecordPacket's data.
QByteArray callingInPacket(const DevicePacket::Header &device, char letter, const QDateTime &time);

} // namespace qm::endtoend::test
