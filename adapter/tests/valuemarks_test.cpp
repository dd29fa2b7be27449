#include "adapter/valuemarks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qm::adapter {
namespace {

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

} // namespace
} // namespace qm::adapter
