/*
 * Converts between device record bytes and the text of dialogs and editors. Integers, durations
 * and counters are first put together by word32 or word16, which apply the byte order, and then
 * formatted. In the other direction an edited number is cut to length, matched against a strict
 * pattern, converted and compared with its limits, while OEM text is measured only after encoding.
 * Refused input comes back as an empty optional, so the caller can tell it from a valid zero.
 */
#include "scanner/views/fieldformat.h"

#include "common/weekdays.h"
#include "platform/codepage/codepage.h"
#include "platform/format/decimals.h"
#include "scanner/views/viewtexts.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <iterator>

namespace qm::scanner {

namespace {

// Both number parsers cut to this length before matching, so a stray letter at position 64 is
// ignored while one at position 63 makes the pattern fail.
constexpr int kLongestEditedText = 63;

// The bytes are joined by shifts from a local copy, low byte first, so the result depends neither
// on the host's byte order nor on the field's alignment.
std::uint32_t word32(const std::uint8_t *field, bool swap)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, field, sizeof bytes);
    if (swap)
        SwapBytes32(bytes);
    // Each upper byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or
    // more would run into the sign bit.
    return bytes[0] | static_cast<std::uint32_t>(bytes[1]) << 8 | static_cast<std::uint32_t>(bytes[2]) << 16
         | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The bytes 01 02 give 0x0102 (258) with `swap` and 0x0201 (513) without.
std::uint16_t word16(const std::uint8_t *field, bool swap)
{
    return swap ? static_cast<std::uint16_t>(field[0] << 8 | field[1])
                : static_cast<std::uint16_t>(field[1] << 8 | field[0]);
}

// The device float as it stands, without clearing its flag bits.
float rawFloat(const std::uint8_t *field, bool swap)
{
    const std::uint32_t bits = word32(field, swap);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString byDecimals(double value, int decimals) { return QString::asprintf("%.*f", decimals, value); }

// The part of an edited text that counts.
QString editedText(const QString &text) { return text.left(kLongestEditedText); }

} // namespace

QString WeekdayName(int index)
{
    return index >= 0 && index < static_cast<int>(kWeekdayNames.size())
               ? QString::fromUtf16(kWeekdayNames[std::size_t(index)].russian)
               : QString();
}

QString WeekOrdinalName(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(text::kWeekOrdinals))
               ? text::kWeekOrdinals[index].toString()
               : QString();
}

QString FormatInt32(const std::uint8_t *field, bool swap)
{
    return QString::number(static_cast<std::int32_t>(word32(field, swap)));
}

QString FormatInt16(const std::uint8_t *field, bool swap)
{
    // Narrowing to a signed type before printing makes FF FF read as -1, not 65535.
    return QString::number(static_cast<std::int16_t>(word16(field, swap)));
}

QString FormatDuration(const std::uint8_t *field, bool swap)
{
    const std::uint32_t value = word32(field, swap);
    // Bit 31 has to be masked off before the division. 0x80000E11 leaves 3601 seconds and prints
    // as "01:00:01.5".
    const std::uint32_t seconds = value & 0x7FFFFFFFu;
    return QString::asprintf((value & 0x80000000u) ? "%.2u:%.2u:%.2u.5" : "%.2u:%.2u:%.2u  ", seconds / 3600,
                             seconds % 3600 / 60, seconds % 60);
}

QString FormatFloatAutoUnitChar(const std::uint8_t *field, bool swap, double scale, const QString &unit)
{
    return FormatFloatAuto(field, swap, scale, unit.left(1));
}

QString FormatCounterValue(const std::uint8_t *remainder, bool swap, const std::uint8_t *count, int factor)
{
    // The sign of the reading is carried by the remainder, so the count is added away from zero:
    // with count 3 and factor 1000, 0.5 gives 3000.5 and -0.5 gives -3000.5. The product is taken
    // in double, so it cannot overflow an int.
    const double rest = rawFloat(remainder, swap);
    const double whole = static_cast<double>(static_cast<std::int32_t>(word32(count, swap))) * factor;
    const double total = rest >= 0 ? rest + whole : rest - whole;
    return byDecimals(total, format::DecimalsByMagnitude(total));
}

QString FormatDoubleAuto(double value)
{
    const double magnitude = std::fabs(value);
    const int decimals = magnitude < 10000000 ? format::DecimalsByMagnitude(magnitude) : 2;
    // Rebuilding the value from its magnitude prints a negative zero without a minus sign.
    return byDecimals(value < 0 ? -magnitude : magnitude, decimals);
}

void AppendFloatField(QString &text, const char *format, const std::uint8_t *field, bool swap)
{
    text += QString::asprintf(format, FormatFloatAuto(field, swap).toUtf8().constData());
}

void AppendFloatFieldUnitChar(QString &text, const char *format, const std::uint8_t *field, const QString &unit,
                              bool swap)
{
    text += QString::asprintf(format, FormatFloatAutoUnitChar(field, swap, 1.0, unit).toUtf8().constData());
}

std::optional<float> ParseFloatField(const QString &text, double low, double high, double scale)
{
    static const QRegularExpression plainDecimal(
        QRegularExpression::anchoredPattern(QStringLiteral("\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)")));
    const QString edited = editedText(text);
    if (!plainDecimal.match(edited).hasMatch())
        return std::nullopt;
    bool converted = false;
    const double value = QLocale::c().toDouble(edited.trimmed(), &converted) * scale;
    if (!converted)
        return std::nullopt;
    // The limits are scaled by the same multiplication as the value, so a text equal to a limit
    // passes: for 0..100 with scale 0.001, "50" becomes 0.05 and is compared with 0..0.1. Written
    // as a negated test, it also refuses NaN.
    if (!(value >= low * scale && value <= high * scale))
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<std::uint8_t> ParseByteField(const QString &text, int low, int high)
{
    static const QRegularExpression plainUnsigned(QRegularExpression::anchoredPattern(QStringLiteral("\\s*[0-9]+")));
    const QString edited = editedText(text);
    if (!plainUnsigned.match(edited).hasMatch())
        return std::nullopt;
    bool fits = false;
    const qlonglong value = edited.trimmed().toLongLong(&fits);
    // `fits` is false when the digits overflow 64 bits, which the pattern alone lets through.
    if (!fits || value < low || value > high)
        return std::nullopt;
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::optional<QByteArray> ParseOemTextField(const QString &text, int width)
{
    const QByteArray oem = codepage::toCp866(text);
    // The length is counted in encoded bytes, and no padding is added here, so a shorter result
    // still has to be filled up to `width` by its user.
    if (oem.size() > width)
        return std::nullopt;
    return oem;
}

QString FloatRangeMessage(double low, double high) { return QString::asprintf(text::kFloatRange, low, high); }

QString IntegerRangeMessage(int low, int high) { return QString::asprintf(text::kIntegerRange, low, high); }

} // namespace qm::scanner
