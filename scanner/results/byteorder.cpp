#include "scanner/results/byteorder.h"

#include "scanner/channel/channel.h"
#include "scanner/records/boards.h"

#include <algorithm>
#include <initializer_list>

namespace qm::scanner {

namespace {

// Fields at first, first + step, ... up to last.
struct Span {
    int first;
    int last;
    int step;
    int width;
};

constexpr Span every4(int first, int last)
{
    return {first, last, 4, 4};
}
constexpr Span at(int offset)
{
    return {offset, offset, 4, 4};
}
constexpr Span word(int offset)
{
    return {offset, offset, 2, 2};
}
constexpr Span words(int first, int last, int step)
{
    return {first, last, step, 2};
}
constexpr Span fours(int first, int last, int step)
{
    return {first, last, step, 4};
}

using Spans = std::vector<Span>;

bool isDelvane(const ByteOrderDevice &d)
{
    return d.device.flags & RecordFlag::Delvane;
}
bool has(const ByteOrderDevice &d, unsigned flag)
{
    return d.device.flags & flag;
}

// Daily records, by the layout each firmware and board sends.
Spans dailyFields(const ByteOrderDevice &d)
{
    const int firmware = d.device.firmware;
    const int board = d.device.board;
    if (firmware == 37 && board == 21) {
        if (has(d, RecordFlag::B65Bit4))
            return {every4(9, 33), every4(39, 55), word(59)};
        return {every4(9, 25), every4(31, 55), word(59)};
    }
    // Boards 26..29 at firmware 37, and board 27 after it, add heat values and energy.
    const bool withEnergy = (firmware == 37 && onBoards26To29(d.device.board)) || (firmware > 37 && board == 27);
    if (withEnergy && (firmware > 37 || has(d, RecordFlag::B163Bits6)))
        return {every4(9, 41), every4(47, 67), word(71), every4(73, 109)};
    if (withEnergy)
        return {every4(9, 41)};
    if (firmware >= 38) // from 45 with a stamp of its own
        return {every4(4, 48), word(52)};
    return {isDelvane(d) ? every4(10, 26) : every4(9, 25)};
}

// Daily alarms: firmware 36 and 37 keep the long layout, except firmware 37 on
// boards 21 and 26..29, whose records have the layout of firmware 38 on, which
// begins with the 64-bit mask of the alarm situations.
Spans dailyAlarmFields(const ByteOrderDevice &d)
{
    const int firmware = d.device.firmware;
    const int board = d.device.board;
    if (firmware <= 35)
        return {isDelvane(d) ? every4(10, 26) : every4(9, 25)};
    const bool longLayout = firmware == 36 || (firmware == 37 && board != 21 && !onBoards26To29(d.device.board));
    if (longLayout)
        return {every4(4, 12), fours(24, 72, 12), at(76), words(22, 70, 12)};
    return {{10, 10, 8, 8}, every4(18, 42)};
}

// Operative records: from firmware 45 the volume follows the period's length byte;
// boards 26..29 add the heat value and the energy.
Spans operativeFields(const ByteOrderDevice &d)
{
    if (d.device.firmware >= 45)
        return {every4(6, 22)};
    if (onBoards26To29(d.device.board))
        return {every4(9, 33)};
    return {isDelvane(d) ? every4(10, 26) : every4(9, 25)};
}

// Hourly records: from firmware 45 the values follow the stamp, with the cycle
// index and count; boards 26..29 keep their own layout, with the cycles from 45.
Spans hourlyFields(const ByteOrderDevice &d)
{
    const int firmware = d.device.firmware;
    if (onBoards26To29(d.device.board))
        return firmware >= 45 ? Spans{every4(9, 33), at(39), word(43)} : Spans{every4(9, 33)};
    if (firmware >= 45)
        return {every4(4, 24), word(28)};
    if (firmware == 37 && d.device.board == 21)
        return {every4(9, 25)};
    return {isDelvane(d) ? every4(10, 26) : every4(9, 25)};
}

Spans staticFields(const ByteOrderDevice &d)
{
    const bool delvane = isDelvane(d);
    if (has(d, RecordFlag::GasBlendOrGost2005))
        return {every4(16, 64), delvane ? every4(70, 114) : every4(69, 113)};
    if (has(d, RecordFlag::Ktr3Coeff))
        return {every4(16, 64), delvane ? every4(70, 90) : every4(69, 89)};
    return {every4(16, 64)};
}

Spans configurationFields(const ByteOrderDevice &d)
{
    const bool delvane = isDelvane(d);
    if (!d.noless25)
        return {delvane ? every4(80, 160) : every4(79, 159)};
    if (delvane || d.device.firmware > 44)
        return {at(6), at(10), every4(22, 58)};
    return {at(6), at(10), every4(21, 57)};
}

// Interventions whose parameter code names a value in bytes 8 and 12.
bool interventionHasValue(int code)
{
    static constexpr std::pair<int, int> kCodes[] = {
        {1, 9},     {11, 11},   {13, 13},   {18, 24},   {33, 37},   {46, 60},   {129, 129},
        {132, 132}, {138, 138}, {142, 145}, {147, 150}, {153, 156}, {161, 162}, {168, 177},
    };
    return std::any_of(std::begin(kCodes), std::end(kCodes),
                       [code](const auto &range) { return code >= range.first && code <= range.second; });
}

Spans fieldsOf(char letter, const ByteOrderDevice &d, const std::uint8_t *record, int size)
{
    const bool delvane = isDelvane(d);
    const int code = size > 6 ? record[6] : -1;
    switch (letter) {
    case 'c':
        return {every4(0, 124), every4(134, 238)};
    case 'f':
        return configurationFields(d);
    case 'n':
        return {every4(2, 10)};
    case 's':
    case 'w':
        return staticFields(d);
    case 'y':
        return delvane ? Spans{every4(4, 16), at(28)} : Spans{every4(3, 15), at(27)};
    case 'd':
        return dailyFields(d);
    case 'L':
        return dailyAlarmFields(d);
    case 'h':
        return operativeFields(d);
    case 'r':
        return hourlyFields(d);
    case 'p':
        if (d.device.firmware >= 45)
            return {every4(2, 18)};
        return {delvane ? every4(10, 26) : every4(9, 25)};
    case 'k':
        return {every4(9, 25)};
    case 'a':
        if (code == 7 || code == 149)
            return {};
        // The 14-byte records have a byte more before the value.
        return {at(delvane || d.device.firmware >= 45 ? 10 : 9)};
    case 'u':
        return interventionHasValue(code) ? Spans{at(8), at(12)} : Spans{};
    case 'D':
    case 'H':
        return {every4(10, 86)};
    case 'M':
        return {word(7), every4(9, 85)};
    case 'Q':
        return {word(6), every4(9, 85)};
    default:
        return {};
    }
}

void reverse(std::uint8_t *field, int width)
{
    std::reverse(field, field + width);
}

} // namespace

ByteOrderDevice byteOrderDeviceOf(const CChannel &channel)
{
    return {channel.GetRecordDevice(), channel.IsNoLess25()};
}

std::vector<ReversedField> ReversedFields(char letter, const ByteOrderDevice &device, const std::uint8_t *record,
                                          int size)
{
    std::vector<ReversedField> fields;
    for (const Span &span : fieldsOf(letter, device, record, size)) {
        for (int offset = span.first; offset <= span.last && offset + span.width <= size; offset += span.step)
            fields.push_back({offset, span.width});
    }
    return fields;
}

void ReverseRecordBytes(char letter, const ByteOrderDevice &device, QByteArray &records, int recordSize)
{
    if (recordSize <= 0)
        return;
    auto *bytes = reinterpret_cast<std::uint8_t *>(records.data());
    for (qsizetype at = 0; at + recordSize <= records.size(); at += recordSize) {
        for (const ReversedField &field : ReversedFields(letter, device, bytes + at, recordSize))
            reverse(bytes + at + field.offset, field.width);
    }
}

} // namespace qm::scanner
