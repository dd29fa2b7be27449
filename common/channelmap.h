#pragma once

#include "common/device.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Flow-computer number → scanner channel, as the scanner sends it to the dispatcher
// (WM_COPYDATA, dwData 0): int32[7254], little-endian, entry N − 1 for computer N,
// holding the channel index 0..253 or −1 when no channel polls the computer.
namespace qm {

constexpr int kScannerChannels = 254;

class ChannelMap {
public:
    static constexpr int kEntries = kMaxPolledNumber; // 7254
    static constexpr int kBytes = kEntries * 4;       // 29016
    static constexpr std::int32_t kNoChannel = -1;
    // The most entries a received map may hold: the dispatcher's table ends at 8191.
    static constexpr int kMaxReceivedEntries = 8191;

    // Every entry reads channel 0, as numbers the scanner never walked do.
    ChannelMap() = default;

    // Channel of computer 1..7254; nothing for other numbers.
    std::optional<std::int32_t> channelOf(int number) const;
    // False, and nothing stored, unless number is 1..7254 and channel −1..253.
    bool setChannel(int number, std::int32_t channel);

    QByteArray toBytes() const;

    // The entries of a received payload, entry i for computer i + 1; nothing when its
    // size is not a whole number of entries, it holds more than kMaxReceivedEntries
    // entries, or an entry is neither −1 nor a channel index.
    static std::optional<std::vector<std::int32_t>> entriesFromBytes(const QByteArray &bytes);

    bool operator==(const ChannelMap &) const = default;

private:
    std::array<std::int32_t, kEntries> m_entries{};
};

} // namespace qm
