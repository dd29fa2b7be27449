/*
 * Reads and edits the fixed-size request record and writes back the fields that changed. The
 * record stays raw bytes: the enum values are byte offsets, and the accessors convert
 * little-endian numbers at those places. A caller opens the file, reads the record with fromBytes,
 * edits a copy and hands both to writeChangedFields while it still holds the file.
 */
#include "viewer/core/requestfile.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace qm::viewer {

namespace {

// These two lists drive the overlap check and the write-back. A field missing here could be set in
// memory but would not reach the file.
constexpr RequestSlot kSlots[] = {
    RequestSlot::Ident,  RequestSlot::Instant,   RequestSlot::Static,        RequestSlot::System,
    RequestSlot::GasWrite, RequestSlot::Daily,   RequestSlot::Operative,     RequestSlot::Alarms,
    RequestSlot::Interventions, RequestSlot::Hourly, RequestSlot::Cycle,     RequestSlot::DailyAlarms,
};
constexpr RequestValue kValues[] = {RequestValue::Density, RequestValue::CO2, RequestValue::N2,
                                    RequestValue::AtmPressure};

// Every field inside the record, and none over another.
constexpr bool fieldsKeepApart()
{
    // One mark per byte; a second claim on a byte fails the check. Density takes 22..25 and CO2
    // 26..29, and DailyAlarms takes 91 and 92, the last two of the 93.
    bool used[TPollRequestRecord::kSize] = {};
    const auto claim = [&used](int offset, int size) {
        for (int at = offset; at < offset + size; ++at) {
            if (at >= TPollRequestRecord::kSize || used[at])
                return false;
            used[at] = true;
        }
        return true;
    };
    for (const RequestSlot slot : kSlots) {
        if (!claim(int(slot), 2))
            return false;
    }
    for (const RequestValue value : kValues) {
        if (!claim(int(value), 4))
            return false;
    }
    return true;
}
static_assert(fieldsKeepApart(), "request fields overlap or leave the record");

} // namespace

std::span<const RequestSlot> recordSlots()
{
    return kSlots;
}

TPollRequestRecord TPollRequestRecord::fromBytes(const QByteArray &bytes)
{
    TPollRequestRecord record;
    // The smaller size bounds the copy: 50 bytes leave the last 43 at zero, and of 100 bytes the
    // last 7 are ignored.
    std::memcpy(record.bytes_.data(), bytes.constData(), std::size_t(std::min<qsizetype>(bytes.size(), kSize)));
    return record;
}

std::uint16_t TPollRequestRecord::slot(RequestSlot slot) const
{
    // Offsets such as 75 are odd, so the number is assembled from bytes, not read through an
    // aligned 16-bit pointer.
    return qFromLittleEndian<quint16>(bytes_.constData() + int(slot));
}

void TPollRequestRecord::setSlot(RequestSlot slot, std::uint16_t value)
{
    qToLittleEndian<quint16>(value, bytes_.data() + int(slot));
}

float TPollRequestRecord::value(RequestValue value) const
{
    // The float's bits travel as a 32-bit integer, so the byte order can be changed without
    // touching the value.
    return std::bit_cast<float>(qFromLittleEndian<quint32>(bytes_.constData() + int(value)));
}

void TPollRequestRecord::setValue(RequestValue value, float number)
{
    qToLittleEndian<quint32>(std::bit_cast<quint32>(number), bytes_.data() + int(value));
}

QString requestFilePath(const QString &basePath, const QString &computerName)
{
    return basePath + QLatin1Char('/') + computerName + QStringLiteral(".rqs");
}

recordfile::HeldFile openRequestFile(const QString &path, recordfile::HeldFile::Retry retry)
{
    return recordfile::HeldFile::open(path, TPollRequestRecord::kSize, 1, retry);
}

void writeChangedFields(recordfile::HeldFile &file, const TPollRequestRecord &read,
                        const TPollRequestRecord &changed)
{
    const auto writeIfChanged = [&](int offset, int size) {
        const QByteArrayView now = QByteArrayView(changed.bytes()).sliced(offset, size);
        // Bytes are compared, not numbers: a NaN left alone counts as unchanged, while 0.0 turned
        // into -0.0 is written.
        if (now != QByteArrayView(read.bytes()).sliced(offset, size))
            file.writeField(0, offset, now);
    };
    for (const RequestSlot slot : kSlots)
        writeIfChanged(int(slot), 2);
    for (const RequestValue value : kValues)
        writeIfChanged(int(value), 4);
}

} // namespace qm::viewer
