/*
 * Keeps the table of channels by computer number and converts it to and from little-endian bytes.
 * Storing a channel and reading a payload share one range check, so both accept the same values.
 */
#include "common/channelmap.h"

#include <QtEndian>

namespace qm {

namespace {
bool isNumber(int number) { return number >= 1 && number <= ChannelMap::kEntries; }
bool isEntry(std::int32_t value) { return value >= ChannelMap::kNoChannel && value < kScannerChannels; }
} // namespace

std::optional<std::int32_t> ChannelMap::channelOf(int number) const
{
    if (!isNumber(number))
        return std::nullopt;
    // Numbers count from 1, the array from 0: computer 1005 is entry 1004, at bytes 4016..4019 of
    // the payload.
    return m_entries[static_cast<std::size_t>(number - 1)];
}

bool ChannelMap::setChannel(int number, std::int32_t channel)
{
    if (!isNumber(number) || !isEntry(channel))
        return false;
    m_entries[static_cast<std::size_t>(number - 1)] = channel;
    return true;
}

QByteArray ChannelMap::toBytes() const
{
    QByteArray bytes(kBytes, '\0');
    for (int i = 0; i < kEntries; ++i)
        qToLittleEndian(m_entries[static_cast<std::size_t>(i)], bytes.data() + i * 4);
    return bytes;
}

std::optional<std::vector<std::int32_t>> ChannelMap::entriesFromBytes(const QByteArray &bytes)
{
    // An empty payload passes and gives an empty list; the largest accepted is 32764 bytes.
    if (bytes.size() % 4 != 0 || bytes.size() / 4 > kMaxReceivedEntries)
        return std::nullopt;
    std::vector<std::int32_t> entries;
    entries.reserve(static_cast<std::size_t>(bytes.size() / 4));
    for (qsizetype offset = 0; offset < bytes.size(); offset += 4) {
        const auto value = qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
        // One bad entry rejects the whole payload, so a caller never gets a partly read table.
        if (!isEntry(value))
            return std::nullopt;
        entries.push_back(value);
    }
    return entries;
}

} // namespace qm
