/*
 * Splits computer numbers three ways: refused, channel 0 beyond the walked entries, or the stored
 * entry, where the cast to int loses nothing.
 */
#include "scanner/channel/computermap.h"

namespace qm::scanner {

std::optional<int> ComputerMap::channelOf(qint64 number) const
{
    if (number < 1 || number > kMaxNumber)
        return std::nullopt;
    if (number > ChannelMap::kEntries)
        return 0; // beyond the walk
    return m_walked.channelOf(static_cast<int>(number));
}

void ComputerMap::setChannel(int number, int channel) { m_walked.setChannel(number, channel); }

} // namespace qm::scanner
