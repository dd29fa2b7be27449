#pragma once

#include "emulators/device/devicemodel.h"
#include "scanner/records/recordsize.h"

#include <QByteArray>

// What the scanner takes from an emulated device's reply to a parameter read, and
// hands to the adapter: the record of the letter, cut where the scanner's layouts
// say and turned into the byte order the adapter reads.
namespace qm::endtoend::test {

// The reply of `model` to a read of `function` for run 1, and the record of
// `letter` that the scanner takes from it for a device it knows as `device`.
QByteArray scannerRecord(emulators::DeviceModel &model, const scanner::RecordDevice &device, int function, char letter);

} // namespace qm::endtoend::test
