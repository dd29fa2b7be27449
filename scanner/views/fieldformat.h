#pragma once

#include "scanner/frames/fieldtext.h"

#include <QString>

#include <cstdint>
#include <optional>

// What every result dialog and parameter editor of the scanner shares to turn
// device record fields into text and edited text back into fields. A field is read
// in place; `swap` (CChannel::NeedsByteSwap) says its bytes are most significant
// first, and the formatter then works on a reversed copy: the record is never
// changed. The byte reversers, the OEM text fields and FormatFloatAuto live in
// scanner/frames/fieldtext.h, beside the polling engine that uses them too.
namespace qm::scanner {

// "Воскресенье" .. "Суббота" for 0..6 (0 = Sunday); empty for any other index.
QString WeekdayName(int index);
// "Последняя", "Предпоследняя", … "Четвертая" for 0..6 (the week of a month in a
// time-change rule); empty for any other index.
QString WeekOrdinalName(int index);

// "%d" of a signed 32-bit or 16-bit field.
QString FormatInt32(const std::uint8_t *field, bool swap);
QString FormatInt16(const std::uint8_t *field, bool swap);

// A 32-bit count of seconds as "hh:mm:ss" (hours not limited to two digits); bit 31
// adds half a second, shown as ".5", else two blanks keep the width the same.
QString FormatDuration(const std::uint8_t *field, bool swap);

// FormatFloatAuto with only the first character of `unit` appended.
QString FormatFloatAutoUnitChar(const std::uint8_t *field, bool swap, double scale, const QString &unit);

// A counter reading of a whole count (32-bit) and a float remainder:
// remainder + count × factor, or remainder − count × factor for a negative
// remainder, with decimals by the magnitude of the signed total.
QString FormatCounterValue(const std::uint8_t *remainder, bool swap, const std::uint8_t *count, int factor);

// A computed value with decimals by magnitude (2 from ten million on).
QString FormatDoubleAuto(double value);

// The field by FormatFloatAuto (scale 1, no unit), or FormatFloatAutoUnitChar with
// `unit`, put through `format` (one "%s") and appended to `text`.
void AppendFloatField(QString &text, const char *format, const std::uint8_t *field, bool swap);
void AppendFloatFieldUnitChar(QString &text, const char *format, const std::uint8_t *field, const QString &unit,
                              bool swap);

// Edited text read back, as the editors' fields take it. Plain decimal syntax
// only: leading blanks, an optional sign, digits with at most one point; nothing
// after the number ("12,5", "1e3", "nan", "inf", "0x10" and a trailing blank are
// refused). At most 63 characters of the text count.
//
// A float passes when low × scale <= value × scale <= high × scale and comes back
// scaled, as the float32 the device gets.
std::optional<float> ParseFloatField(const QString &text, double low, double high, double scale);
// An unsigned decimal integer (no sign) within low..high, as its low byte.
std::optional<std::uint8_t> ParseByteField(const QString &text, int low, int high);
// The text in code page 866 when it fits a device field of `width` bytes.
std::optional<QByteArray> ParseOemTextField(const QString &text, int width);

// The range messages of the readers, with the unscaled limits.
QString FloatRangeMessage(double low, double high);
QString IntegerRangeMessage(int low, int high);

} // namespace qm::scanner
