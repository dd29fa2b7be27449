/*
 * Declares the daily records as constant tables: each array pairs a row column with a byte offset
 * and a way of reading it, and kLayouts joins such arrays into one entry per decoder name. A
 * decoder's entry is looked up with layoutOf, and its spans are walked by setMarked and
 * setNumbers, which use widthOf to check that a number fits the record. The network record has
 * tables of its own outside kLayouts, because its offsets count from the type byte. Nothing here
 * reads a record, so a wrong offset shows up only as a wrong value in the row.
 */
#include "adapter/decoders/dailylayouts.h"

#include <cstring>

namespace qm::adapter::daily {

namespace {

using namespace timelayouts;
using N = Number;
using When = EventBits::When;

// A metering day or a stretch of it, from the date and the start time of the record.
constexpr RecordTimeLayout kMireldaStart = kMdyHms;
// End hour in bits 0-4 of byte 6; Delvane records have no end second.
constexpr StretchEnd kMireldaEnd{{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 6, 7, 8, 0x1F},
                                 StretchEnd::NextDay::FromFirmware25};
// Takes its time fields from kMireldaEnd, so a change to those offsets reaches the 61-byte layouts
// too; only the move to the next day is switched off.
constexpr StretchEnd kMireldaEndSameDay{kMireldaEnd.time, StretchEnd::NextDay::Never};
constexpr StretchEnd kDelvaneEnd{{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 6, 7, -1, 0x1F},
                                 StretchEnd::NextDay::FromFirmware25};

// Byte 6 of a Mirelda-protocol record: bit 5 intervention, bit 6 alarm.
constexpr EventBits mireldaEvents(When when)
{
    // The alarm mask comes before the intervention mask, as in EventBits. Byte 6 also carries the
    // end hour, so the two readings must not overlap: 0x57 is hour 23 (0x17) with the alarm bit
    // set and the intervention bit clear.
    return {when, 6, 0x40, 0x20};
}

// For layouts whose LegacyDay is None or DeviceRecord, where no LegacyDayRecord is put together
// from single values.
constexpr LegacyValues kNoLegacy{-1, -1, -1, -1, -1};
// The same offsets as Rasx, Perep, Davl, Temp and Plotn in the Mirelda tables below, so both must
// move together. Byte 25 is the density in the kAga8Marked layouts as well, where it carries no
// mark.
constexpr LegacyValues kMireldaLegacy{9, 13, 17, 21, 25};

// Tarvenix family (27 bytes).
constexpr MarkedField kSytkiMarked[] = {{"Perep", "PP", 11}, {"Davl", "PD", 15}, {"Temp", "PT", 19}};
// Plotn is listed as a plain number because kSytkiMarked has no mark for it; its four bytes, 23 to
// 26, end the 27-byte record.
constexpr NumberField kSytkiNumbers[] = {{"Rasx", 3, N::Thousands}, {"Plotn", 23, N::Float}};

// Mirelda protocol: the 29 bytes that SytkiCorr reads and the other Mirelda
// layouts begin with.
constexpr MarkedField kMireldaMarked[] = {
    {"Perep", "PP", 13}, {"Davl", "PD", 17}, {"Temp", "PT", 21}, {"Plotn", "PL", 25}};
// Boards 26..29 leave the density unmarked.
constexpr MarkedField kAga8Marked[] = {{"Perep", "PP", 13}, {"Davl", "PD", 17}, {"Temp", "PT", 21}};
// The other Mirelda layouts read Rasx from the same byte 9 as a plain Float, so only here is the
// volume scaled.
constexpr NumberField kCorrNumbers[] = {{"Rasx", 9, N::ThousandsUnlessCondensate}};

// These fields follow the 29 common bytes; bytes 29 and 30 are not read. The last one, nAv, takes
// bytes 59 and 60 and so closes the 61-byte record.
constexpr NumberField k3721Numbers[] = {
    {"Rasx", 9, N::Float},
    {"QSU", 31, N::Float},
    {"QRU", 35, N::Float},
    {"DlitAv", 39, N::PackedDuration},
    {"DlitAv1", 43, N::PackedDuration},
    {"SchN", 47, N::Int32},
    {"SchF", 51, N::Float},
    {"Index", 55, N::Int32},
    {"nAv", 59, N::Word},
};
// The same columns and record size as k3721Numbers, but most of them at other offsets: SchN is at
// 29 here and at 47 there. The size cannot tell the two records apart, so the decoder name has to
// select the right table.
constexpr NumberField k3721_1Numbers[] = {
    {"Rasx", 9, N::Float},
    {"SchN", 29, N::Int32},
    {"SchF", 33, N::Float},
    {"QSU", 39, N::Float},
    {"QRU", 43, N::Float},
    {"DlitAv", 47, N::PackedDuration},
    {"DlitAv1", 51, N::PackedDuration},
    {"Index", 55, N::Int32},
    {"nAv", 59, N::Word},
};
// Plotn stands here because kAga8Marked leaves it out. SchF ends at byte 45, the size of the
// record.
constexpr NumberField kF6Numbers[] = {
    {"Rasx", 9, N::Float},    {"Plotn", 25, N::Float}, {"Teplo", 29, N::Float},
    {"Energy", 33, N::Float}, {"SchN", 37, N::Int32},  {"SchF", 41, N::Float},
};
// Begins with the six fields of kF6Numbers at the same offsets. Each SplitTotal takes eight bytes,
// so the five totals run without a gap from 73 to 113, the size of the record.
constexpr NumberField kF7Numbers[] = {
    {"Rasx", 9, N::Float},
    {"Plotn", 25, N::Float},
    {"Teplo", 29, N::Float},
    {"Energy", 33, N::Float},
    {"SchN", 37, N::Int32},
    {"SchF", 41, N::Float},
    {"QSU", 47, N::Float},
    {"QRU", 51, N::Float},
    {"EnergyAv", 55, N::Float},
    {"DlitAv", 59, N::PackedDuration},
    {"DlitAv1", 63, N::PackedDuration},
    {"Index", 67, N::Int32},
    {"nAv", 71, N::Word},
    {"SchBeg", 73, N::SplitTotal},
    {"QsuEnd", 81, N::SplitTotal},
    {"QsuAvEnd", 89, N::SplitTotal},
    {"EnergyEnd", 97, N::SplitTotal},
    {"EnergyAvEnd", 105, N::SplitTotal},
};

// Delvane (30 bytes): the Mirelda start, bytes 8-9 not read, the values one byte later.
constexpr MarkedField kDelvMarked[] = {
    {"Perep", "PP", 14}, {"Davl", "PD", 18}, {"Temp", "PT", 22}, {"Plotn", "PL", 26}};
constexpr NumberField kDelvNumbers[] = {{"Rasx", 10, N::ThousandsUnlessCondensate}};

// Firmware 38 and above (54 bytes).
constexpr MarkedField k38Marked[] = {{"Perep", "PP", 8}, {"Davl", "PD", 12}, {"Temp", "PT", 16}, {"Plotn", "PL", 20}};
// Rasx lies at 4, ahead of the marked floats that take bytes 8 to 23, and the numbers go on from
// 24 up to the record's end at 54.
constexpr NumberField k38Numbers[] = {
    {"Rasx", 4, N::Float},
    {"QSU", 24, N::Float},
    {"QRU", 28, N::Float},
    {"DlitAv", 32, N::PackedDuration},
    {"DlitAv1", 36, N::PackedDuration},
    {"SchN", 40, N::Int32},
    {"SchF", 44, N::Float},
    {"Index", 48, N::Int32},
    {"nAv", 52, N::Word},
};
// Differs from k38Numbers in Index alone, where a negative value becomes 0; Sytki38 stores the
// index as read.
constexpr NumberField k45Numbers[] = {
    {"Rasx", 4, N::Float},
    {"QSU", 24, N::Float},
    {"QRU", 28, N::Float},
    {"DlitAv", 32, N::PackedDuration},
    {"DlitAv1", 36, N::PackedDuration},
    {"SchN", 40, N::Int32},
    {"SchF", 44, N::Float},
    {"Index", 48, N::Int32NotNegative},
    {"nAv", 52, N::Word},
};

// Cosvari family: Cosvari (CS) and Dravonel (DR), short and with density input (PL).
constexpr NumberField kCosvariNumbers[] = {{"Rasx", 3, N::Thousands}};
constexpr MarkedField kCSMarked[] = {{"Perep", "PP", 7}, {"Davl", "PD", 11}, {"Temp", "PT", 15}};
// The density adds four bytes to the 19 of the short record. That makes 23, which is also the size
// of SytkiDR, so size alone does not identify a Cosvari layout.
constexpr MarkedField kCSPLMarked[] = {{"Perep", "PP", 7}, {"Davl", "PD", 11}, {"Temp", "PT", 15}, {"Plotn", "PL", 19}};
constexpr MarkedField kDRMarked[] = {{"Perep", "PP", 11}, {"Davl", "PD", 15}, {"Temp", "PT", 19}};
// The density goes to the daily row only: the legacy offsets of both PL layouts have -1 for it, so
// their LegacyDayRecord gets 0.
constexpr MarkedField kDRPLMarked[] = {
    {"Perep", "PP", 11}, {"Davl", "PD", 15}, {"Temp", "PT", 19}, {"Plotn", "PL", 23}};

// clang-format off
const DailyLayout kLayouts[] = {
    {"Sytki", 27, kMdyContract, nullptr, MarkRule::S, false, kSytkiMarked, kSytkiNumbers,
     {}, LegacyDay::DeviceRecord, kNoLegacy, false, EMass::FromPacket},
    {"SytkiCorr", 29, kMireldaStart, &kMireldaEnd, MarkRule::T, true, kMireldaMarked, kCorrNumbers,
     mireldaEvents(When::FromFirmware25), LegacyDay::Merged, kMireldaLegacy, true, EMass::FromPacket},
    {"SytkiDelv", 30, kMireldaStart, &kDelvaneEnd, MarkRule::S, true, kDelvMarked, kDelvNumbers,
     mireldaEvents(When::FromFirmware25), LegacyDay::Merged, {10, 14, 18, 22, 26}, true, EMass::FromPacket},
    {"Sytki3721", 61, kMireldaStart, &kMireldaEndSameDay, MarkRule::T, true, kMireldaMarked, k3721Numbers,
     mireldaEvents(When::Always), LegacyDay::Merged, kMireldaLegacy, true, EMass::FromPacket},
    {"Sytki3721_1", 61, kMireldaStart, &kMireldaEndSameDay, MarkRule::T, true, kMireldaMarked, k3721_1Numbers,
     mireldaEvents(When::Always), LegacyDay::Merged, kMireldaLegacy, true, EMass::FromPacket},
    {"SytkiF6", 45, kMireldaStart, &kMireldaEnd, MarkRule::T, true, kAga8Marked, kF6Numbers,
     mireldaEvents(When::FromFirmware25), LegacyDay::Merged, kMireldaLegacy, true, EMass::FromPacket},
    {"SytkiF7", 113, kMireldaStart, &kMireldaEnd, MarkRule::T, true, kAga8Marked, kF7Numbers,
     mireldaEvents(When::FromFirmware25), LegacyDay::Merged, kMireldaLegacy, true, EMass::FromPacket},
    // Byte 3: bits 0-4 the hour the day starts, bit 5 intervention, bit 6 alarm.
    {"Sytki38", 54, kMdyH5, nullptr, MarkRule::T, true, k38Marked, k38Numbers,
     {When::Always, 3, 0x40, 0x20}, LegacyDay::None, kNoLegacy, true, EMass::FromPacket},
    // Byte 1: bits 0-4 month, bit 6 intervention, bit 7 alarm.
    {"Sytki45", 54, kYm5dH5, nullptr, MarkRule::T, true, k38Marked, k45Numbers,
     {When::Always, 1, 0x80, 0x40}, LegacyDay::None, kNoLegacy, true, EMass::FromPacket},
    {"SytkiCS", 19, kMd5yContract, nullptr, MarkRule::S, false, kCSMarked, kCosvariNumbers,
     {}, LegacyDay::Built, {3, 7, 11, 15, -1}, false, EMass::False},
    {"SytkiCSPL", 23, kMd5yContract, nullptr, MarkRule::S, false, kCSPLMarked, kCosvariNumbers,
     {}, LegacyDay::Built, {3, 7, 11, 15, -1}, false, EMass::True},
    {"SytkiDR", 23, kMd5yContract, nullptr, MarkRule::S, false, kDRMarked, kCosvariNumbers,
     {}, LegacyDay::Built, {3, 11, 15, 19, -1}, false, EMass::False},
    {"SytkiDRPL", 31, kMd5yContract, nullptr, MarkRule::S, false, kDRPLMarked, kCosvariNumbers,
     {}, LegacyDay::Built, {3, 11, 15, 19, -1}, false, EMass::True},
};
// clang-format on

// The network record, from its type byte.
constexpr MarkedField kNetworkMarked[] = {
    {"Perep", "PP", 5}, {"Davl", "PD", 33}, {"Temp", "PT", 37}, {"Plotn", "PL", 66}};
// Energy starts at 74, exactly where the short record ends (kShortRecord), so it and the fields
// after it exist in the full record only. EnergyAv ends at 122, which is the 124 bytes less the
// CRC. The durations are plain Int32 here, not PackedDuration as in the local records.
constexpr NumberField kNetworkNumbers[] = {
    {"Rasx", 9, N::Float},
    {"QRU", 13, N::Float},
    {"QSU", 17, N::Float},
    {"SchF", 29, N::Float},
    {"DlitAv", 49, N::Int32},
    {"DlitAv1", 53, N::Int32},
    {"Energy", 74, N::Float},
    {"SchBeg", 78, N::SplitTotal},
    {"QsuEnd", 86, N::SplitTotal},
    {"QsuAvEnd", 94, N::SplitTotal},
    {"EnergyEnd", 102, N::SplitTotal},
    {"EnergyAvEnd", 110, N::SplitTotal},
    {"EnergyAv", 118, N::Float},
};

} // namespace

// Must agree with the bytes that numberValue reads for the same kind, since setNumbers relies on
// it to stay within the record. The four-byte kinds break out to the common return, so a new kind
// of another width needs its own case.
int widthOf(Number number)
{
    switch (number) {
    case Number::Word:
        return 2;
    case Number::SplitTotal:
        return 8;
    case Number::Float:
    case Number::Thousands:
    case Number::ThousandsUnlessCondensate:
    case Number::Int32:
    case Number::Int32NotNegative:
    case Number::PackedDuration:
        break;
    }
    return 4;
}

bool MarkedField::isDifferential() const
{
    // Compares the text of the mark's column, so renaming PP in a table would send the field to
    // the general mark rule in setMarked.
    return std::strcmp(mark, "PP") == 0;
}

std::span<const DailyLayout> layouts()
{
    // The span views a static array and stays valid while the program runs. The network decoder is
    // not among the entries.
    return kLayouts;
}

const DailyLayout *layoutOf(const char *decoder)
{
    for (const DailyLayout &layout : kLayouts) {
        // The whole name must match, with case: "Sytki" does not find "SytkiCS", although it
        // begins the same way. The network decoder's name yields nullptr.
        if (std::strcmp(layout.decoder, decoder) == 0)
            return &layout;
    }
    return nullptr;
}

namespace network {

std::span<const MarkedField> marked()
{
    // The caller adds the header length as the base: with the 5-byte header, Perep at 5 is read
    // from byte 10 of the packet.
    return kNetworkMarked;
}

std::span<const NumberField> numbers()
{
    return kNetworkNumbers;
}

} // namespace network

} // namespace qm::adapter::daily
