#pragma once

#include "scanner/channel/channelstate.h"

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>

// What the frame builders of every family share: a frame composed apart from the
// channel and put into its send frame, with its password bytes, only when whole.
namespace qm::scanner {

class CChannel;

// The gas composition of the request's run; none for a run outside 1..3.
const RunGasComposition *requestRunComposition(const CChannel &channel);

// The period's values as frame bytes (each is sent as its low byte).
struct PeriodBytes {
    explicit PeriodBytes(const RequestPeriod &period);
    int bMo, bD, bY, bH, bMi, bS;
    int eMo, eD, eY, eH;
    int spare;
};

class FrameWriter {
public:
    static constexpr std::uint8_t kFiller = ';';

    // Bytes from `offset` on; each value is sent as its low byte.
    void put(int offset, std::initializer_list<int> values);
    // `count` bytes copied from `bytes` (a reply's data block sent back unchanged);
    // what would pass the frame's end is left out.
    void putBytes(int offset, const std::uint8_t *bytes, int count);
    // A 32-bit archive index, low byte first, or reversed.
    void putIndex(int offset, std::uint32_t index, bool reversed);
    // An IEEE single, little-endian, or reversed.
    void putFloat(int offset, float value, bool reversed);
    // A text in the OEM code page, blank-padded or cut to `width` bytes.
    void putText(int offset, const QString &text, int width);
    // The same, marked as a password.
    void putSecret(int offset, const QString &text, int width);

    std::uint8_t byte(int offset) const { return m_frame[static_cast<std::size_t>(offset)]; }
    int length() const { return m_frame[2]; }
    int function() const { return m_frame[3]; }
    void setHeader(int length, int function);

    // Seals the frame with its CRC and puts it, with its password bytes, into the
    // channel's send frame. True, for the builders' return.
    bool commit(CChannel &channel) const;

private:
    void putWord(int offset, std::uint32_t word, bool reversed);

    std::array<std::uint8_t, 256> m_frame{};
    FrameSecrets m_secrets;
};

} // namespace qm::scanner
