#pragma once

#include <QString>

#include <cstdint>

// Raw fields of device records and frames as text, and text into device fields.
// A field is read in place from a record or frame buffer; `swap` says the device
// stores multi-byte values big-endian (CChannel::NeedsByteSwap).
namespace qm::scanner {

// Reverses the bytes of a 32-bit or a 16-bit field in place.
void SwapBytes32(std::uint8_t *field);
void SwapBytes16(std::uint8_t *field);

// A blank-padded device text in code page 866 as text: it ends at a zero byte, and
// trailing blanks are dropped. Widths 1..63; any other width reads as empty text.
QString OemFieldToText(const std::uint8_t *field, int width);
QString OemFieldToText16(const std::uint8_t *field);

// Text into a device field of `width` bytes in code page 866, blank-padded, without
// a terminating zero. Longer text is cut to the field.
void TextToOemField(std::uint8_t *field, const QString &text, int width);
void TextToOemField16(std::uint8_t *field, const QString &text);
void TextToOemField12(std::uint8_t *field, const QString &text);
void TextToOemField4(std::uint8_t *field, const QString &text);

// A device float times `scale`, with decimals by its magnitude
// (format::DecimalsByMagnitude), followed by `unit`.
// The two lowest bits of the float are quality flags and are cleared first; the
// device's no-value pattern (top bytes 7F A0) reads "NAN".
QString FormatFloatAuto(const std::uint8_t *field, bool swap, double scale = 1.0, const QString &unit = {});

} // namespace qm::scanner
