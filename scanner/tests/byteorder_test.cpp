/*
 * Checks which fields of a record have their bytes reversed, and that the reversal is applied to
 * each whole record of a buffer. The first test builds a record for each table row, asks for its
 * field list and compares it with a list parsed from a short notation. The second runs the
 * reversal itself over two daily records and a leftover, using offsets that the table also covers.
 */
#include "scanner/results/byteorder.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace qm::scanner {
namespace {

using namespace RecordFlag;

// Fields written as "4..48/4" (every fourth byte), "27" (one 32-bit value), "w52"
// (a 16-bit value) and "q10" (a 64-bit one).
std::vector<ReversedField> fields(const char *written)
{
    // The fields keep the order in which they are written. The vectors are compared element by
    // element, so a row must name its fields in the order the code under test returns them, as the
    // row for daily alarms of firmware 36 does with its 16-bit fields last.
    std::vector<ReversedField> out;
    for (const QString &token : QString::fromLatin1(written).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The prefixes are tested first because the rest of such a token is a plain offset: "w52"
        // becomes offset 52 with width 2, and "q10" offset 10 with width 8.
        if (token.startsWith(QLatin1Char('w'))) {
            out.push_back({token.mid(1).toInt(), 2});
        } else if (token.startsWith(QLatin1Char('q'))) {
            out.push_back({token.mid(1).toInt(), 8});
        } else if (token.contains(QLatin1String(".."))) {
            const int first = token.section(QLatin1String(".."), 0, 0).toInt();
            // The second section drops anything after a slash, so "4..48/4" and "4..48" both end
            // at 48; the step is the 4 of the loop below.
            const int last = token.section(QLatin1String(".."), 1).section(QLatin1Char('/'), 0, 0).toInt();
            // The last offset belongs to the range: "9..25" gives 9, 13, 17, 21 and 25, which is
            // five values covering bytes 9 to 28 of a 29-byte record.
            for (int at = first; at <= last; at += 4)
                out.push_back({at, 4});
        } else {
            out.push_back({token.toInt(), 4});
        }
    }
    return out;
}

// Builds a device of the family Other. The defaults are board 1, no flags and no noless25, so a
// table row names only what makes it differ. The controller rows use it too and are told apart by
// their letter.
ByteOrderDevice mirelda(int firmware, int board = 1, unsigned flags = 0, bool noless25 = false)
{
    return {{RecordFamily::Other, firmware, board, flags}, noless25};
}

struct Case {
    const char *name;
    char letter;
    ByteOrderDevice device;
    int size;
    int code; // record byte 6, for alarms and interventions
    const char *expected;
};

// The fields of each letter, family variant, firmware and board.
TEST(ByteOrder, FieldsPerLetter)
{
    // Many rows come in pairs that differ in one property, to pin down where a layout changes.
    // Daily records of firmware 30 have their values at 9..25, and on Delvane one byte later at
    // 10..26, while cycle records stay at 9..25 on Delvane as well. In the daily row of firmware
    // 45, twelve 32-bit values fill bytes 4 to 51 and the 16-bit value ends the 54-byte record.
    const Case cases[] = {
        {"instant values", 'c', mirelda(30), 242, 0, "0..124 134..238"},
        {"configuration", 'f', mirelda(30), 200, 0, "79..159"},
        {"configuration, Delvane", 'f', mirelda(30, 1, Delvane), 200, 0, "80..160"},
        {"configuration, noless25", 'f', mirelda(30, 1, 0, true), 70, 0, "6 10 21..57"},
        {"configuration, noless25, firmware 45", 'f', mirelda(45, 1, 0, true), 70, 0, "6 10 22..58"},
        {"identification", 'i', mirelda(30), 200, 0, ""},
        {"constants", 'n', mirelda(30), 15, 0, "2 6 10"},
        {"static, plain", 's', mirelda(30), 75, 0, "16..64"},
        {"static, ktr3coeff", 's', mirelda(30, 1, Ktr3Coeff), 99, 0, "16..64 69..89"},
        {"static, ktr3coeff, Delvane", 's', mirelda(30, 1, Ktr3Coeff | Delvane), 99, 0, "16..64 70..90"},
        {"static, gas blend", 's', mirelda(30, 1, GasBlendOrGost2005 | Ktr3Coeff), 123, 0, "16..64 69..113"},
        {"gas write, gas blend, Delvane", 'w', mirelda(30, 1, GasBlendOrGost2005 | Delvane), 123, 0, "16..64 70..114"},
        {"system", 'y', mirelda(41), 47, 0, "3 7 11 15 27"},
        {"system, Delvane", 'y', mirelda(41, 1, Delvane), 47, 0, "4 8 12 16 28"},
        {"daily, firmware 30", 'd', mirelda(30), 29, 0, "9..25"},
        {"daily, Delvane", 'd', mirelda(30, 1, Delvane), 30, 0, "10..26"},
        {"daily, Delvane, firmware 38", 'd', mirelda(38, 1, Delvane), 54, 0, "4..48 w52"},
        {"daily, firmware 37 on board 21", 'd', mirelda(37, 21), 61, 0, "9..25 31..55 w59"},
        {"daily, firmware 37 on board 21, b65 bit 4", 'd', mirelda(37, 21, B65Bit4), 61, 0, "9..33 39..55 w59"},
        {"daily, firmware 37 on board 26", 'd', mirelda(37, 26), 45, 0, "9..41"},
        {"daily, firmware 37 on board 28, b163 bits 1 and 2", 'd', mirelda(37, 28, B163Bits6), 113, 0,
         "9..41 47..67 w71 73..109"},
        {"daily, firmware 40 on board 27", 'd', mirelda(40, 27), 113, 0, "9..41 47..67 w71 73..109"},
        {"daily, firmware 40 on board 21", 'd', mirelda(40, 21), 54, 0, "4..48 w52"},
        {"daily, firmware 45", 'd', mirelda(45, 1), 54, 0, "4..48 w52"},
        {"daily, firmware 45 on board 27", 'd', mirelda(45, 27), 113, 0, "9..41 47..67 w71 73..109"},
        {"daily alarms, firmware 35", 'L', mirelda(35), 29, 0, "9..25"},
        {"daily alarms, Delvane, firmware 35", 'L', mirelda(35, 1, Delvane), 30, 0, "10..26"},
        {"daily alarms, firmware 36", 'L', mirelda(36), 80, 0, "4 8 12 24 36 48 60 72 76 w22 w34 w46 w58 w70"},
        {"daily alarms, firmware 37 on board 27", 'L', mirelda(37, 27), 46, 0, "q10 18..42"},
        {"daily alarms, firmware 41", 'L', mirelda(41), 46, 0, "q10 18..42"},
        {"operative", 'h', mirelda(30), 29, 0, "9..25"},
        {"operative, firmware 45", 'h', mirelda(45), 26, 0, "6..22"},
        {"operative, board 27", 'h', mirelda(37, 27), 37, 0, "9..33"},
        {"operative, Delvane, board 26", 'h', mirelda(40, 26, Delvane), 37, 0, "9..33"},
        {"hourly, firmware 45", 'r', mirelda(45), 30, 0, "4..24 w28"},
        {"hourly, firmware 45 on board 26", 'r', mirelda(45, 26), 45, 0, "9..33 39 w43"},
        {"hourly, board 28", 'r', mirelda(40, 28), 37, 0, "9..33"},
        {"hourly, Delvane, firmware 37 on board 21", 'r', mirelda(37, 21, Delvane), 29, 0, "9..25"},
        {"hourly, Delvane", 'r', mirelda(30, 1, Delvane), 30, 0, "10..26"},
        {"cycles, Delvane", 'k', mirelda(30, 1, Delvane), 29, 0, "9..25"},
        {"monthly, firmware 45", 'p', mirelda(45), 22, 0, "2..18"},
        {"alarm", 'a', mirelda(30), 13, 3, "9"},
        {"alarm, firmware 45", 'a', mirelda(45), 14, 3, "10"},
        {"alarm, Delvane", 'a', mirelda(30, 1, Delvane), 14, 3, "10"},
        {"alarm on board 21", 'a', mirelda(30, 21), 13, 3, "9"},
        {"alarm 7", 'a', mirelda(30), 13, 7, ""},
        {"alarm 149", 'a', mirelda(45), 14, 149, ""},
        {"intervention 5", 'u', mirelda(30), 16, 5, "8 12"},
        {"intervention 177", 'u', mirelda(30), 16, 177, "8 12"},
        {"intervention 10", 'u', mirelda(30), 16, 10, ""},
        {"controller daily", 'D', mirelda(6), 92, 0, "10..86"},
        {"controller 5-minute", 'M', mirelda(6), 91, 0, "w7 9..85"},
        {"controller calibration", 'Q', mirelda(6), 54, 0, "w6 9..49"},
        {"controller calibration, firmware 5", 'Q', mirelda(5), 10, 0, "w6"},
        {"cycle by index", 'K', mirelda(45), 68, 0, ""},
    };
    for (const Case &c : cases) {
        // The buffer has exactly the size of the row's record. Byte 6 is written in every row, so
        // a size must be at least 7; the smallest in the table is 10.
        std::vector<std::uint8_t> record(static_cast<std::size_t>(c.size), 0);
        record[6] = static_cast<std::uint8_t>(c.code);
        // The row's name is printed on a failure, since the field lists alone do not tell which
        // variant went wrong.
        EXPECT_EQ(ReversedFields(c.letter, c.device, record.data(), c.size), fields(c.expected)) << c.name;
    }
}

// Each record of a buffer is turned on its own; a 16-bit field swaps two bytes.
TEST(ByteOrder, ReversesRecordByRecord)
{
    QByteArray records;
    // Firmware 45 daily records have their first 32-bit field at byte 4 and their 16-bit field at
    // byte 52, so one record shows both widths.
    for (int r = 0; r < 2; ++r) {
        QByteArray record(54, '\0');
        record.replace(4, 4, QByteArray("\x01\x02\x03\x04", 4));
        record.replace(52, 2, QByteArray("\x0A\x0B", 2));
        // Byte 0 belongs to no reversed field. It carries the record's number, which shows
        // afterwards that the records kept their places and that bytes outside the fields were not
        // touched.
        record[0] = static_cast<char>(r);
        records += record;
    }
    records += QByteArray("\x01\x02\x03\x04", 4); // not a whole record: left as it is
    // The buffer is 2 * 54 + 4 = 112 bytes long, so there are two whole records and a rest of four
    // bytes.
    ReverseRecordBytes('d', mirelda(45), records, 54);
    for (int r = 0; r < 2; ++r) {
        // For the second record this looks at byte 58, which stays unturned if only the first
        // record is handled or if offsets are not counted from each record's own start.
        EXPECT_EQ(records.mid(r * 54 + 4, 4), QByteArray("\x04\x03\x02\x01", 4));
        EXPECT_EQ(records.mid(r * 54 + 52, 2), QByteArray("\x0B\x0A", 2));
        EXPECT_EQ(records.at(r * 54), r);
    }
    EXPECT_EQ(records.right(4), QByteArray("\x01\x02\x03\x04", 4));
}

} // namespace
} // namespace qm::scanner
