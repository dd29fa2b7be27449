#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qm::dispatcher {

// Which scanner channel serves each flow computer, as the scanner's channel map
// last said. A number the map does not cover (0, numbers past its end, serial
// numbers of calling-in computers, every number before the first map) is served by
// channel 0, as the scanner runs such computers there.
class ChannelTable {
public:
    // entries[i] is the channel of computer i + 1, or −1; checked by the caller.
    void load(std::vector<std::int32_t> entries) { m_entries = std::move(entries); }

    // The channel whose queue takes the computer's requests; nothing when the
    // scanner polls the computer on no channel.
    std::optional<int> channelOf(std::uint32_t number) const;

private:
    std::vector<std::int32_t> m_entries;
};

} // namespace qm::dispatcher
