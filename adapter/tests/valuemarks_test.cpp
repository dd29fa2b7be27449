/*
 * Checks how the two lowest bits of a stored float become the one-character mark shown beside the
 * value. The tests go from the bare rule, through reading a marked float out of a record, to the
 * exception for differential pressure, which depends on the packet's context. No tables or windows
 * are needed, so plain tests without a fixture do.
 */
#include "adapter/declarations/valuemarks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qm::adapter {
namespace {

// S looks at the low bit alone. T and N also tell 01 from 11, and T does so only from firmware 25
// on: 01 gives an apostrophe at 25 but a blank at 24.
TEST(ValueMarks, EachRuleReadsTheTwoFlagBits)
{
    struct Case {
        std::uint8_t low;
        MarkRule rule;
        int firmware;
        const char *mark;
    } const cases[] = {
        {0b00, MarkRule::S, 40, "*"}, {0b01, MarkRule::S, 40, " "}, {0b10, MarkRule::S, 40, "*"},
        {0b11, MarkRule::S, 40, " "}, {0b00, MarkRule::T, 40, "*"}, {0b10, MarkRule::T, 40, "*"},
        {0b01, MarkRule::T, 40, "'"}, {0b01, MarkRule::T, 25, "'"}, {0b01, MarkRule::T, 24, " "},
        {0b11, MarkRule::T, 40, " "}, {0b01, MarkRule::N, 0, "'"},  {0b11, MarkRule::N, 0, " "},
        {0b00, MarkRule::N, 0, "*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.low));
        EXPECT_EQ(valueMark(c.low, c.rule, c.firmware), QString::fromLatin1(c.mark));
    }
}

TEST(ValueMarks, FlagBitsAreClearedOnlyWhenAsked)
{
    const float stored = 1.5f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &stored, 4);
    // Turns 0x3FC00000 into 0x3FC00001, the next float above 1.5, so an exact comparison shows
    // whether the bits were cleared.
    bits |= 1; // valid, not measured
    QByteArray record(4, '\0');
    std::memcpy(record.data(), &bits, 4);
    const RecordCursor cursor(record, 0, 4);

    const MarkedValue cleared = readMarked(cursor, 0, MarkRule::N, true);
    EXPECT_EQ(cleared.value, 1.5f);
    EXPECT_EQ(cleared.mark, "'");
    const MarkedValue asRead = readMarked(cursor, 0, MarkRule::S, false);
    EXPECT_NE(asRead.value, 1.5f);
    EXPECT_EQ(asRead.mark, " ");
}

// The differential pressure of a counter-type meter (ident Schet = 1) on a run that
// is not ultrasonic reads " " where the rule gives "'"; the other values keep it.
TEST(ValueMarks, TheDifferentialPressureOfACounterMeterHasNoApostrophe)
{
    struct Case {
        int schet;
        bool ultrasonic;
        MarkRule rule;
        const char *differential;
    } const cases[] = {
        {1, false, MarkRule::T, " "}, {1, false, MarkRule::N, " "}, {1, true, MarkRule::T, "'"},
        {0, false, MarkRule::T, "'"}, {2, false, MarkRule::N, "'"},
    };
    const QByteArray record = QByteArray::fromHex("0100C03F"); // 1.5, valid, not measured
    const RecordCursor cursor(record, 0, 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "Schet " << c.schet << ", ultrasonic " << c.ultrasonic);
        PacketContext context;
        // High enough for rule T to give the apostrophe, so a blank can come only from the
        // exception.
        context.firmware = 30;
        context.ident.Schet = c.schet;
        context.runUltrasonic = c.ultrasonic;
        const MarkReader marks(c.rule, true, context);

        const MarkedValue differential = marks.readDifferential(cursor, 0);
        EXPECT_EQ(differential.value, 1.5f);
        EXPECT_EQ(differential.mark, QString::fromLatin1(c.differential));
        // The same bytes read as an ordinary value keep their apostrophe in every case.
        EXPECT_EQ(marks.read(cursor, 0).mark, "'");
    }
    // The exception replaces the apostrophe only: an invalid value keeps its asterisk.
    EXPECT_EQ(differentialMark(0b00, MarkRule::T, 30, true), "*");
    EXPECT_EQ(differentialMark(0b01, MarkRule::T, 24, false), " ");
}

} // namespace
} // namespace qm::adapter
