/*
 * Unpacks red from the lowest byte, then green, then blue; higher bits are ignored.
 */
#include "platform/chart/chart.h"

namespace qm::chart {

QColor fromWindowsColour(std::uint32_t value)
{
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

} // namespace qm::chart
