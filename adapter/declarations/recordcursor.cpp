/*
 * Reads numbers from one record of a packet. Each typed read goes through at(), which checks the
 * range and throws RecordTooShort before a byte is touched, so a new read should go through it
 * too. The cursor views the packet's bytes without owning them: the data must outlive it.
 */
#include "adapter/declarations/recordcursor.h"

#include <QtEndian>

#include <bit>

namespace qm::adapter {

RecordTooShort::RecordTooShort(qsizetype offset, qsizetype width, qsizetype size)
    : std::runtime_error(QStringLiteral("a record of %1 bytes has no %2 bytes at offset %3")
                             .arg(size)
                             .arg(width)
                             .arg(offset)
                             .toStdString())
{
}

// The range is a precondition: sliced() does not report a bad one as RecordTooShort.
RecordCursor::RecordCursor(QByteArrayView data, qsizetype offset, qsizetype size)
    : record_(data.sliced(offset, size)), offset_(offset)
{
}

const char *RecordCursor::at(qsizetype offset, qsizetype width) const
{
    // The width is subtracted from the size because offset + width could overflow. With 10 bytes
    // and a width of 4, offset 6 passes and 7 throws; a record shorter than the width gives a
    // negative limit and refuses every offset.
    if (offset < 0 || width < 0 || offset > record_.size() - width)
        throw RecordTooShort(offset, width, record_.size());
    return record_.data() + offset;
}

QByteArrayView RecordCursor::bytes(qsizetype offset, qsizetype count) const
{
    return QByteArrayView(at(offset, count), count);
}

std::uint8_t RecordCursor::u8(qsizetype offset) const
{
    return static_cast<std::uint8_t>(*at(offset, 1));
}

std::uint16_t RecordCursor::u16(qsizetype offset) const
{
    return qFromLittleEndian<std::uint16_t>(at(offset, 2));
}

std::int16_t RecordCursor::i16(qsizetype offset) const
{
    return qFromLittleEndian<std::int16_t>(at(offset, 2));
}

std::uint32_t RecordCursor::u32(qsizetype offset) const
{
    return qFromLittleEndian<std::uint32_t>(at(offset, 4));
}

std::int32_t RecordCursor::i32(qsizetype offset) const
{
    return qFromLittleEndian<std::int32_t>(at(offset, 4));
}

std::int64_t RecordCursor::i64(qsizetype offset) const
{
    return qFromLittleEndian<std::int64_t>(at(offset, 8));
}

float RecordCursor::f32(qsizetype offset) const
{
    // Goes through u32 so that the byte order is settled first: 00 00 80 3F becomes 0x3F800000,
    // which is 1.0.
    return std::bit_cast<float>(u32(offset));
}

} // namespace qm::adapter
