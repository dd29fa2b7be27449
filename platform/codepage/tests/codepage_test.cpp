/*
 * Checks the conversions between QString and code pages 1251 and 866 against known bytes, then
 * over all 256 byte values. The letter rule is compared with the two tables, so the arithmetic and
 * the tables have to agree on the alphabet.
 */
#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

namespace qm::codepage {
namespace {

TEST(Codepage, CyrillicInBothCodePages)
{
    const QString text = QString::fromUtf8("Сканер ёЁ іІїЇєЄґҐ №");
    EXPECT_EQ(toCp1251(QString::fromUtf8("Сканер")), QByteArray("\xD1\xEA\xE0\xED\xE5\xF0"));
    EXPECT_EQ(toCp866(QString::fromUtf8("Сканер")), QByteArray("\x91\xAA\xA0\xAD\xA5\xE0"));
    EXPECT_EQ(fromCp1251(toCp1251(text)), text);
    EXPECT_EQ(fromCp866(QByteArray("\x8A\xA0\xAD\xA0\xAB")), QString::fromUtf8("Канал"));
}

TEST(Codepage, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(toCp1251(fromCp1251(all)), all);
    EXPECT_EQ(toCp866(fromCp866(all)), all);
    EXPECT_EQ(cp1251ToChar(0x98), QChar(0x0098)); // the one byte 1251 leaves undefined
}

TEST(Codepage, CharactersACodePageCannotHoldBecomeQuestionMarks)
{
    // Each character gives one question mark, so the length of the text is kept.
    EXPECT_EQ(toCp866(QString::fromUtf8("ґ€")), QByteArray("??")); // 866 has neither
    EXPECT_EQ(toCp1251(QString::fromUtf8("日")), QByteArray("?"));
    EXPECT_EQ(charToCp1251(QChar(0x0451)), '\xB8');
}

TEST(Codepage, TheLetterRuleMovesTheCyrillicAlphabetOnly)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        // The alphabet lies in two runs in 866, with pseudo-graphics between them from 0xB0 to
        // 0xDF.
        const bool alphabet = (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF);
        if (alphabet) {
            // For 0x80 the rule gives 0xC0, and both bytes decode to the capital "А".
            EXPECT_EQ(cp1251ToChar(static_cast<unsigned char>(dosToWinLetter(byte))),
                      cp866ToChar(static_cast<unsigned char>(b)))
                << b;
            EXPECT_EQ(winToDosLetter(dosToWinLetter(byte)), byte) << b;
        } else {
            EXPECT_EQ(dosToWinLetter(byte), byte) << b; // "ё" (0xF1) and the Ukrainian letters stay
        }
    }
}

} // namespace
} // namespace qm::codepage
