/*
 * Finds a computer's channel by its number, counted from 1.
 */
#include "dispatcher/channeltable.h"

#include "common/channelmap.h"

namespace qm::dispatcher {

std::optional<int> ChannelTable::channelOf(std::uint32_t number) const
{
    // Zero must be caught here, as number - 1 would wrap around.
    if (number < 1 || number > m_entries.size())
        return 0;
    const std::int32_t channel = m_entries[number - 1];
    if (channel == ChannelMap::kNoChannel)
        return std::nullopt;
    return channel;
}

} // namespace qm::dispatcher
