/*
 * Picks the byte order of a record's leading time stamp: the controller letters decide first, then
 * family and firmware.
 */
#include "scanner/records/recordstamp.h"

#include "common/datakind.h"

namespace qm::scanner {

StampOrder recordStampOrder(const RecordDevice &device, char letter)
{
    if (DataKind::isControllerLetter(letter))
        return StampOrder::YearFirst;
    if (device.family == RecordFamily::Other && device.firmware >= 45)
        return StampOrder::YearFirst;
    return StampOrder::MonthFirst;
}

} // namespace qm::scanner
