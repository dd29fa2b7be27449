#pragma once

#include "scanner/channel/channel.h"
#include "scanner/channel/computermap.h"
#include "scanner/channel/groupoptions.h"

#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>

namespace qm::scanner {

// The port key of computer `number`: its COM number, plus 128 for MOSCAD links and
// plus the address for TCP; 0 when it has no port (com 0). Computers of one key
// share a channel.
int portKeyOf(const ombrel::Ombrel &ini, int number);

// The scanner's 254 channels and the map that binds each computer to one of them.
class ScannerChannels {
public:
    using OutputFactory = std::function<std::shared_ptr<ChannelOutput>(int index)>;

    // Every channel is complete and writes through the output `outputs` gives it.
    ScannerChannels(std::shared_ptr<const ChannelEnvironment> environment, const OutputFactory &outputs);

    CChannel &channel(int index) { return *m_channels[static_cast<std::size_t>(index)]; }
    const CChannel &channel(int index) const { return *m_channels[static_cast<std::size_t>(index)]; }

    // Reads [groups] and walks the computers of nodes 0..lastGr, addresses 1..254:
    // each gets the channel of its port key, channels taking keys in the order they
    // first appear. Run on channels that are reset or new.
    void BuildChannelMap();
    // The first channel that holds `key` or takes it; −1 for a key ≤ 0 or when all
    // channels hold other keys.
    int ClaimChannel(int key);

    const GroupOptions &options() const { return m_options; }
    const ComputerMap &computerMap() const { return m_map; }

    // The channel that a manual start for `number` runs on, or none: for a number
    // below 1, one no channel polls, and one beyond the map, which channel 0's status
    // box refuses.
    CChannel *ChannelForStart(qint64 number);

private:
    std::shared_ptr<const ChannelEnvironment> m_environment;
    std::array<std::unique_ptr<CChannel>, kScannerChannels> m_channels;
    ComputerMap m_map;
    GroupOptions m_options;
};

} // namespace qm::scanner
