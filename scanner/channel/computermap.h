#pragma once

#include "common/channelmap.h"

#include <QtGlobal>

#include <optional>

namespace qm::scanner {

// Computer number → channel. The walk of the channel map reaches the numbers
// 1..7254 only, and every other number of 1..134217727 reads channel 0, as numbers
// the walk never wrote do: calling-in controllers, numbered by their serial number,
// run on channel 0. Entries of nodes a later, shorter walk leaves out keep their
// channels.
class ComputerMap {
public:
    static constexpr qint64 kMaxNumber = 134217727; // 2^27 − 1

    // −1 when no channel polls the computer; nothing for a number outside 1..kMaxNumber.
    std::optional<int> channelOf(qint64 number) const;
    void setChannel(int number, int channel);

    // The first 7254 entries, as the dispatcher gets them.
    const ChannelMap &channelMap() const { return m_walked; }

private:
    ChannelMap m_walked;
};

} // namespace qm::scanner
