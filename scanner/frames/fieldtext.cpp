/*
 * Converts between raw device bytes and text in both directions. Reading takes a field in place
 * and leaves the caller's buffer untouched; writing fills exactly the stated width. The
 * fixed-width variants only supply a width to the general ones. Nothing is kept between calls, but
 * the caller must own a buffer at least as long as the field, since no length is checked against
 * it.
 */
#include "scanner/frames/fieldtext.h"

#include "platform/codepage/codepage.h"
#include "platform/format/decimals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace qm::scanner {

namespace {

constexpr int kMaxOemWidth = 63;

} // namespace

void SwapBytes32(std::uint8_t *field)
{
    std::swap(field[0], field[3]);
    std::swap(field[1], field[2]);
}

void SwapBytes16(std::uint8_t *field) { std::swap(field[0], field[1]); }

QString OemFieldToText(const std::uint8_t *field, int width)
{
    if (width < 1 || width > kMaxOemWidth)
        return {};
    const auto *end = std::find(field, field + width, std::uint8_t{0});
    // The test against the start comes first, so an all-blank field ends as empty text without
    // reading the byte before it.
    while (end != field && end[-1] == ' ')
        --end;
    return codepage::fromCp866(QByteArray(reinterpret_cast<const char *>(field), end - field));
}

QString OemFieldToText16(const std::uint8_t *field) { return OemFieldToText(field, 16); }

void TextToOemField(std::uint8_t *field, const QString &text, int width)
{
    // The cut is made after conversion, so it counts device bytes. The blanks go in before the
    // copy, and shorter text leaves them standing behind it: "AB" in a field of 4 gives A, B and
    // two blanks.
    const QByteArray oem = codepage::toCp866(text).left(width);
    std::memset(field, ' ', static_cast<std::size_t>(width));
    std::memcpy(field, oem.constData(), static_cast<std::size_t>(oem.size()));
}

void TextToOemField16(std::uint8_t *field, const QString &text) { TextToOemField(field, text, 16); }
void TextToOemField12(std::uint8_t *field, const QString &text) { TextToOemField(field, text, 12); }
void TextToOemField4(std::uint8_t *field, const QString &text) { TextToOemField(field, text, 4); }

QString FormatFloatAuto(const std::uint8_t *field, bool swap, double scale, const QString &unit)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, field, sizeof bytes);
    if (swap)
        SwapBytes32(bytes);
    // This must follow the swap: only then is byte 0 the lowest one, whatever order the device
    // uses.
    bytes[0] &= 0xFC;
    if (bytes[3] == 0x7F && bytes[2] == 0xA0)
        return QStringLiteral("NAN");
    const std::uint32_t bits =
        bytes[0] | static_cast<std::uint32_t>(bytes[1]) << 8 | static_cast<std::uint32_t>(bytes[2]) << 16
        | static_cast<std::uint32_t>(bytes[3]) << 24;
    const float value = std::bit_cast<float>(bits);
    const double magnitude = std::fabs(value * scale);
    // Decimals follow the scaled magnitude, the sign follows the stored value: -2.5 with scale 2
    // prints as a negative 5.
    return QString::asprintf("%.*f", format::DecimalsByMagnitude(magnitude), value < 0 ? -magnitude : magnitude) + unit;
}

} // namespace qm::scanner
