/*
 * Pins the message form of an auto report: wParam carries the whole number, while lParam has room
 * for only eleven bits of it. The expected lParam is put together by hand in request, so pack is
 * held to the layout and not to itself. Further tests tie it to the 64-bit poll request word, read
 * a report without wParam and list what pack refuses.
 */
#include "common/autoreport.h"
#include "common/pollrequest.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Each field sits 15 bits below its place in the poll request word: number 36 to 21, run 34 to 19,
// letter 26 to 11, flag 25 to 10.
constexpr std::uint32_t request(std::uint32_t number, std::uint32_t run, char letter)
{
    return (number & 0x7FF) << 21 | run << 19 | std::uint32_t{static_cast<unsigned char>(letter)} << 11 | 1u << 10;
}

TEST(AutoReportRequest, CarriesTheWholeNumberBesideTheElevenBitRequest)
{
    const struct {
        AutoReport report;
        AutoReportRequest::Message message;
    } cases[] = {
        {{1005, 1, '0'}, {1005, request(1005, 1, '0')}},
        {{2100, 2, '2'}, {2100, request(52, 2, '2')}}, // 2100 mod 2048 in lParam
        {{12345678, 3, '1'}, {12345678, request(12345678, 3, '1')}},
        {{7, 3, '1'}, {7, request(7, 3, '1')}},
    };
    for (const auto &c : cases) {
        const auto packed = AutoReportRequest::pack(c.report);
        ASSERT_TRUE(packed.has_value()) << c.report.number;
        EXPECT_EQ(*packed, c.message) << c.report.number;
        EXPECT_EQ(AutoReportRequest::unpack(packed->wParam, packed->lParam), c.report) << c.report.number;
    }
}

TEST(AutoReportRequest, IsTheRequestWordShiftedByFifteenBits)
{
    const std::uint64_t word = *PollRequestWord::pack({2100, 2, '2', true});
    // The cast drops the number's upper 17 bits, leaving eleven; fromWord below must still give
    // the whole 2100.
    EXPECT_EQ(AutoReportRequest::fromPollRequestWord(word), static_cast<std::uint32_t>(word >> 15));
    EXPECT_EQ(AutoReportRequest::fromWord(word), *AutoReportRequest::pack({2100, 2, '2'}));
}

TEST(AutoReportRequest, WithoutWParamTheNumberComesFromTheElevenBits)
{
    // 2100 - 2048 = 52, and a wParam of 0 offers nothing better.
    const AutoReport report = AutoReportRequest::unpack(0, request(2100, 2, '1'));
    EXPECT_EQ(report, (AutoReport{52, 2, '1'}));
}

TEST(AutoReportRequest, RefusesWhatIsNoReportOfAGroup)
{
    // In turn: a wrong letter, runs 0 and 4 on either side of 1..3, number 0, and a number of more
    // than 28 bits.
    for (const AutoReport &report : {AutoReport{1005, 1, 'd'}, AutoReport{1005, 0, '0'}, AutoReport{1005, 4, '2'},
                                     AutoReport{0, 1, '1'}, AutoReport{PollRequestWord::kMaxNumber + 1, 1, '1'}})
        EXPECT_FALSE(AutoReportRequest::pack(report).has_value()) << report.number << ' ' << report.letter;
}

} // namespace
} // namespace qm
