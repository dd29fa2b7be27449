/*
 * Pins down how device fields become text and how typed text becomes device bytes. The formatting
 * tests build raw fields with word and floatBytes, mostly in both byte orders, and expect the same
 * text from either. The parsing tests work on plain strings, while the FieldEdits fixture runs the
 * same rules through a real line edit and records the range messages. There each refusal is
 * checked for its message and for the destination bytes, which must keep their old content.
 */
#include "scanner/views/fieldformat.h"

#include "dialogharness.h"
#include "scanner/views/fieldedits.h"
#include "testsupport/application.h"
#include "platform/codepage/codepage.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace qm::scanner {
namespace {

using testing::floatBytes;

// Lays out an integer field as the device would. 3661 is 0x0E4D, so it gives 00 00 0E 4D reversed
// and 4D 0E 00 00 otherwise.
std::array<std::uint8_t, 4> word(std::uint32_t value, bool reversed)
{
    std::array<std::uint8_t, 4> bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(reversed ? 3 - i : i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// The pointer is good only while the array lives. Passing a temporary works within one call
// expression, since the temporary lasts to the end of the full statement; the result must not be
// kept longer.
const std::uint8_t *bytesOf(const QByteArray &bytes) { return reinterpret_cast<const std::uint8_t *>(bytes.constData()); }

TEST(WeekNames, IndexesOutsideTheWeekGiveEmptyText)
{
    EXPECT_EQ(WeekdayName(0), QString::fromUtf8("Воскресенье"));
    EXPECT_EQ(WeekdayName(6), QString::fromUtf8("Суббота"));
    // The valid indexes are 0 to 6, with Sunday as 0. The first index past the end and a negative
    // one both give an empty text.
    EXPECT_TRUE(WeekdayName(7).isEmpty());
    EXPECT_TRUE(WeekdayName(-1).isEmpty());
    EXPECT_EQ(WeekOrdinalName(2), QString::fromUtf8("Пред-предпоследняя"));
    EXPECT_EQ(WeekOrdinalName(6), QString::fromUtf8("Четвертая"));
    EXPECT_TRUE(WeekOrdinalName(7).isEmpty());
}

TEST(FormatDuration, HoursMinutesSecondsWithTheHalfSecondMark)
{
    struct Case {
        std::uint32_t value;
        const char *text;
    };
    // The top bit marks the half second and the other bits count seconds, so 3600 with the bit set
    // is 01:00:00.5. Without the mark two blanks take the place of ".5" and keep the width. The
    // hours do not wrap at a day: 360000 seconds are 100 hours.
    const Case cases[] = {
        {3661, "01:01:01  "},
        {3600 | 0x80000000u, "01:00:00.5"},
        {360000, "100:00:00  "},
        {0, "00:00:00  "},
        {59 | 0x80000000u, "00:00:59.5"},
    };
    for (const Case &c : cases) {
        for (const bool swap : {false, true})
            EXPECT_EQ(FormatDuration(word(c.value, swap).data(), swap), QLatin1String(c.text)) << c.value << swap;
    }
}

TEST(FormatCounterValue, CountTimesFactorWithTheRemainderBySign)
{
    struct Case {
        float remainder;
        std::int32_t count;
        int factor;
        const char *text;
    };
    // The total is count times factor plus remainder: 3 * 10000 + 0.5 is 30000.5. The count is
    // signed, so -1 with 7.125 gives -9992.875, which rounds to -9992.9.
    const Case cases[] = {
        {0.5f, 3, 10000, "30000.50"},        // 30000.5: two decimals
        {1234.25f, 0, 10000, "1234.25"},
        {0.0f, 2, 10000000, "20000000"},     // ten million and more: no decimals
        {-0.5f, 3, 10000, "-30000.5"},       // a negative total prints with one decimal
        {7.125f, -1, 10000, "-9992.9"},      // -9992.875 is negative too
        {0.0f, 0, 10000, "0.0"},
    };
    for (const Case &c : cases) {
        for (const bool swap : {false, true}) {
            // The cast keeps the two's complement bits, so that word can shift them: -1 becomes
            // four FF bytes.
            const auto count = word(static_cast<std::uint32_t>(c.count), swap);
            EXPECT_EQ(FormatCounterValue(bytesOf(floatBytes(c.remainder, swap)), swap, count.data(), c.factor),
                      QLatin1String(c.text))
                << c.remainder << " " << c.count << " swap " << swap;
        }
    }
}

TEST(FormatDoubleAuto, DecimalsByMagnitudeAndTwoForHugeValues)
{
    EXPECT_EQ(FormatDoubleAuto(0.0), QLatin1String("0.0"));
    EXPECT_EQ(FormatDoubleAuto(5.5), QLatin1String("5.5000"));
    // The sign does not count towards the magnitude; a value in the thousands gets two decimals
    // either way.
    EXPECT_EQ(FormatDoubleAuto(-1234.5), QLatin1String("-1234.50"));
    EXPECT_EQ(FormatDoubleAuto(20000000.0), QLatin1String("20000000.00"));
    // Small values get more decimals, so that their digits are not rounded away to zero.
    EXPECT_EQ(FormatDoubleAuto(0.00005), QLatin1String("0.00005000"));
}

TEST(FieldTexts, IntegersUnitCharAndAppendedFloats)
{
    // The bytes are FF FF FF FE. Read in the wrong order they would give -16777217 instead of -2.
    const auto minusTwo = word(0xFFFFFFFEu, true);
    EXPECT_EQ(FormatInt32(minusTwo.data(), true), QLatin1String("-2"));
    // The same two bytes are 0x8001 in the plain order, which is negative as a signed 16-bit
    // value, and 0x0180, or 384, when swapped.
    const std::uint8_t shortField[] = {0x01, 0x80};
    EXPECT_EQ(FormatInt16(shortField, false), QLatin1String("-32767"));
    EXPECT_EQ(FormatInt16(shortField, true), QLatin1String("384"));
    const QByteArray pressure = floatBytes(5.5f, false);
    // Only the first character of the unit is kept, so the three-letter unit leaves one letter
    // behind the number.
    EXPECT_EQ(FormatFloatAutoUnitChar(bytesOf(pressure), false, 1.0, QStringLiteral("кгс")),
              QString::fromUtf8("5.5000к"));
    QString text = QStringLiteral("P=");
    // Both calls append to what the text already holds and put the number where the format has %s.
    // They take the swap flag in different places: here before the end of the field arguments, in
    // the next call after the unit.
    AppendFloatField(text, "[%s]", bytesOf(pressure), false);
    AppendFloatFieldUnitChar(text, " %s", bytesOf(floatBytes(10.0f, true)), QStringLiteral("м3"), true);
    EXPECT_EQ(text, QString::fromUtf8("P=[5.5000] 10.000м"));
}

// The edit texts the readers take and refuse, and what they store.
TEST(ParseFloatField, PlainDecimalsWithinTheScaledRange)
{
    struct Case {
        const char *text;
        double low, high, scale;
        std::optional<float> stored;
    };
    // An empty `stored` means refused. Both limits belong to the range: 100 is taken with a high
    // limit of 100 and 100.01 is not. The nan case matters because NaN compares false with either
    // limit, so testing for too low or too high alone would let it through.
    const Case cases[] = {
        {"12.5", 0, 100, 1, 12.5f},
        {"  12.5", 0, 100, 1, 12.5f},       // leading blanks are skipped
        {"12.5 ", 0, 100, 1, std::nullopt}, // a trailing blank is not
        {"12,5", 0, 100, 1, std::nullopt},
        {"", 0, 100, 1, std::nullopt},
        {"-3", -5, 5, 1, -3.0f},
        {"+.5", 0, 1, 1, 0.5f},
        {"5.", 0, 10, 1, 5.0f},
        {"100", 0, 100, 0.001, 0.1f},       // scaled, and the limits with it
        {"100.01", 0, 100, 1, std::nullopt},
        {"nan", 0, 100, 1, std::nullopt},
        {"inf", 0, 100, 1, std::nullopt},
        {"0x10", 0, 100, 1, std::nullopt},
        {"1e1", 0, 100, 1, std::nullopt},
        {"٣", 0, 100, 1, std::nullopt},     // digits of other scripts
        {"1\n", 0, 100, 1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseFloatField(QString::fromUtf8(c.text), c.low, c.high, c.scale), c.stored) << c.text;
}

TEST(ParseByteField, UnsignedDecimalsOnly)
{
    EXPECT_EQ(ParseByteField(QStringLiteral("15"), 0, 255), std::uint8_t{15});
    EXPECT_EQ(ParseByteField(QStringLiteral(" 7"), 0, 255), std::uint8_t{7});
    EXPECT_EQ(ParseByteField(QStringLiteral("-1"), -5, 255), std::nullopt); // no sign, whatever the range
    EXPECT_EQ(ParseByteField(QStringLiteral("+1"), 0, 255), std::nullopt);
    EXPECT_EQ(ParseByteField(QStringLiteral("256"), 0, 255), std::nullopt);
    // Twenty digits do not fit into 64 bits either. Such a number has to be refused, not wrapped
    // round to some small value that fits the range.
    EXPECT_EQ(ParseByteField(QStringLiteral("99999999999999999999"), 0, 255), std::nullopt);
    EXPECT_EQ(ParseByteField(QStringLiteral("0x10"), 0, 255), std::nullopt);
    EXPECT_EQ(ParseByteField(QStringLiteral("3"), 4, 10), std::nullopt);
}

class FieldEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every box is recorded and answered with OK, so no test waits for an operator. The hook
        // holds the fixture's address, which is why TearDown empties it.
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            boxes.append(request.caption + QStringLiteral(": ") + request.text);
            return static_cast<int>(ui::IDOK);
        });
    }
    void TearDown() override { ui::setMessageBoxHook({}); }

    QApplication &app = test::application(); // before the edit
    QStringList boxes;
    QLineEdit edit;
};

// A refused value leaves the destination alone, shows the one range message with
// the unscaled limits and selects the text for typing again.
TEST_F(FieldEdits, ReadFloatFieldStoresInTheDevicesOrderOrReportsTheRange)
{
    // The four start values differ from any result expected below, so the first check can pass
    // only if the field was really written.
    std::uint8_t field[4] = {1, 2, 3, 4};
    edit.setText(QStringLiteral("0.68"));
    ASSERT_TRUE(ReadFloatField(&edit, field, 0.55, 1.1, true));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(field), 4), floatBytes(0.68f, true));
    EXPECT_TRUE(boxes.isEmpty());

    edit.setText(QStringLiteral("1.2"));
    // The scale applies to the value and to the limits, so 1.2 is as much out of range as without
    // it: 0.0012 against 0.0011.
    EXPECT_FALSE(ReadFloatField(&edit, field, 0.55, 1.1, true, 0.001));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(field), 4), floatBytes(0.68f, true));
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0.550000 до 1.100000")});
    EXPECT_EQ(edit.selectedText(), QStringLiteral("1.2"));
}

TEST_F(FieldEdits, ReadByteFieldAndOemTextWithinTheirLimits)
{
    std::uint8_t byte = 9;
    edit.setText(QStringLiteral("-1"));
    // -1 lies between the limits but is refused all the same, because a byte field takes no sign.
    // The message still names the limits as they were passed.
    EXPECT_FALSE(ReadByteField(&edit, byte, -10, 10));
    EXPECT_EQ(byte, 9);
    EXPECT_EQ(boxes.last(), QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от -10 до 10"));
    edit.setText(QStringLiteral("10"));
    EXPECT_TRUE(ReadByteField(&edit, byte, -10, 10));
    EXPECT_EQ(byte, 10);

    // Text is counted in code-page-866 bytes: 16 Cyrillic letters fit, 17 do not
    // and leave the next field's bytes alone.
    std::uint8_t fields[20];
    // The field is the first 16 bytes. The 0xEE in byte 16 stands for the neighbour and changes
    // only if a write runs over the end.
    std::fill(std::begin(fields), std::end(fields), 0xEE);
    edit.setText(QString::fromUtf8("Нитка"));
    ASSERT_TRUE(ReadOemTextField(&edit, fields, 16));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(fields), 16),
              codepage::toCp866(QString::fromUtf8("Нитка")) + QByteArray(11, ' '));
    edit.setText(QString::fromUtf8("Ж").repeated(17));
    EXPECT_FALSE(ReadOemTextField(&edit, fields, 16));
    EXPECT_EQ(boxes.last(), QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0 до 16"));
    // The refused text left the earlier name in place. The mask is needed because char may be
    // signed, and a Cyrillic byte above 0x7F would then compare as negative.
    EXPECT_EQ(fields[0], codepage::toCp866(QString::fromUtf8("Н")).at(0) & 0xFF);
    EXPECT_EQ(fields[16], 0xEE);
    edit.setText(QString::fromUtf8("Ж").repeated(16));
    EXPECT_TRUE(ReadOemTextField(&edit, fields, 16));
    // A text of exactly 16 bytes fills the field with no terminator behind it.
    EXPECT_EQ(fields[16], 0xEE);
}

} // namespace
} // namespace qm::scanner
