/*
 * Converts a tree node between its in-memory form and its fixed-size little-endian disk record.
 * Both directions take their positions from the same spans, so they must change together with the
 * layout. Encoding cuts what does not fit, whereas decoding refuses bad bytes with a reason and
 * builds the node only after its checks have passed.
 */
#include "viewer/core/noderec.h"

#include "platform/codepage/codepage.h"

#include <QtEndian>

#include <bit>

namespace qm::viewer {

namespace {

using namespace noderec;

// The bits travel as an integer, so only the byte order is converted and the value itself is
// untouched.
void putDouble(QByteArray &bytes, int offset, double value)
{
    qToLittleEndian(std::bit_cast<std::uint64_t>(value), bytes.data() + offset);
}

double takeDouble(QByteArrayView bytes, int offset)
{
    return std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(bytes.data() + offset));
}

void putInt(QByteArray &bytes, int offset, std::int32_t value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

std::int32_t takeInt(QByteArrayView bytes, int offset)
{
    return qFromLittleEndian<std::int32_t>(bytes.data() + offset);
}

std::uint8_t takeByte(QByteArrayView bytes, const Span &span)
{
    // Goes through an unsigned type because char may be signed: a stored 200 must not turn into
    // -56.
    return std::uint8_t(bytes[span.offset]);
}

std::optional<TNodeRec> refuse(QString *problem, const QString &reason)
{
    if (problem)
        *problem = reason;
    return std::nullopt;
}

} // namespace

QByteArray encodeNodeRec(const TNodeRec &record)
{
    // Zero filling gives unused name and member slots a fixed content.
    QByteArray bytes(kSize, '\0');
    putDouble(bytes, Coefficient.offset, record.coefficient);
    // Code page 1251 has one byte per character, so cutting to 16 characters also bounds the
    // bytes.
    const QByteArray name = codepage::toCp1251(record.name.left(TNodeRec::kMaxNameLength));
    bytes[Name.offset] = char(name.size());
    // Replaces as many bytes as it inserts, so the offsets after the name stay put.
    bytes.replace(Name.offset + 1, name.size(), name);
    const int count = int(std::min<std::size_t>(record.members.size(), TNodeRec::kMaxMembers));
    putInt(bytes, MemberCount.offset, count);
    for (int i = 0; i < count; ++i) {
        // Keys and coefficients lie in two separate arrays: for i = 2 the key is at 37 and the
        // coefficient at 4048.
        putInt(bytes, Members.offset + 4 * i, record.members[std::size_t(i)].key);
        putDouble(bytes, MemberCoefficients.offset + 8 * i, record.members[std::size_t(i)].coefficient);
    }
    bytes[Image.offset] = char(record.image);
    bytes[SelectedImage.offset] = char(record.selectedImage);
    bytes[Leaf.offset] = record.leaf ? 1 : 0;
    return bytes;
}

std::optional<TNodeRec> decodeNodeRec(QByteArrayView bytes, QString *problem)
{
    // Checked first, since every later read relies on the full length.
    if (bytes.size() != kSize)
        return refuse(problem, QStringLiteral("a record of %1 bytes, not %2").arg(bytes.size()).arg(kSize));
    const std::int32_t count = takeInt(bytes, MemberCount.offset);
    if (count < 0 || count > TNodeRec::kMaxMembers)
        return refuse(problem, QStringLiteral("member count %1").arg(count));
    const int nameLength = takeByte(bytes, Name);
    // Also keeps the slice below inside the name field.
    if (nameLength > TNodeRec::kMaxNameLength)
        return refuse(problem, QStringLiteral("name length %1").arg(nameLength));
    const std::uint8_t image = takeByte(bytes, Image);
    const std::uint8_t selectedImage = takeByte(bytes, SelectedImage);
    if (image > MarkedPipeImage || selectedImage > MarkedPipeImage)
        return refuse(problem, QStringLiteral("images %1 and %2").arg(image).arg(selectedImage));
    const std::uint8_t leaf = takeByte(bytes, Leaf);
    if (leaf > 1)
        return refuse(problem, QStringLiteral("leaf flag %1").arg(leaf));

    TNodeRec record;
    record.coefficient = takeDouble(bytes, Coefficient.offset);
    record.name = codepage::fromCp1251(bytes.sliced(Name.offset + 1, nameLength).toByteArray());
    record.members.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        record.members.push_back(
            {takeInt(bytes, Members.offset + 4 * i), takeDouble(bytes, MemberCoefficients.offset + 8 * i)});
    record.image = image;
    record.selectedImage = selectedImage;
    record.leaf = leaf == 1;
    return record;
}

} // namespace qm::viewer
