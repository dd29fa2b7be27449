/*
 * Checks the conversions between raw device fields and text: four-byte floats printed with
 * decimals that follow their size, byte reversal in place, and blank-padded code page 866 text
 * read and written at fixed widths. The tests compare exact strings or bytes, so one changed
 * digit, unit or padding byte fails. The float tests take their input from floatField, which lays
 * a value out low byte first.
 */
#include "scanner/frames/fieldtext.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>

namespace qm::scanner {
namespace {

std::array<std::uint8_t, 4> floatField(float value)
{
    std::array<std::uint8_t, 4> field;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Shifting the bit pattern puts the low byte first whatever the host's byte order: 5.5f is
    // 0x40B00000 and becomes 00 00 B0 40.
    for (int i = 0; i < 4; ++i)
        field[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    return field;
}

TEST(FormatFloatAuto, DecimalsByMagnitude)
{
    // Decimals fall as the value grows: 9.99 gets four, 10 three, 99999 two, 100000 one and
    // 20000000 none. The scaled value decides, without its sign: 12.5 times 0.001 prints as
    // 0.01250, and -2.5 gets as many decimals as 5.5.
    const struct {
        float value;
        double scale;
        const char *text;
    } rows[] = {
        {0.0f, 1, "0.0"},
        {0.00000005f, 1, "0.0"},
        {0.000005f, 1, "0.000005000"},
        {0.00005f, 1, "0.00005000"},
        {0.0005f, 1, "0.0005000"},
        {0.005f, 1, "0.005000"},
        {0.05f, 1, "0.05000"},
        {5.5f, 1, "5.5000"},
        {9.99f, 1, "9.9900"},
        {10.0f, 1, "10.000"},
        {1234.5f, 1, "1234.50"},
        {99999.0f, 1, "99999.00"},
        {100000.0f, 1, "100000.0"},
        {20000000.0f, 1, "20000000"},
        {-2.5f, 1, "-2.5000"},
        {-20000.0f, 1, "-20000.00"},
        {12.5f, 0.001, "0.01250"},
        {5.5f, 1000, "5500.00"},
    };
    for (const auto &row : rows) {
        const auto field = floatField(row.value);
        EXPECT_EQ(FormatFloatAuto(field.data(), false, row.scale).toStdString(), row.text) << row.value;
    }
}

TEST(FormatFloatAuto, FlagBitsByteOrderNoValueAndUnit)
{
    auto field = floatField(5.5f);
    field[0] |= 0x03; // quality flags in the two lowest bits
    EXPECT_EQ(FormatFloatAuto(field.data(), false), "5.5000");
    std::array<std::uint8_t, 4> reversed{field[3], field[2], field[1], field[0]};
    EXPECT_EQ(FormatFloatAuto(reversed.data(), true, 1, QString::fromUtf8("м3")), QString::fromUtf8("5.5000м3"));
    // The bits are 0x7FA00000, a NaN. The unit is left off, and the swapped field below still
    // gives NAN with both flag bits set.
    const std::uint8_t noValue[4] = {0x00, 0x00, 0xA0, 0x7F};
    EXPECT_EQ(FormatFloatAuto(noValue, false, 1, "kPa"), "NAN");
    const std::uint8_t noValueSwapped[4] = {0x7F, 0xA0, 0x00, 0x03};
    EXPECT_EQ(FormatFloatAuto(noValueSwapped, true), "NAN");
    EXPECT_EQ(reversed, (std::array<std::uint8_t, 4>{field[3], field[2], field[1], field[0]})); // left as it was
}

TEST(ByteSwaps, ReverseInPlace)
{
    std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    SwapBytes32(bytes);
    SwapBytes16(bytes + 4);
    const std::uint8_t expected[6] = {4, 3, 2, 1, 6, 5};
    EXPECT_EQ(std::memcmp(bytes, expected, 6), 0);
}

TEST(OemFields, ReadBlankPaddedText)
{
    const std::uint8_t abc[16] = {'A', 'B', 'C', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    EXPECT_EQ(OemFieldToText16(abc), "ABC");
    const std::uint8_t blanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    EXPECT_EQ(OemFieldToText16(blanks), "");
    const std::uint8_t cyrillic[6] = {0x8D, 0xA8, 0xE2, 0xAA, 0xA0, ' '}; // "Нитка" in code page 866
    EXPECT_EQ(OemFieldToText(cyrillic, 6), QString::fromUtf8("Нитка"));
    // The zero byte ends the text at index 3, while the blank inside it is kept.
    const std::uint8_t zero[8] = {'A', ' ', 'B', 0, 'C', 'D', 'E', 'F'};
    EXPECT_EQ(OemFieldToText(zero, 8), "A B");
    EXPECT_EQ(OemFieldToText(abc, 0), "");
    EXPECT_EQ(OemFieldToText(abc, 64), "");
}

TEST(OemFields, WriteBlankPaddedText)
{
    std::uint8_t field[17];
    // The filler shows where a write stops. The widths must rise from 4 to 12 to 16, so that the
    // byte just behind each field still holds 0xEE when it is compared.
    std::memset(field, 0xEE, sizeof field);
    TextToOemField4(field, QStringLiteral("12"));
    EXPECT_EQ(std::memcmp(field, "12  \xEE", 5), 0);
    TextToOemField12(field, QString::fromUtf8("Нитка"));
    EXPECT_EQ(std::memcmp(field, "\x8D\xA8\xE2\xAA\xA0       \xEE", 13), 0);
    TextToOemField16(field, QStringLiteral("ABCDEFGHIJKLMNOPQRS")); // cut to the field
    EXPECT_EQ(std::memcmp(field, "ABCDEFGHIJKLMNOP\xEE", 17), 0);
    EXPECT_EQ(OemFieldToText16(field), "ABCDEFGHIJKLMNOP");
}

} // namespace
} // namespace qm::scanner
