/*
 * Splits a stored float into its value and a one-character mark taken from its two lowest bits.
 */
#include "adapter/valuemarks.h"

#include <bit>

namespace qm::adapter {

QString valueMark(std::uint8_t lowByte, MarkRule rule, int firmware)
{
    const bool valid = lowByte & 0x01;
    const bool measured = lowByte & 0x02;
    if (!valid)
        return QStringLiteral("*");
    // A low byte of 0x01 gives an apostrophe under N, and under T from firmware 25 on; under T
    // with firmware 24 it gives a space.
    if (rule == MarkRule::S || measured || (rule == MarkRule::T && firmware < 25))
        return QStringLiteral(" ");
    return QStringLiteral("'");
}

float withoutFlagBits(const RecordCursor &record, qsizetype at)
{
    // Masked as an integer, which moves the value by at most three units in its last place.
    return std::bit_cast<float>(record.u32(at) & ~std::uint32_t{3});
}

MarkedValue readMarked(const RecordCursor &record, qsizetype at, MarkRule rule, bool clearFlags, int firmware)
{
    return MarkedValue{clearFlags ? withoutFlagBits(record, at) : record.f32(at),
                       valueMark(record.u8(at), rule, firmware)};
}

} // namespace qm::adapter
