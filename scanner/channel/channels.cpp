/*
 * Turns each computer's configured port into a key and gives computers with equal keys one
 * channel. BuildChannelMap fills the map that ChannelForStart later only looks up, so it has to
 * run first. The keys are held by the channels themselves, not by the map.
 */
#include "scanner/channel/channels.h"

#include "common/device.h"
#include "scanner/channel/texts.h"

namespace qm::scanner {

namespace {
constexpr int kMoscadKeyOffset = 128;
} // namespace

int portKeyOf(const ombrel::Ombrel &ini, int number)
{
    const auto q = ini.qor(number);
    const int com = q.read(ombrel::qor::com);
    // Tested before the link kind: a TCP computer with com 0 would otherwise get its bare address
    // as a key.
    if (com == 0)
        return 0;
    switch (connectKindFromText(q.read(ombrel::qor::connect)).value_or(ConnectKind::None)) {
    case ConnectKind::Moscad:
        return com + kMoscadKeyOffset;
    case ConnectKind::Tcp:
        return com + addressOf(number);
    default:
        return com;
    }
}

ScannerChannels::ScannerChannels(std::shared_ptr<const ChannelEnvironment> environment, const OutputFactory &outputs)
    : m_environment(std::move(environment))
{
    for (int i = 0; i < kScannerChannels; ++i)
        m_channels[static_cast<std::size_t>(i)] = std::make_unique<CChannel>(i, outputs(i), m_environment);
}

void ScannerChannels::BuildChannelMap()
{
    // One snapshot serves the whole walk, so all keys come from the same configuration text.
    const ombrel::Ombrel ini = m_environment->ini.snapshot();
    m_options = readGroupOptions(ini);
    for (int node = 0; node <= m_options.lastGroup; ++node) {
        for (int address = 1; address <= kMaxAddress; ++address) {
            const int number = computerNumber(node, address);
            m_map.setChannel(number, ClaimChannel(portKeyOf(ini, number)));
        }
    }
}

int ScannerChannels::ClaimChannel(int key)
{
    if (key <= 0)
        return ChannelMap::kNoChannel;
    // Channels are claimed from index 0 up, so a key's holder comes before any unclaimed channel:
    // on new channels, keys 3, 131, 3 give channels 0, 1, 0.
    for (const auto &channel : m_channels) {
        if (channel->ClaimPortKey(key))
            return channel->index();
    }
    return ChannelMap::kNoChannel;
}

CChannel *ScannerChannels::ChannelForStart(qint64 number)
{
    if (number < 1)
        return nullptr;
    const auto channel = m_map.channelOf(number);
    if (!channel) {
        this->channel(0).PrintStatus(text::kNumberOutOfRange.toString().arg(number));
        return nullptr;
    }
    // Unlike a number beyond the map, a computer without a channel is refused silently.
    return *channel == ChannelMap::kNoChannel ? nullptr : &this->channel(*channel);
}

} // namespace qm::scanner
