/*
 * Maps a record letter, together with the computer's family, firmware, board and flags, to the
 * size of one record and the lengths of the CRC-protected blocks that carry it. recordLayout walks
 * one constant table, and the first row whose conditions all hold is turned into a RecordLayout,
 * so the order of the rows is part of the data. Some sizes come from the query instead of the
 * table: a length byte of the reply, or the mask of chosen cycle fields. The remaining functions
 * work on replies: where the records start, how long a Cosvari record is, and whether that length
 * counts as long. Nothing here keeps state between calls.
 */
#include "scanner/records/recordsize.h"

#include <algorithm>
#include <limits>
#include <span>

namespace qm::scanner {

namespace {

constexpr int kUnbounded = std::numeric_limits<int>::max();

// Both ends are inclusive, and a default Range holds any int, so a condition that a row leaves out
// never excludes a device.
struct Range {
    int lowest = std::numeric_limits<int>::min();
    int highest = kUnbounded;
    constexpr bool holds(int value) const { return value >= lowest && value <= highest; }
};
constexpr Range only(int value) { return {value, value}; }
constexpr Range upTo(int value) { return {std::numeric_limits<int>::min(), value}; }
constexpr Range from(int value) { return {value, kUnbounded}; }
constexpr Range between(int lowest, int highest) { return {lowest, highest}; }
constexpr Range kBoards26To29 = between(26, 29);

// Which computers a row is for.
enum class Rows : std::uint8_t { Main, Tarvenix, Cosvari };

// Where the size of a row comes from.
enum class SizeFrom : std::uint8_t { Fixed, ReplyLength, CycleFields };

// How a record of a row travels in eeprom and controller pages.
enum class Wire : std::uint8_t {
    OwnCrc,    // the record and its CRC-16, which paging drops
    Whole,     // the record ends in its CRC-16 and is kept whole
    TwoBlocks, // the blocks of the row, each with its own CRC-16
    Fields,    // the chosen cycle fields, each with its own CRC-16, kept whole
};

// The conditions a device and query must meet, followed by the layout they get. Rows are written
// with designated initializers, so the fields of a row must be named in the order declared here.
struct Row {
    char letter;
    Rows rows = Rows::Main;
    Range firmware{};
    Range board{};
    // Tested against query.cosvariRecordBytes. Only Cosvari rows narrow it, to part the short
    // records from the long ones; a value of 0 lies within their upTo bounds and so selects the
    // short layout.
    Range replyRecord{};
    // A row naming several flags needs all of them: GasBlendOrGost2005 | Delvane does not match a
    // device with just one of the two. Such rows must stand before the rows that ask for one flag
    // alone.
    unsigned with = 0;    // flags that must be set
    unsigned without = 0; // flags that must be clear
    int size = 0;
    SizeFrom sizeFrom = SizeFrom::Fixed;
    Wire wire = Wire::OwnCrc;
    // Read only for Wire::TwoBlocks. The row's size is stated separately because it does not
    // follow from these lengths by one rule: blocks of 31 and 32 go with size 61, but blocks of 39
    // and 8 with size 37.
    std::array<int, 2> blocks{};
    bool adapterStores = true;
};

using namespace RecordFlag;

// Rows are tried in order; the first that matches gives the layout.
constexpr Row kRows[] = {
    // Chromatograph controller: records keep their CRC.
    {.letter = 'A', .firmware = upTo(4), .size = 21, .wire = Wire::Whole},
    {.letter = 'A', .size = 22, .wire = Wire::Whole},
    {.letter = 'D', .size = 92, .wire = Wire::Whole},
    {.letter = 'H', .size = 92, .wire = Wire::Whole},
    {.letter = 'I', .size = 14, .wire = Wire::Whole},
    {.letter = 'M', .size = 91, .wire = Wire::Whole},
    {.letter = 'Q', .firmware = upTo(5), .size = 10, .wire = Wire::Whole},
    {.letter = 'Q', .size = 54, .wire = Wire::Whole},
    {.letter = 'R', .size = 88, .wire = Wire::Whole},
    {.letter = 'S', .size = 7, .wire = Wire::Whole},
    {.letter = 'U', .size = 24, .wire = Wire::Whole},

    {.letter = 'F', .size = 114},
    {.letter = 'K', .sizeFrom = SizeFrom::CycleFields, .wire = Wire::Fields},
    {.letter = 'O', .size = 104},
    {.letter = 'X', .size = 8},
    {.letter = 'b', .size = 20},
    {.letter = 'f', .sizeFrom = SizeFrom::ReplyLength},
    {.letter = 'k', .size = 29},
    {.letter = 'n', .size = 15},
    {.letter = 'u', .size = 16},

    {.letter = 'L', .firmware = upTo(35), .with = Delvane, .size = 30},
    {.letter = 'L', .firmware = upTo(35), .size = 29},
    {.letter = 'L', .firmware = only(36), .size = 80},
    {.letter = 'L', .firmware = only(37), .board = only(21), .size = 46},
    {.letter = 'L', .firmware = only(37), .board = kBoards26To29, .size = 46},
    {.letter = 'L', .firmware = only(37), .size = 80},
    {.letter = 'L', .size = 46},

    {.letter = 'a', .with = Delvane, .size = 14},
    {.letter = 'a', .firmware = from(45), .size = 14},
    {.letter = 'a', .size = 13},

    {.letter = 'c', .rows = Rows::Tarvenix, .size = 134},
    {.letter = 'c', .size = 242},

    // Daily records. Firmware 37 on boards 26..29 with both b163 bits, and firmware
    // above 37 on board 27, carry the 113-byte layout whatever the board within
    // 26..29; firmware from 38 elsewhere 54 bytes. The adapter has no decoder for
    // firmware below 37 and 38..44 on boards 26, 28 and 29 (Delvane records of
    // firmware below 37 aside).
    {.letter = 'd', .rows = Rows::Tarvenix, .size = 27},
    {.letter = 'd', .firmware = only(37), .board = only(21), .with = B65Bit4, .size = 61, .wire = Wire::TwoBlocks,
     .blocks = {39, 24}},
    {.letter = 'd', .firmware = only(37), .board = only(21), .size = 61, .wire = Wire::TwoBlocks, .blocks = {31, 32}},
    {.letter = 'd', .firmware = only(37), .board = kBoards26To29, .with = B163Bits6, .size = 113,
     .wire = Wire::TwoBlocks, .blocks = {47, 68}},
    {.letter = 'd', .firmware = only(37), .board = kBoards26To29, .size = 45},
    {.letter = 'd', .firmware = upTo(37), .with = Delvane, .size = 30},
    {.letter = 'd', .firmware = upTo(36), .board = kBoards26To29, .size = 29, .adapterStores = false},
    {.letter = 'd', .firmware = upTo(37), .size = 29},
    {.letter = 'd', .board = only(27), .size = 113, .wire = Wire::TwoBlocks, .blocks = {47, 68}},
    {.letter = 'd', .firmware = between(38, 44), .board = kBoards26To29, .size = 54, .adapterStores = false},
    {.letter = 'd', .size = 54},

    {.letter = 'h', .firmware = from(45), .size = 26},
    {.letter = 'h', .board = kBoards26To29, .size = 37},
    {.letter = 'h', .with = Delvane, .size = 30},
    {.letter = 'h', .size = 29},

    {.letter = 'i', .rows = Rows::Tarvenix, .size = 59},
    {.letter = 'i', .size = 200},

    {.letter = 'p', .rows = Rows::Tarvenix, .size = 27},
    {.letter = 'p', .firmware = upTo(44), .with = Delvane, .size = 30},
    {.letter = 'p', .firmware = upTo(44), .size = 29},
    {.letter = 'p', .size = 22},

    // Hourly records. Firmware 37 on boards 26..29 answers function 44 with a second
    // CRC block of 8 bytes; the record keeps the 37 bytes of the board's layout.
    {.letter = 'r', .firmware = only(37), .board = only(21), .size = 29},
    {.letter = 'r', .firmware = only(37), .board = kBoards26To29, .size = 37, .wire = Wire::TwoBlocks,
     .blocks = {39, 8}},
    {.letter = 'r', .firmware = from(45), .board = kBoards26To29, .size = 45},
    {.letter = 'r', .board = kBoards26To29, .size = 37},
    {.letter = 'r', .firmware = from(45), .size = 30},
    {.letter = 'r', .with = Delvane, .size = 30},
    {.letter = 'r', .size = 29},

    // Below firmware 45 a Delvane static record carries one byte more (after byte 68).
    {.letter = 's', .with = Quindle, .size = 96},
    {.letter = 's', .rows = Rows::Tarvenix, .size = 67},
    {.letter = 's', .firmware = from(45), .size = 132},
    {.letter = 's', .with = GasBlendOrGost2005 | Delvane, .size = 124},
    {.letter = 's', .with = GasBlendOrGost2005, .size = 123},
    {.letter = 's', .with = Ktr3Coeff | Delvane, .size = 100},
    {.letter = 's', .with = Ktr3Coeff, .size = 99},
    {.letter = 's', .with = Delvane, .size = 76},
    {.letter = 's', .size = 75},
    {.letter = 'w', .with = Quindle, .size = 96},
    {.letter = 'w', .rows = Rows::Tarvenix, .size = 67},
    {.letter = 'w', .firmware = from(45), .size = 132},
    {.letter = 'w', .with = GasBlendOrGost2005 | Delvane, .size = 124},
    {.letter = 'w', .with = GasBlendOrGost2005, .size = 123},
    {.letter = 'w', .with = Ktr3Coeff | Delvane, .size = 100},
    {.letter = 'w', .with = Ktr3Coeff, .size = 99},
    {.letter = 'w', .with = Delvane, .size = 76},
    {.letter = 'w', .size = 75},

    {.letter = 'y', .with = Quindle, .size = 32},
    {.letter = 'y', .firmware = from(39), .size = 47},
    {.letter = 'y', .size = 37},

    // Cosvari: firmware 7..30 (the second generation) has longer records; archive
    // records are long when the reply's records are, with density input.
    {.letter = 'L', .rows = Rows::Cosvari, .size = 27},
    {.letter = 'a', .rows = Rows::Cosvari, .size = 13},
    {.letter = 'c', .rows = Rows::Cosvari, .size = 136},
    {.letter = 'i', .rows = Rows::Cosvari, .size = 125},
    {.letter = 's', .rows = Rows::Cosvari, .size = 86},
    {.letter = 'u', .rows = Rows::Cosvari, .size = 16},
    {.letter = 'y', .rows = Rows::Cosvari, .size = 8},
    {.letter = 'w', .rows = Rows::Cosvari, .firmware = between(7, 30), .size = 27},
    {.letter = 'w', .rows = Rows::Cosvari, .size = 23},
    {.letter = 'd', .rows = Rows::Cosvari, .firmware = between(7, 30), .replyRecord = upTo(23), .size = 23},
    {.letter = 'd', .rows = Rows::Cosvari, .firmware = between(7, 30), .size = 31},
    {.letter = 'd', .rows = Rows::Cosvari, .replyRecord = upTo(19), .size = 19},
    {.letter = 'd', .rows = Rows::Cosvari, .size = 23},
    {.letter = 'h', .rows = Rows::Cosvari, .firmware = between(7, 30), .replyRecord = upTo(26), .size = 26},
    {.letter = 'h', .rows = Rows::Cosvari, .firmware = between(7, 30), .size = 34},
    {.letter = 'h', .rows = Rows::Cosvari, .replyRecord = upTo(22), .size = 22},
    {.letter = 'h', .rows = Rows::Cosvari, .size = 26},
    {.letter = 'k', .rows = Rows::Cosvari, .firmware = between(7, 30), .replyRecord = upTo(27), .size = 27},
    {.letter = 'k', .rows = Rows::Cosvari, .firmware = between(7, 30), .size = 35},
    {.letter = 'k', .rows = Rows::Cosvari, .replyRecord = upTo(23), .size = 23},
    {.letter = 'k', .rows = Rows::Cosvari, .size = 27},
    {.letter = 'r', .rows = Rows::Cosvari, .firmware = between(7, 30), .replyRecord = upTo(25), .size = 25},
    {.letter = 'r', .rows = Rows::Cosvari, .firmware = between(7, 30), .size = 33},
    {.letter = 'r', .rows = Rows::Cosvari, .replyRecord = upTo(21), .size = 21},
    {.letter = 'r', .rows = Rows::Cosvari, .size = 25},
};

// Position k belongs to bit k of the cycle field mask. The sizes include each field's CRC-16,
// since these records are kept whole.
constexpr std::array<int, 4> kCycleFieldSizes{8, 22, 20, 18};

// Main rows also serve Tarvenix, which is why a Tarvenix row must come before the unrestricted
// Main row of its letter. Cosvari shares nothing with the others: a letter without a Cosvari row
// finds no layout there.
bool rowsFit(Rows rows, RecordFamily family)
{
    switch (rows) {
    case Rows::Main:
        return family != RecordFamily::Cosvari;
    case Rows::Tarvenix:
        return family == RecordFamily::Tarvenix;
    case Rows::Cosvari:
        return family == RecordFamily::Cosvari;
    }
    return false;
}

bool matches(const Row &row, const RecordDevice &device, const RecordQuery &query)
{
    return row.letter == query.letter && rowsFit(row.rows, device.family) && row.firmware.holds(device.firmware)
        && row.board.holds(device.board) && row.replyRecord.holds(query.cosvariRecordBytes)
        && (device.flags & row.with) == row.with && (device.flags & row.without) == 0;
}

// Only the low four bits count, and none of them set means all four fields. So 0 and 0x30 both
// give 0x0F, while 0x35 gives 0x05.
unsigned chosenCycleFields(unsigned fields) { return (fields & 0x0F) == 0 ? 0x0F : fields & 0x0F; }

void addBlock(RecordLayout &layout, int size)
{
    // An absent block (size 0) takes no slot, and a block beyond the array's capacity is dropped
    // instead of written past its end. blockCount therefore counts just the filled entries, packed
    // from the front.
    if (size > 0 && layout.blockCount < static_cast<int>(layout.crcBlocks.size()))
        layout.crcBlocks[static_cast<std::size_t>(layout.blockCount++)] = size;
}

// The size has to be settled before the blocks, because OwnCrc and Whole derive their single block
// from it. Letter 'X' with size 8 travels as a block of 10, the CRC coming on top; letter 'S' with
// size 7 travels as a block of 7, the CRC already inside.
RecordLayout layoutOf(const Row &row, const RecordQuery &query)
{
    RecordLayout layout;
    layout.adapterStores = row.adapterStores;
    switch (row.sizeFrom) {
    case SizeFrom::Fixed:
        layout.size = row.size;
        break;
    case SizeFrom::ReplyLength:
        layout.size = query.replyLengthByte;
        break;
    case SizeFrom::CycleFields:
        layout.size = cycleRecordLength(query.cycleFields);
        break;
    }
    switch (row.wire) {
    case Wire::OwnCrc:
        addBlock(layout, layout.size + 2);
        break;
    case Wire::Whole:
        addBlock(layout, layout.size);
        break;
    case Wire::TwoBlocks:
        addBlock(layout, row.blocks[0]);
        addBlock(layout, row.blocks[1]);
        break;
    case Wire::Fields:
        // Goes through the mask just as cycleRecordLength does, so the blocks add up to
        // layout.size. Mask 0x05 gives blocks of 8 and 20 for a record of 28 bytes. A change to
        // the choice of fields must reach both loops.
        for (std::size_t k = 0; k < kCycleFieldSizes.size(); ++k) {
            if (chosenCycleFields(query.cycleFields) & (1u << k))
                addBlock(layout, kCycleFieldSizes[k]);
        }
        break;
    }
    return layout;
}

} // namespace

// Bytes one record takes up in a page, CRCs included, which can exceed the size that is kept:
// blocks of 47 and 68 make 115 for a record of 113 bytes. Use this to step through a page and size
// to step through kept records.
int RecordLayout::wireSize() const
{
    const std::span<const int> blocks(crcBlocks.data(), static_cast<std::size_t>(blockCount));
    int total = 0;
    for (const int block : blocks)
        total += block;
    return total;
}

// A row placed too early hides the ones after it. For 'L' on a Main device with firmware 37, board
// 21 stops at the row of 46 bytes, board 30 passes both board rows and gets 80, and firmware 38
// falls through to the last row, again 46.
RecordLayout recordLayout(const RecordDevice &device, const RecordQuery &query)
{
    for (const Row &row : kRows) {
        if (matches(row, device, query))
            return layoutOf(row, query);
    }
    // No row matched: the caller gets a default-constructed layout, not an error, and has to
    // recognise it.
    return {};
}

// Length of a cycle record made of the chosen fields with their CRCs. Mask 0x0A gives 22 + 18 =
// 40; mask 0 stands for all four fields and gives 68.
int cycleRecordLength(unsigned fields)
{
    int length = 0;
    for (std::size_t k = 0; k < kCycleFieldSizes.size(); ++k) {
        if (chosenCycleFields(fields) & (1u << k))
            length += kCycleFieldSizes[k];
    }
    return length;
}

// Index in the reply of the first record byte, or -1 for a letter that has no offset here. Test
// for -1 before using the result as an index.
int replyRecordOffset(const RecordDevice &device, char letter, bool noless25)
{
    // Delvane devices of any firmware, and other devices from firmware 45, have the records one
    // byte further on: firmware 44 without the flag gives 5, firmware 45 gives 6.
    const int shifted = (device.flags & RecordFlag::Delvane) || device.firmware > 44 ? 6 : 5;
    switch (letter) {
    case 'I':
    case 'S':
        return 8;
    case 'O':
    case 'c':
    case 'n':
    case 's':
        return shifted;
    case 'f':
        // noless25 matters for this letter alone; without it the offset stays 4 whatever the
        // firmware or flags.
        return noless25 ? shifted : 4;
    case 'i':
    case 'y':
        return 4;
    default:
        return -1;
    }
}

// The limits repeat the replyRecord bounds of the Cosvari rows and must change together with them.
// The same size can fall on either side: a 'd' record of 23 bytes is short for firmware 7..30 and
// long for any other firmware.
bool isLongCosvariRecord(char letter, int firmware, int size)
{
    // The second generation (firmware 7..30) has longer records.
    const bool second = firmware >= 7 && firmware <= 30;
    switch (letter) {
    case 'd':
        // For whole bytes, size >= 20 is the same limit as the upTo(19) of the table.
        return second ? size > 23 : size >= 20;
    case 'h':
        return size > (second ? 26 : 22);
    case 'k':
        return size > (second ? 27 : 23);
    case 'r':
        return size > (second ? 25 : 21);
    default:
        return false;
    }
}

// Bytes per record as the reply itself implies: byte 2 less 9, shared among the number in byte 5.
// With 71 and 2 this gives 62 / 2 = 31, which a 'd' query on firmware 7..30 takes as the long
// layout. The division drops any remainder.
int cosvariRecordBytes(const std::uint8_t *reply, int replyLength)
{
    // The length test must come first, as byte 5 exists only from six bytes on; the zero test
    // keeps the division below defined.
    if (replyLength < 6 || reply[5] == 0)
        return 0;
    // A byte 2 under 9 makes the quotient zero or negative; it is raised to 0, the same answer as
    // for a reply that is too short.
    return std::max(0, (reply[2] - 9) / reply[5]);
}

} // namespace qm::scanner
