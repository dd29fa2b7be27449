/*
 * Builds replies whose floats tell their own position, so a view that reads a wrong offset shows a
 * wrong number.
 */
#include "instantfixtures.h"

#include <bit>

namespace qm::scanner::testing {

QByteArray instantReply(int length, int run, int first, int stampAt, const QByteArray &stamp, bool swap)
{
    QByteArray frame(length, '\0');
    frame[0] = 0x55;
    frame[1] = 7;
    frame[2] = static_cast<char>(length);
    frame[3] = static_cast<char>(0x84);
    frame[4] = static_cast<char>(run);
    const int stampEnd = stampAt + static_cast<int>(stamp.size());
    for (int at = first; at + 4 <= length - 2; at += 4) {
        // Floats never overlap the time: with a 6-byte stamp at 133, filling stops after 129 and
        // resumes at 139.
        if (at + 4 > stampAt && at < stampEnd)
            at = stampEnd;
        if (at + 4 > length - 2)
            break;
        // Setting the two lowest bits barely alters the value: 5.0 goes from 0x40A00000 to
        // 0x40A00003.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(at)) | 0x03;
        for (int i = 0; i < 4; ++i)
            frame[at + (swap ? 3 - i : i)] = static_cast<char>(bits >> (8 * i));
    }
    if (stampEnd <= length)
        frame.replace(stampAt, static_cast<int>(stamp.size()), stamp);
    return frame;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int value : values)
        out.append(static_cast<char>(value));
    return out;
}

} // namespace qm::scanner::testing
