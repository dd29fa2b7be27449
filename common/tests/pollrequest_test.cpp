/*
 * Checks that a poll request packs into one 64-bit word and comes back unchanged, and that values
 * too wide for their field are refused. The expected words are built here by separate shifts, so
 * an error in pack can't be cancelled out by the same error in unpack. The word is also checked as
 * two 32-bit halves.
 */
#include "common/pollrequest.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The date arguments come as month, day, year, hour, following the bits of the word, while
// PollRequest lists the year first. The year is counted from 2000, so 2019 is passed as 19.
constexpr std::uint64_t word(std::uint64_t number, std::uint64_t run, char letter, bool write, std::uint64_t month = 0,
                             std::uint64_t day = 0, std::uint64_t year = 0, std::uint64_t hour = 0)
{
    // The number fills the 28 bits from 36 up. The cast to unsigned char keeps a negative char
    // from setting bits above its field.
    return number << 36 | run << 34 | std::uint64_t{static_cast<unsigned char>(letter)} << 26
         | std::uint64_t{write ? 1u : 0u} << 25 | month << 21 | day << 16 | year << 11 | hour << 6;
}

struct RoundTrip {
    PollRequest request;
    std::uint64_t expected;
};

TEST(PollRequestWord, PacksAndUnpacksEveryField)
{
    const RoundTrip cases[] = {
        {{1005, 2, 'd', true}, word(1005, 2, 'd', true)},
        {{1, 1, 'i', true}, word(1, 1, 'i', true)},
        {{7254, 3, 'u', false, 2019, 3, 5, 7}, word(7254, 3, 'u', false, 3, 5, 19, 7)},
        {{12345678, 1, 'h', false, 2000, 1, 1, 0}, word(12345678, 1, 'h', false, 1, 1, 0, 0)},
        {{PollRequestWord::kMaxNumber, 3, 'R', false, 2031, 12, 31, 23},
         word(PollRequestWord::kMaxNumber, 3, 'R', false, 12, 31, 31, 23)},
        {{2100, 1, '2', true}, word(2100, 1, '2', true)},
    };
    for (const RoundTrip &c : cases) {
        const auto packed = PollRequestWord::pack(c.request);
        ASSERT_TRUE(packed.has_value()) << c.request.number;
        EXPECT_EQ(*packed, c.expected) << c.request.number;
        // The hour starts at bit 6, so the six bits below it stay zero.
        EXPECT_EQ(*packed & 0x3F, 0u);
        EXPECT_EQ(PollRequestWord::unpack(*packed), c.request) << c.request.number;
    }
}

TEST(PollRequestWord, HalvesTravelAsWParamAndLParam)
{
    const std::uint64_t w = *PollRequestWord::pack({1005, 2, 'd', true});
    // Bit 36 of the word is bit 4 of the upper half, and the run sits in the two bits from 34, now
    // bit 2.
    EXPECT_EQ(PollRequestWord::high(w) >> 4, 1005u); // the scanner's reading of the number
    EXPECT_EQ(PollRequestWord::high(w) >> 2 & 3, 2u);
    EXPECT_EQ(PollRequestWord::fromHalves(PollRequestWord::low(w), PollRequestWord::high(w)), w);
}

TEST(PollRequestWord, TheDatabaseFlagLeavesTheDateBitsZero)
{
    const auto packed = PollRequestWord::pack({1005, 1, 'd', true, 2019, 3, 5, 7});
    ASSERT_TRUE(packed.has_value());
    // The mask covers the 25 bits below the write flag. The date passed in is dropped, and the
    // year unpacks as 0, not as 2000.
    EXPECT_EQ(*packed & 0x1FFFFFF, 0u);
    const PollRequest back = PollRequestWord::unpack(*packed);
    EXPECT_EQ(back.year + back.month + back.day + back.hour, 0);
}

// A field that is too wide would spill into its neighbour: 2032 is stored as 32, and 32 << 11 sets
// bit 16, the lowest bit of the day.
TEST(PollRequestWord, RefusesValuesWiderThanTheirFields)
{
    const PollRequest good{1005, 1, 'd', false, 2019, 3, 5, 7};
    const struct {
        const char *what;
        PollRequest request;
    } refused[] = {
        {"number 0", {0, 1, 'd', true}},
        {"number above 28 bits", {PollRequestWord::kMaxNumber + 1, 1, 'd', true}},
        {"run 0", {1005, 0, 'd', true}},
        {"run 4", {1005, 4, 'd', true}},
        {"no letter", {1005, 1, 0, true}},
        {"year 1999", {1005, 1, 'd', false, 1999, 3, 5, 7}},
        {"year 2032 would reach the day bits", {1005, 1, 'd', false, 2032, 3, 5, 7}},
        {"month 0", {1005, 1, 'd', false, 2019, 0, 5, 7}},
        {"month 13", {1005, 1, 'd', false, 2019, 13, 5, 7}},
        {"day 0", {1005, 1, 'd', false, 2019, 3, 0, 7}},
        {"day 32", {1005, 1, 'd', false, 2019, 3, 32, 7}},
        {"hour -1", {1005, 1, 'd', false, 2019, 3, 5, -1}},
        {"hour 24", {1005, 1, 'd', false, 2019, 3, 5, 24}},
    };
    // The dated rows differ from this request in one field each, so its success shows that the
    // refusal comes from that field.
    EXPECT_TRUE(PollRequestWord::pack(good).has_value());
    for (const auto &c : refused)
        EXPECT_FALSE(PollRequestWord::pack(c.request).has_value()) << c.what;
}

} // namespace
} // namespace qm
