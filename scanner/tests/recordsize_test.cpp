/*
 * Checks the table that gives, for a request letter and a device, the size of one record, its CRC
 * blocks and whether the adapter stores it. Rows of Case go through check, which asks recordLayout
 * and compares all three results. The family, firmware, board and flags describe the device; a few
 * letters also need a length or field mask from the request side. Most rows expect a single CRC
 * block two bytes longer than the record, and the others list their blocks. The last tests call
 * the helpers for cycle and Cosvari record lengths directly.
 */
#include "scanner/records/recordsize.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::scanner {
namespace {

using namespace RecordFlag;

constexpr RecordFamily T = RecordFamily::Tarvenix;
constexpr RecordFamily C = RecordFamily::Cosvari;
constexpr RecordFamily M = RecordFamily::Other;

struct Case {
    char letter;
    RecordFamily family;
    int firmware;
    int board;
    unsigned flags;
    int size;
    std::vector<int> blocks = {}; // empty: one block of size + 2
    bool stored = true;
    // Record length taken from a Cosvari reply. Rows that set it must also spell out blocks and
    // stored, because the initializers are positional.
    int cosvariRecord = 0;
};

std::string describe(const Case &c)
{
    return std::string(1, c.letter) + " family " + std::to_string(static_cast<int>(c.family)) + " firmware "
         + std::to_string(c.firmware) + " board " + std::to_string(c.board) + " flags " + std::to_string(c.flags)
         + " record " + std::to_string(c.cosvariRecord);
}

void check(const Case &c)
{
    // The two zeros are the length from the reply and the cycle field mask, which only the tests
    // for letters f and K supply.
    const RecordLayout layout =
        recordLayout({c.family, c.firmware, c.board, c.flags}, {c.letter, 0, c.cosvariRecord, 0});
    EXPECT_EQ(layout.size, c.size) << describe(c);
    // Only the first blockCount entries of the array are in use, so the rest is left out of the
    // comparison.
    const std::vector<int> blocks(layout.crcBlocks.begin(), layout.crcBlocks.begin() + layout.blockCount);
    EXPECT_EQ(blocks, c.blocks.empty() ? std::vector<int>{c.size + 2} : c.blocks) << describe(c);
    EXPECT_EQ(layout.adapterStores, c.stored) << describe(c);
}

TEST(RecordLayout, DailyRecordsWithTheSettledCases)
{
    // The layout changes at firmware 37, 38 and, for some boards, 45, so rows stand on both sides
    // of each step. Blocks include their own CRC: 47 + 68 = 115 is the 113-byte record plus two.
    // On board 21, B65Bit4 moves the block boundary but not the size, since 31 + 32 and 39 + 24
    // are both 63. The Tarvenix family stays at 27 bytes even with B163Bits6 set.
    const Case cases[] = {
        {'d', T, 0, 1, 0, 27},
        {'d', T, 37, 27, B163Bits6, 27},
        {'d', M, 30, 1, 0, 29},
        {'d', M, 30, 1, Delvane, 30},
        {'d', M, 36, 26, 0, 29, {}, false},  // no decoder below firmware 37 on boards 26..29
        {'d', M, 36, 26, Delvane, 30},
        {'d', M, 37, 1, 0, 29},
        {'d', M, 37, 21, 0, 61, {31, 32}},
        {'d', M, 37, 21, B65Bit4, 61, {39, 24}},
        {'d', M, 37, 26, 0, 45},
        {'d', M, 37, 29, 0, 45},
        {'d', M, 37, 26, B163Bits6, 113, {47, 68}},
        {'d', M, 37, 27, B163Bits6, 113, {47, 68}},
        {'d', M, 37, 28, B163Bits6, 113, {47, 68}}, // the adapter's layout, not 29
        {'d', M, 37, 29, B163Bits6, 113, {47, 68}},
        {'d', M, 38, 27, 0, 113, {47, 68}},         // the adapter's layout, not 54
        {'d', M, 45, 27, 0, 113, {47, 68}},
        {'d', M, 38, 26, 0, 54, {}, false},         // read, but the adapter does not store them
        {'d', M, 44, 28, 0, 54, {}, false},
        {'d', M, 40, 29, Delvane, 54, {}, false},
        {'d', M, 45, 26, 0, 54},                    // the adapter's layout, not 14
        {'d', M, 45, 28, 0, 54},
        {'d', M, 46, 29, 0, 54},
        {'d', M, 38, 1, 0, 54},
        {'d', M, 45, 21, 0, 54},
        {'d', M, 40, 31, 0, 54},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(RecordLayout, HourlyRecordsKeepTheBoardsLayout)
{
    // Boards 26 and 29 at firmware 37 send blocks of 39 + 8 = 47 bytes for a record of 37, so size
    // cannot be derived from the blocks here. Letters r and h also part at firmware 45: on boards
    // 26 and 27 they give 45 and 26 bytes.
    const Case cases[] = {
        {'r', M, 37, 21, 0, 29},
        {'r', M, 37, 26, 0, 37, {39, 8}}, // two CRC blocks, the first 37 bytes kept
        {'r', M, 37, 29, 0, 37, {39, 8}},
        {'r', M, 36, 27, 0, 37},
        {'r', M, 44, 26, 0, 37},
        {'r', M, 45, 26, 0, 45},
        {'r', M, 45, 1, 0, 30},
        {'r', M, 44, 1, 0, 29},
        {'r', M, 44, 1, Delvane, 30},
        {'h', M, 44, 1, 0, 29},
        {'h', M, 44, 1, Delvane, 30},
        {'h', M, 44, 27, 0, 37},
        {'h', M, 45, 27, 0, 26},
        {'h', T, 0, 1, 0, 29},
        {'k', M, 40, 1, 0, 29},
        {'p', T, 0, 1, 0, 27},
        {'p', M, 44, 1, 0, 29},
        {'p', M, 44, 1, Delvane, 30},
        {'p', M, 45, 1, 0, 22},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(RecordLayout, EventsAndParameters)
{
    // Flags add to a base size for some letters. For w at firmware 44 the base is 75; Ktr3Coeff
    // adds 24 to make 99, then Delvane adds one for 100, or GasBlendOrGost2005 adds 24 for 123.
    // Letters b and F ignore Delvane and stay at 20 and 114.
    const Case cases[] = {
        {'L', M, 35, 1, 0, 29},           {'L', M, 35, 1, Delvane, 30}, {'L', M, 36, 1, 0, 80},
        {'L', M, 37, 1, 0, 80},           {'L', M, 37, 21, 0, 46},      {'L', M, 37, 28, 0, 46},
        {'L', M, 38, 1, 0, 46},           {'a', M, 44, 1, 0, 13},       {'a', M, 44, 1, Delvane, 14},
        {'a', M, 45, 1, 0, 14},           {'a', T, 0, 1, 0, 13},        {'b', M, 45, 1, 0, 20},
        {'b', M, 30, 1, Delvane, 20},     {'F', M, 46, 1, 0, 114},      {'F', M, 30, 1, Delvane, 114},
        {'u', M, 45, 1, 0, 16},           {'c', T, 0, 1, 0, 134},       {'c', M, 45, 1, 0, 242},
        {'i', T, 0, 1, 0, 59},            {'i', M, 45, 1, 0, 200},      {'y', T, 0, 1, Quindle, 32},
        {'y', M, 38, 1, 0, 37},           {'y', M, 39, 1, 0, 47},       {'s', T, 0, 1, Quindle, 96},
        {'s', T, 0, 1, 0, 67},            {'s', M, 45, 1, GasBlendOrGost2005, 132},
        {'w', M, 44, 1, GasBlendOrGost2005 | Ktr3Coeff, 123},       {'s', M, 44, 1, Ktr3Coeff, 99},
        {'w', M, 44, 1, 0, 75},           {'s', M, 44, 1, Delvane, 76},
        {'w', M, 44, 1, Delvane | Ktr3Coeff, 100},           {'n', M, 40, 1, 0, 15},       {'O', M, 45, 27, 0, 104},
        {'X', M, 45, 1, 0, 8},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(RecordLayout, ControllerRecordsKeepTheirCrc)
{
    // Here the record size already includes the CRC, so the block equals the size. It has to be
    // listed, because an empty list would expect two bytes more.
    const Case cases[] = {
        {'A', M, 4, 1, 0, 21, {21}}, {'A', M, 5, 1, 0, 22, {22}}, {'Q', M, 5, 1, 0, 10, {10}},
        {'Q', M, 6, 1, 0, 54, {54}}, {'U', M, 6, 1, 0, 24, {24}}, {'D', M, 6, 1, 0, 92, {92}},
        {'H', M, 6, 1, 0, 92, {92}}, {'M', M, 6, 1, 0, 91, {91}}, {'I', M, 6, 1, 0, 14, {14}},
        {'S', M, 6, 1, 0, 7, {7}},   {'R', M, 6, 1, 0, 88, {88}},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(RecordLayout, CosvariRecordsFollowTheReply)
{
    // For d, h, k and r the length in the reply selects the smallest fitting layout: a daily
    // record of 19 gives 19, 20 to 23 gives 23, and 24 gives 31. The remaining letters take no
    // length from the reply; w goes from 23 to 27 bytes at firmware 7.
    const Case cases[] = {
        {'d', C, 6, 1, 0, 19, {}, true, 19},  {'d', C, 6, 1, 0, 23, {}, true, 20},
        {'d', C, 31, 1, 0, 23, {}, true, 23}, {'d', C, 7, 1, 0, 23, {}, true, 23},
        {'d', C, 30, 1, 0, 31, {}, true, 24}, {'h', C, 6, 1, 0, 22, {}, true, 22},
        {'h', C, 6, 1, 0, 26, {}, true, 23},  {'h', C, 12, 1, 0, 26, {}, true, 26},
        {'h', C, 12, 1, 0, 34, {}, true, 27}, {'k', C, 6, 1, 0, 23, {}, true, 23},
        {'k', C, 6, 1, 0, 27, {}, true, 24},  {'k', C, 12, 1, 0, 27, {}, true, 27},
        {'k', C, 12, 1, 0, 35, {}, true, 28}, {'r', C, 6, 1, 0, 21, {}, true, 21},
        {'r', C, 6, 1, 0, 25, {}, true, 22},  {'r', C, 12, 1, 0, 25, {}, true, 25},
        {'r', C, 12, 1, 0, 33, {}, true, 26}, {'w', C, 6, 1, 0, 23},
        {'w', C, 7, 1, 0, 27},                {'L', C, 12, 1, 0, 27},
        {'a', C, 12, 1, 0, 13},               {'c', C, 12, 1, 0, 136},
        {'i', C, 12, 1, 0, 125},              {'s', C, 12, 1, 0, 86},
        {'u', C, 12, 1, 0, 16},               {'y', C, 12, 1, 0, 8},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(RecordLayout, LettersOutsideTheTablesHaveNoRecords)
{
    for (const char letter : {'Z', 'V', 'N', 't', 'e', '0', '\0'}) {
        EXPECT_EQ(recordLayout({M, 45, 1, 0}, {letter}), RecordLayout{}) << letter;
        EXPECT_EQ(recordLayout({C, 12, 1, 0}, {letter}), RecordLayout{}) << letter;
    }
    // The same letters do have records in the other family, so the Cosvari lookup must not fall
    // back to that table.
    for (const char letter : {'b', 'F', 'f', 'n', 'p', 'K'}) // not in the Cosvari table
        EXPECT_EQ(recordLayout({C, 12, 1, 0}, {letter}).size, 0) << letter;
}

TEST(RecordLayout, SizesFromTheReplyAndTheCycleDialog)
{
    EXPECT_EQ(recordLayout({M, 45, 1, 0}, {'f', 84}).size, 84);
    // Mask 0x0A selects bits 1 and 3, together 40 bytes. The CRCs are part of that size, so
    // wireSize adds nothing.
    const RecordLayout cycle = recordLayout({M, 45, 1, 0}, {'K', 0, 0, 0x0A});
    EXPECT_EQ(cycle.size, 40);
    EXPECT_EQ(cycle.wireSize(), 40);
    EXPECT_EQ(cycle.blockCount, 2);
    // An empty mask counts as all four fields, 8 + 20 + 40 = 68, the same as 0x0F.
    EXPECT_EQ(recordLayout({M, 45, 1, 0}, {'K', 0, 0, 0}).size, 68);
    EXPECT_EQ(cycleRecordLength(0x01), 8);
    EXPECT_EQ(cycleRecordLength(0x0F), 68);
    EXPECT_EQ(cycleRecordLength(0xF4), 20); // bits 4..7 are not fields
    EXPECT_EQ(recordLayout({M, 37, 26, B163Bits6}, {'d'}).wireSize(), 115);
}

TEST(RecordLayout, CosvariRecordBytesOfAReply)
{
    std::uint8_t reply[16] = {};
    // Byte 2 is a length with 9 bytes of overhead and byte 5 the record count, so (78 - 9) / 3
    // gives 23.
    reply[2] = 9 + 3 * 23;
    reply[5] = 3;
    EXPECT_EQ(cosvariRecordBytes(reply, 16), 23);
    reply[5] = 0;
    EXPECT_EQ(cosvariRecordBytes(reply, 16), 0);
    // A length of 5 is below the overhead of 9 and must give 0, not a negative size.
    reply[2] = 5;
    reply[5] = 1;
    EXPECT_EQ(cosvariRecordBytes(reply, 16), 0);
    // Four bytes do not reach the count at index 5.
    EXPECT_EQ(cosvariRecordBytes(reply, 4), 0);
}

} // namespace
} // namespace qm::scanner
