#pragma once

#include "scanner/frames/fieldtext.h"

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>

// The bytes of the reply in a channel's reply frame as the fact writers and the
// result output read them. The frame buffer keeps what earlier, longer replies
// left behind its end: every byte at or after the frame's length L (byte 2)
// reads as 0, so that nothing of another reply becomes a fact or a record.
namespace qm::scanner {

class ReplyBytes {
  public:
    explicit ReplyBytes(const std::uint8_t *frame) : m_frame(frame), m_length(frame[2]) {}

    int length() const { return m_length; }
    std::uint8_t operator[](int offset) const { return offset >= 0 && offset < m_length ? m_frame[offset] : 0; }
    bool bit(int offset, int bit) const { return ((*this)[offset] >> bit) & 1; }

    // `count` bytes from `offset`, zeros past the frame's end.
    QByteArray bytes(int offset, int count) const
    {
        QByteArray out(count, '\0');
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<char>((*this)[offset + i]);
        return out;
    }

    // An IEEE single, little-endian, or most significant byte first when `reversed`.
    float real(int offset, bool reversed) const
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>((*this)[offset + (reversed ? 3 - i : i)]) << (8 * i);
        return std::bit_cast<float>(bits);
    }

    // A blank-padded device text in code page 866 (OemFieldToText).
    QString text(int offset, int width) const
    {
        const QByteArray field = bytes(offset, width);
        return OemFieldToText(reinterpret_cast<const std::uint8_t *>(field.constData()), width);
    }

  private:
    const std::uint8_t *m_frame;
    int m_length;
};

} // namespace qm::scanner
