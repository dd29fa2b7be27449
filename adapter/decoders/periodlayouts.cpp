/*
 * Describes the period records as data: where the start, end, volume, marked values, plain numbers
 * and event bits lie, and which outputs a record gets. The constants at the top are offset lists
 * that the entries of kLayouts refer to. layoutOf finds an entry by decoder name and letter, and
 * PeriodDecoder reads the record by it, while storedInThousands settles the scaling that depends
 * on pipe and device. The network record's marked fields stand apart, with no entry in kLayouts.
 */
#include "adapter/decoders/periodlayouts.h"

#include <cstring>

namespace qm::adapter::period {

namespace {

using namespace timelayouts;
using N = daily::Number;
using When = EventBits::When;
using Kind = PeriodEnd::Kind;

// Mirelda protocol: month, day, year, start hour, minute, second; byte 6 bits 0-4
// the end hour, bytes 7 and 8 the end minute and second.
constexpr RecordTimeLayout kMireldaEndTime{2, 0, 1, 0xFF, 0xFF, Clock::Bytes, 6, 7, 8, 0x1F};
// The date bytes are those of the start, so an end after midnight first reads as earlier than the
// start, and periodEnd moves it on by a day. The mask 0x1F keeps the event bits out of the hour:
// 0x4B in byte 6 is hour 11 with the alarm bit set.
constexpr PeriodEnd kMireldaEnd{Kind::EndTime, kMireldaEndTime};
// Boards 26..29 keep the month in bits 0-4 of byte 0.
constexpr RecordTimeLayout kFormatStart{2, 0, 1, 0x1F, 0xFF, Clock::Bytes, 3, 4, 5};
// Both masks matter: 0x8C in byte 0 reads as month 12, where the whole byte would give 140 and no
// valid date.
constexpr PeriodEnd kFormatEnd{Kind::EndTime, {2, 0, 1, 0x1F, 0xFF, Clock::Bytes, 6, 7, 8, 0x1F}};
constexpr PeriodEnd lengthAt(int offset)
{
    // The time layout stays empty, since for this kind periodEnd reads one byte at the offset, the
    // minutes to add to the start.
    return {Kind::Length, {}, offset};
}

// Byte 6 of a Mirelda-protocol record: bit 5 intervention, bit 6 alarm.
constexpr EventBits mireldaEvents(When when)
{
    // The alarm mask comes before the intervention mask; swapping them would exchange the two
    // marks in the row.
    return {when, 6, 0x40, 0x20};
}
// Byte 1 from firmware 45: bit 6 intervention, bit 7 alarm.
constexpr EventBits k45Events{When::Always, 1, 0x80, 0x40};

// Operative records.
constexpr MarkedField kHourMarked[] = {{"Perep", "PP", 13}, {"Davl", "PD", 17}, {"Temp", "PT", 21}};
// The density is a plain number here, written without a mark, while the Mirelda list below reads
// the same offset as a marked value.
constexpr NumberField kHourNumbers[] = {{"Plotn", 25, N::Float}};
constexpr MarkedField kMireldaMarked[] = {
    {"Perep", "PP", 13}, {"Davl", "PD", 17}, {"Temp", "PT", 21}, {"Plotn", "PL", 25}};
constexpr NumberField kAga8Numbers[] = {{"Teplo", 29, N::Float}, {"Energy", 33, N::Float}};
// Offsets of volume, differential, pressure, temperature and density. They have to agree with the
// marked list, because isMarked matches the two by offset when flags are cleared.
constexpr LegacyValues kMireldaLegacy{9, 13, 17, 21, 25};
constexpr MarkedField kDelvMarked[] = {
    {"Perep", "PP", 14}, {"Davl", "PD", 18}, {"Temp", "PT", 22}, {"Plotn", "PL", 26}};
constexpr MarkedField k45Marked[] = {{"Perep", "PP", 10}, {"Davl", "PD", 14}, {"Temp", "PT", 18}, {"Plotn", "PL", 22}};

// Operative records of the Cosvari family: Cosvari (CVN) and Dravonel (DR), short
// and with density input (PL). Dravonel records have four unread bytes after the volume.
constexpr MarkedField kCVNMarked[] = {{"Perep", "PP", 10}, {"Davl", "PD", 14}, {"Temp", "PT", 18}};
constexpr MarkedField kCVNPLMarked[] = {
    {"Perep", "PP", 10}, {"Davl", "PD", 14}, {"Temp", "PT", 18}, {"Plotn", "PL", 22}};
constexpr MarkedField kDRMarked[] = {{"Perep", "PP", 14}, {"Davl", "PD", 18}, {"Temp", "PT", 22}};
// The density ends at byte 29 of a 34-byte record, and the four bytes after it are not read.
constexpr MarkedField kDRPLMarked[] = {
    {"Perep", "PP", 14}, {"Davl", "PD", 18}, {"Temp", "PT", 22}, {"Plotn", "PL", 26}};
// The -1 makes setLegacyFloat write 0 for the density. The layouts with density input share these
// offsets, so their density reaches the row but not the older program's record.
constexpr LegacyValues kCVNLegacy{6, 10, 14, 18, -1};
constexpr LegacyValues kDRLegacy{6, 14, 18, 22, -1};

// Hourly records.
constexpr MarkedField kRour45Marked[] = {
    {"Perep", "PP", 8}, {"Davl", "PD", 12}, {"Temp", "PT", 16}, {"Plotn", "PL", 20}};
// Read when the packet's board is 21; for other boards the decoder skips these six bytes and
// leaves both columns unwritten.
constexpr NumberField kRour45Cycles[] = {{"IndexCk", 24, N::Int32}, {"nCk", 28, N::Word}};
constexpr MarkedField kFormatMarked[] = {{"Perep", "PP", 13}, {"Davl", "PD", 17}, {"Temp", "PT", 21}};
// RourFormat4 keeps these three offsets and adds the cycle fields from 39. Bytes 37 and 38 are not
// read, and 39 + 4 + 2 gives its 45 bytes.
constexpr NumberField kFormat3Numbers[] = {{"Plotn", 25, N::Float}, {"Teplo", 29, N::Float}, {"Energy", 33, N::Float}};
constexpr NumberField kFormat4Numbers[] = {{"Plotn", 25, N::Float},
                                           {"Teplo", 29, N::Float},
                                           {"Energy", 33, N::Float},
                                           {"IndexCk", 39, N::Int32},
                                           {"nCk", 43, N::Word}};

// Hourly records of the Cosvari family: the operative layouts without the start minute.
constexpr MarkedField kRourCVNMarked[] = {{"Perep", "PP", 9}, {"Davl", "PD", 13}, {"Temp", "PT", 17}};
constexpr MarkedField kRourCVNPLMarked[] = {
    {"Perep", "PP", 9}, {"Davl", "PD", 13}, {"Temp", "PT", 17}, {"Plotn", "PL", 21}};
constexpr MarkedField kRourDRMarked[] = {{"Perep", "PP", 13}, {"Davl", "PD", 17}, {"Temp", "PT", 21}};
constexpr MarkedField kRourDRPLMarked[] = {
    {"Perep", "PP", 13}, {"Davl", "PD", 17}, {"Temp", "PT", 21}, {"Plotn", "PL", 25}};
// One less than the operative offsets: without a start minute the length moves to byte 4 and the
// volume to byte 5.
constexpr LegacyValues kRourCVNLegacy{5, 9, 13, 17, -1};
constexpr LegacyValues kRourDRLegacy{5, 13, 17, 21, -1};

// The layouts of a Cosvari-family operative record: periodic rows (h) and cycles (k).
constexpr PeriodLayout cosvariOperative(const char *decoder, const char *letters, int size,
                                        std::span<const MarkedField> marked, LegacyValues legacy, EMass eMass)
{
    // Looks at the first letter alone, so a call must name one letter: "hk" would treat cycles as
    // periodic rows. Cycles keep the volume as read, leave E_mass unwritten and skip the flow
    // check, yet still go into the older program's file.
    const bool cycle = letters[0] == 'k';
    return {.decoder = decoder,
            .letters = letters,
            .size = size,
            .start = kMd5yHm,
            .end = lengthAt(5),
            .volume = {6, cycle ? Volume::AsRead : Volume::Thousands},
            .rule = MarkRule::S,
            .marked = marked,
            .eMass = cycle ? EMass::None : eMass,
            .legacy = LegacyPeriod::Built,
            .legacyValues = legacy,
            .flowCheck = !cycle};
}

constexpr PeriodLayout cosvariHourly(const char *decoder, int size, std::span<const MarkedField> marked,
                                     LegacyValues legacy, EMass eMass)
{
    // The start has no minutes, and HourToEnd drops those of the end: hour 10 with a length of 60
    // is filed as 10:00 to 11:00.
    return {.decoder = decoder,
            .letters = "r",
            .size = size,
            .start = kMd5yH,
            .end = lengthAt(4),
            .volume = {5, Volume::Thousands},
            .rule = MarkRule::S,
            .marked = marked,
            .eMass = eMass,
            .legacy = LegacyPeriod::Built,
            .legacyTimes = LegacyTimes::HourToEnd,
            .legacyValues = legacy};
}

// layoutOf takes the first match, so a decoder name and letter must not occur together twice; a
// name may recur with other letters, as hourCorr does with "hr" and "k". Fields left out keep the
// defaults of PeriodLayout, and those given must follow its declaration order, as designated
// initialisers require. The size must cover the last value read: hour45 has a four-byte density at
// 22, hence 26.
const PeriodLayout kLayouts[] = {
    // Tarvenix family: the period ends at the next multiple of the pipe's period;
    // the values keep their flag bits, the density is unmarked.
    {.decoder = "hour",
     .letters = "h",
     .size = 29,
     .start = kMdyHm,
     .end = {Kind::PipePeriod},
     .volume = {5, Volume::Thousands},
     .rule = MarkRule::S,
     .marked = kHourMarked,
     .numbers = kHourNumbers,
     .eMass = EMass::FromPacket,
     .legacy = LegacyPeriod::DeviceRecord,
     .flowCheck = true,
     .trimsPreviousEnd = true},

    // Mirelda protocol below firmware 45: operative and hourly records.
    {.decoder = "hourCorr",
     .letters = "hr",
     .size = 29,
     .start = kMdyHms,
     .end = kMireldaEnd,
     .volume = {9, Volume::ThousandsUnlessCondensateOr3721},
     .rule = MarkRule::T,
     .clearFlags = true,
     .counterMeterMark = true,
     .marked = kMireldaMarked,
     .events = mireldaEvents(When::FromFirmware25),
     .eMass = EMass::FromPacket,
     .foxProTwin = true,
     .legacy = LegacyPeriod::Built,
     .legacyValues = kMireldaLegacy,
     .flowCheck = true},
    // Cycles: the row alone, volume as read.
    {.decoder = "hourCorr",
     .letters = "k",
     .size = 29,
     .start = kMdyHms,
     .end = kMireldaEnd,
     .volume = {9, Volume::AsRead},
     .rule = MarkRule::T,
     .clearFlags = true,
     .counterMeterMark = true,
     .marked = kMireldaMarked},

    // Boards 26..29: heat value and energy.
    {.decoder = "hourAga8",
     .letters = "h",
     .size = 37,
     .start = kMdyHms,
     .end = kMireldaEnd,
     .volume = {9, Volume::AsRead},
     .rule = MarkRule::T,
     .clearFlags = true,
     .counterMeterMark = true,
     .marked = kMireldaMarked,
     .numbers = kAga8Numbers,
     .events = mireldaEvents(When::FromFirmware25),
     .eMass = EMass::FromPacket,
     .foxProTwin = true,
     .legacy = LegacyPeriod::Built,
     .legacyValues = kMireldaLegacy,
     .flowCheck = true,
     .upgrade = &upgrades::hourTeplo},

    // Delvane: byte 9 unread, the values one byte later; marks by rule S, flag bits cleared.
    {.decoder = "hourDelv",
     .letters = "hr",
     .size = 30,
     .start = kMdyHms,
     .end = kMireldaEnd,
     .volume = {10, Volume::ThousandsUnlessCondensate},
     .rule = MarkRule::S,
     .clearFlags = true,
     .marked = kDelvMarked,
     .events = mireldaEvents(When::FromFirmware25),
     .eMass = EMass::FromPacket,
     .foxProTwin = true,
     .legacy = LegacyPeriod::Built,
     .legacyValues = {10, 14, 18, 22, 26},
     .flowCheck = true},

    // Firmware 45 and above: year, month with the event bits, day; the length of the period.
    {.decoder = "hour45",
     .letters = "h",
     .size = 26,
     .start = kYm4dHm,
     .end = lengthAt(5),
     .volume = {6, Volume::AsRead},
     .rule = MarkRule::T,
     .clearFlags = true,
     .counterMeterMark = true,
     .marked = k45Marked,
     .events = k45Events,
     .eMass = EMass::FromPacket,
     .foxProTwin = true,
     .legacy = LegacyPeriod::Built,
     .legacyValues = {6, 10, 14, 18, 22},
     .flowCheck = true},

    cosvariOperative("hourCVN", "h", 22, kCVNMarked, kCVNLegacy, EMass::False),
    cosvariOperative("hourCVN", "k", 22, kCVNMarked, kCVNLegacy, EMass::False),
    cosvariOperative("hourCVNPL", "h", 26, kCVNPLMarked, kCVNLegacy, EMass::True),
    cosvariOperative("hourCVNPL", "k", 26, kCVNPLMarked, kCVNLegacy, EMass::True),
    cosvariOperative("hourDR", "h", 26, kDRMarked, kDRLegacy, EMass::False),
    cosvariOperative("hourDR", "k", 26, kDRMarked, kDRLegacy, EMass::False),
    cosvariOperative("hourDRPL", "h", 34, kDRPLMarked, kDRLegacy, EMass::True),
    cosvariOperative("hourDRPL", "k", 34, kDRPLMarked, kDRLegacy, EMass::True),

    // Hourly records from firmware 45: the hour only; cycle counts on board 21.
    {.decoder = "Rour45",
     .letters = "r",
     .size = 30,
     .start = kYm5dH,
     .volume = {4, Volume::AsRead},
     .rule = MarkRule::T,
     .clearFlags = true,
     .marked = kRour45Marked,
     .board21Numbers = kRour45Cycles,
     .events = k45Events,
     .eMass = EMass::FromPacket,
     .foxProTwin = true,
     .legacy = LegacyPeriod::Built,
     .legacyTimes = LegacyTimes::HourToNext,
     .legacyValues = {4, 8, 12, 16, 20},
     .legacyFlagsCleared = true},

    // Boards 26..29: the density unmarked, heat value and energy; cycle counts from firmware 45.
    {.decoder = "RourFormat3",
     .letters = "r",
     .size = 37,
     .start = kFormatStart,
     .end = kFormatEnd,
     .volume = {9, Volume::AsRead},
     .rule = MarkRule::T,
     .clearFlags = true,
     .marked = kFormatMarked,
     .numbers = kFormat3Numbers,
     .events = mireldaEvents(When::Always),
     .eMass = EMass::FromPacket,
     .foxProTwin = true,
     .legacy = LegacyPeriod::Built,
     .legacyTimes = LegacyTimes::HourToNext,
     .legacyValues = kMireldaLegacy,
     .legacyFlagsCleared = true},
    {.decoder = "RourFormat4",
     .letters = "r",
     .size = 45,
     .start = kFormatStart,
     .end = kFormatEnd,
     .volume = {9, Volume::AsRead},
     .rule = MarkRule::T,
     .clearFlags = true,
     .marked = kFormatMarked,
     .numbers = kFormat4Numbers,
     .events = mireldaEvents(When::Always),
     .eMass = EMass::FromPacket,
     .foxProTwin = true,
     .legacy = LegacyPeriod::Built,
     .legacyTimes = LegacyTimes::HourToNext,
     .legacyValues = kMireldaLegacy,
     .legacyFlagsCleared = true},

    cosvariHourly("RourCVN", 21, kRourCVNMarked, kRourCVNLegacy, EMass::False),
    cosvariHourly("RourCVNPL", 25, kRourCVNPLMarked, kRourCVNLegacy, EMass::True),
    cosvariHourly("RourDR", 25, kRourDRMarked, kRourDRLegacy, EMass::False),
    cosvariHourly("RourDRPL", 33, kRourDRPLMarked, kRourDRLegacy, EMass::True),
};

// The hourly network record, from its type byte.
constexpr MarkedField kNetworkMarked[] = {
    {"Perep", "PP", 5}, {"Davl", "PD", 33}, {"Temp", "PT", 37}, {"Plotn", "PL", 66}};

} // namespace

bool storedInThousands(Volume volume, const PacketContext &context)
{
    const bool condensate = context.ident.Kondens == 1;
    switch (volume) {
    case Volume::AsRead:
        return false;
    case Volume::Thousands:
        return true;
    case Volume::ThousandsUnlessCondensate:
        return !condensate;
    case Volume::ThousandsUnlessCondensateOr3721:
        // Either condition keeps the value as read. With firmware 37 on board 21 a volume of 2500
        // stays 2500; with another firmware it becomes 2.5 unless the pipe is marked as
        // condensate.
        return !condensate && !(context.firmware == 37 && context.board == 21);
    }
    return false;
}

// Names repeat in this table, so a caller that registers decoders from it has to skip those it has
// already seen.
std::span<const PeriodLayout> layouts()
{
    return kLayouts;
}

const PeriodLayout *layoutOf(const char *decoder, char letter)
{
    // Names are compared as text, so the caller's pointer need not be the one in the table. The
    // letter 0 is ruled out before strchr, which would otherwise find the closing null of the
    // letters and return a layout for a packet without a letter.
    for (const PeriodLayout &layout : kLayouts) {
        if (std::strcmp(layout.decoder, decoder) == 0 && letter != 0 && std::strchr(layout.letters, letter))
            return &layout;
    }
    // The table upkeep takes null as nothing to do, while PeriodDecoder throws std::logic_error on
    // it.
    return nullptr;
}

namespace network {

// The offsets count from the type byte, not from the start of a period record. RourZMC is
// registered apart from kLayouts, so layoutOf does not lead to these fields.
std::span<const MarkedField> marked()
{
    return kNetworkMarked;
}

} // namespace network

} // namespace qm::adapter::period
