/*
 * Holds a record as a byte array of the layout's size and reads or writes each field at its
 * declared offset. Access by field passes through the at() overloads, which check that the field
 * belongs to the layout and, where the accessor asks for one, its kind.
 */
#include "adapter/outputs/fixedrecord.h"

#include "platform/codepage/codepage.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace qm::adapter {

namespace {

[[noreturn]] void misuse(const RecordLayout &layout, const RecordField &field, const char *why)
{
    throw std::logic_error(std::string(layout.name) + ": field " + field.name + " " + why);
}

} // namespace

bool RecordLayout::has(const RecordField &field) const
{
    // Fields are compared by address, so a copy of a RecordField with equal contents is not found.
    return std::find(fields.begin(), fields.end(), &field) != fields.end();
}

FixedRecord::FixedRecord(const RecordLayout &layout) : layout_(&layout), bytes_(layout.size, '\0') {}

FixedRecord::FixedRecord(const RecordLayout &layout, QByteArrayView bytes) : FixedRecord(layout)
{
    // Bytes beyond the layout's size are left out.
    const qsizetype kept = std::min<qsizetype>(bytes.size(), layout.size);
    std::memcpy(bytes_.data(), bytes.data(), std::size_t(kept));
}

const char *FixedRecord::at(const RecordField &field) const
{
    if (!layout_->has(field))
        misuse(*layout_, field, "is not one of its fields");
    return bytes_.constData() + field.offset;
}

const char *FixedRecord::at(const RecordField &field, FieldKind kind) const
{
    if (field.kind != kind)
        misuse(*layout_, field, "is of another kind");
    return at(field);
}

char *FixedRecord::at(const RecordField &field, FieldKind kind)
{
    // as_const picks the checking overload; without it this method would call itself without end.
    std::as_const(*this).at(field, kind);
    return bytes_.data() + field.offset;
}

void FixedRecord::setByte(const RecordField &field, std::uint8_t value)
{
    *at(field, FieldKind::Byte) = char(value);
}

void FixedRecord::setFloat(const RecordField &field, float value)
{
    // The bits go in unchanged, low byte first: 1.0f is stored as 00 00 80 3F.
    qToLittleEndian(std::bit_cast<std::uint32_t>(value), at(field, FieldKind::Float));
}

void FixedRecord::setText(const RecordField &field, const QString &text)
{
    char *target = at(field, FieldKind::Text);
    // The cut comes after the conversion, so the width counts code page bytes. A text that fills
    // the field has no zero after it.
    const QByteArray dos = codepage::toCp866(text).left(field.width);
    std::memset(target, 0, std::size_t(field.width));
    std::memcpy(target, dos.constData(), std::size_t(dos.size()));
}

void FixedRecord::setRaw(const RecordField &field, QByteArrayView bytes)
{
    if (bytes.size() != field.width)
        misuse(*layout_, field, "takes another number of bytes");
    // Called only for its check that the field belongs to the layout; a field of any kind is
    // accepted.
    std::as_const(*this).at(field);
    std::memcpy(bytes_.data() + field.offset, bytes.data(), std::size_t(field.width));
}

std::uint8_t FixedRecord::byte(const RecordField &field) const
{
    return std::uint8_t(*at(field, FieldKind::Byte));
}

float FixedRecord::floatValue(const RecordField &field) const
{
    return std::bit_cast<float>(qFromLittleEndian<std::uint32_t>(at(field, FieldKind::Float)));
}

QByteArrayView FixedRecord::raw(const RecordField &field) const
{
    // The view points into the record's own bytes and must not outlive them.
    return QByteArrayView(at(field), field.width);
}

} // namespace qm::adapter
