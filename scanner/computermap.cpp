/*
 * Looks up a computer number's channel: nullopt outside 1..kMaxNumber, 0 where the walked map has
 * none.
 */
#include "scanner/computermap.h"

namespace qm::scanner {

std::optional<int> ComputerMap::channelOf(qint64 number) const
{
    if (number < 1 || number > kMaxNumber)
        return std::nullopt;
    // Clamped before the cast, so the narrowing cannot wrap.
    return m_walked.channelOf(static_cast<int>(std::min<qint64>(number, ChannelMap::kEntries + 1))).value_or(0);
}

void ComputerMap::setChannel(int number, int channel) { m_walked.setChannel(number, channel); }

} // namespace qm::scanner
