/*
 * Splits a device's float into a number and a one-character mark, both taken from the same four
 * bytes. The mark comes from the raw low byte, so clearing the flags in the number does not affect
 * it. MarkReader fixes rule, firmware and meter type once per packet.
 */
#include "adapter/declarations/valuemarks.h"

#include <bit>

namespace qm::adapter {

QString valueMark(std::uint8_t lowByte, MarkRule rule, int firmware)
{
    const bool valid = lowByte & 0x01;
    const bool measured = lowByte & 0x02;
    if (!valid)
        return QStringLiteral("*");
    // Under rule T a low byte of 0x01 gives " " at firmware 24 but "'" at 25, the default.
    if (rule == MarkRule::S || measured || (rule == MarkRule::T && firmware < 25))
        return QStringLiteral(" ");
    return QStringLiteral("'");
}

float withoutFlagBits(const RecordCursor &record, qsizetype at)
{
    // Masks the bits as an integer: 0x3F800003 becomes 0x3F800000, exactly 1.0.
    return std::bit_cast<float>(record.u32(at) & ~std::uint32_t{3});
}

QString differentialMark(std::uint8_t lowByte, MarkRule rule, int firmware, bool counterMeter)
{
    const QString mark = valueMark(lowByte, rule, firmware);
    return counterMeter && mark == QLatin1String("'") ? QStringLiteral(" ") : mark;
}

MarkedValue readMarked(const RecordCursor &record, qsizetype at, MarkRule rule, bool clearFlags, int firmware)
{
    return MarkedValue{clearFlags ? withoutFlagBits(record, at) : record.f32(at),
                       valueMark(record.u8(at), rule, firmware)};
}

MarkReader::MarkReader(MarkRule rule, bool clearFlags, const PacketContext &context)
    : rule_(rule), clearFlags_(clearFlags), firmware_(context.firmware),
      counterMeter_(context.ident.Schet == 1 && !context.runUltrasonic)
{
}

MarkedValue MarkReader::read(const RecordCursor &record, qsizetype at) const
{
    return readMarked(record, at, rule_, clearFlags_, firmware_);
}

MarkedValue MarkReader::readDifferential(const RecordCursor &record, qsizetype at) const
{
    MarkedValue value = read(record, at);
    value.mark = differentialMark(record.u8(at), rule_, firmware_, counterMeter_);
    return value;
}

} // namespace qm::adapter
