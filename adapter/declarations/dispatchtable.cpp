/*
 * Decides from a packet's letter and its device's family, firmware and board which table, record
 * size, walk and decoder serve it. The small predicates and WalkSpec builders at the top exist to
 * fill kRoutes, which chooseRoute() scans in order, so the place of a row is part of its
 * condition. routeTable() then turns the chosen row into a table name, asking dailyTable() where
 * the row leaves it open. queryTable() and readByIndex() answer related questions without the
 * rows, by conditions of their own that have to be kept in step with them.
 */
#include "adapter/declarations/dispatchtable.h"

#include "common/device.h"

#include <array>
#include <cstring>

namespace qm::adapter {

namespace {

using namespace timelayouts;
using C = const PacketContext &;
using Kind = CheckValue::Kind;

// Two family codes share these rows; only the \"Sy\" row tells them apart and takes TarvenixCalc
// alone.
bool tarvenix(C c)
{
    return c.family == int(FamilyCode::Tarvenix) || c.family == int(FamilyCode::TarvenixCalc);
}
// Where a row uses this bare, it takes whatever family 2 packets the rows above left over, so
// narrower family 2 rows of the same letter must stand before it.
bool mirelda(C c)
{
    return c.family == int(FamilyCode::MireldaProtocol);
}
bool cosvari(C c)
{
    return c.family == int(FamilyCode::Cosvari);
}
bool pelmark(C c)
{
    return c.family == int(FamilyCode::PelmarkController);
}
// Closes a letter's rows as the fallback. The row \"fw <= 5\" of Q uses it too: its condition
// holds only because the row for firmware above 5 stands first.
bool any(C)
{
    return true;
}
bool boardP26(C c)
{
    return c.board >= 26 && c.board <= 29;
}
// Cosvari firmware outside 7..30 (the Dravonel range).
bool cosvariLayout(C c)
{
    // Both ends of 7..30 belong to the other range: 6 and 31 give true, 7 and 30 give false. The
    // rows for 7..30 don't test the firmware themselves but follow the rows that use this.
    return c.firmware > 30 || c.firmware < 7;
}
bool b163Bits12(C c)
{
    // Both bits must be set: a B163 of 7 gives 6 and passes, while 4 gives 4 and fails.
    return (c.ident.B163 & 6) == 6;
}
bool sytkiF7(C c)
{
    // Firmware 37 needs a board of 26..29 and both B163 bits; above 37 only board 27 counts,
    // whatever B163 holds. isSytkiF7() knows the row by this function's address, so the row must
    // name it directly and not wrap it in a lambda.
    return mirelda(c) && !c.network &&
           ((c.firmware == 37 && boardP26(c) && b163Bits12(c)) || (c.firmware > 37 && c.board == 27));
}

// Carries neither a time layout nor a check value. It doesn't imply a whole packet: the size
// stands in the route, and \"bezop\" uses this walk with records of 20 bytes.
constexpr WalkSpec all()
{
    return {WalkKind::All, {}, {}, 0};
}
constexpr WalkSpec plain(RecordTimeLayout time)
{
    return {WalkKind::Plain, time, {}, 0};
}
constexpr WalkSpec plainNoFuture(RecordTimeLayout time)
{
    return {WalkKind::PlainNoFuture, time, {}, 0};
}
// Used by the daily rows of firmware 37 whose records carry a date without a time of day (kMdy).
constexpr WalkSpec onDates(RecordTimeLayout time)
{
    return {WalkKind::PlainOnDates, time, {}, 0};
}
// The margin is in seconds and stays 0 unless a row gives one, as the \"avar\" rows do with kHour.
constexpr WalkSpec compared(RecordTimeLayout time, CheckValue check, int marginSeconds = 0)
{
    return {WalkKind::Compared, time, check, marginSeconds};
}
// Serves a single row, the alarm summaries of firmware 38 and 39; from 40 on they are read by
// index.
constexpr WalkSpec located(RecordTimeLayout time, CheckValue check)
{
    return {WalkKind::Located, time, check, 0};
}
// Needs no time layout, as the archive index finds the record. The rows with this walk must cover
// the same devices as readByIndex().
constexpr WalkSpec byIndex()
{
    return {WalkKind::Index, {}, {}, 0};
}
constexpr CheckValue check(Kind kind, int offset)
{
    // The offset is narrowed to eight signed bits, so it can't exceed 127; the largest used in the
    // rows is 86.
    return {kind, std::int8_t(offset), false, false};
}
// A volume in units against V in thousands.
constexpr CheckValue thousandsAt(int offset)
{
    return {Kind::FloatRelative, std::int8_t(offset), true, false};
}

constexpr int kHour = 3600;
constexpr int kPacket = 0;
// This and kNothing are both null but stand in different columns. A null table sends routeTable()
// to dailyTable(); a null decoder gives a row that matches and stores nothing, which differs from
// chooseRoute() finding no row.
constexpr const char *kDaily = nullptr;
constexpr const char *kNothing = nullptr;

// clang-format off
const Route kRoutes[] = {
    // Chromatograph controller.
    {"A", "any family, fw > 4", [](C c) { return c.firmware > 4; }, "diag23", 22,
     compared(kYmdHms, check(Kind::Byte, 6)), "alarmPelmark"},
    {"A", "any family", any, "diag23", 21, compared(kYmdHms, check(Kind::Byte, 6)), "alarmPelmark"},
    {"D", "any family", any, "days23", 92, compared(kYmdHms, check(Kind::FloatNear, 86)), "nakoplPelmark"},
    {"H", "any family", any, "houp23", 92, compared(kYmdHms, check(Kind::FloatNear, 86)), "nakoplPelmark"},
    {"M", "any family", any, "mgnv23", 91, compared(kYmdHms, check(Kind::FloatNear, 85)), "mgnovPelmark"},
    {"U", "any family", any, "audi23", 24, compared(kYmdHms, check(Kind::Byte, 7)), "vmeshPelmark"},
    {"Q", "fw > 5", [](C c) { return c.firmware > 5; }, "calibr23", 54,
     compared(kYmdHms, check(Kind::Word, 6)), "calibrPlcHDM"},
    {"Q", "fw <= 5", any, "calibr23", 10, compared(kYmdHms, check(Kind::Word, 6)), "calibrPelmark"},

    // Gas composition.
    {"F", "any family", any, "gasfxp", 114, plain(kGasComposition), "gasFXP"},
    {"O", "any family", any, "gasfxp", kPacket, all(), "gasFXP"},

    // Identification and parameters.
    {"iI", "family 0 or 1", tarvenix, "ident", kPacket, all(), "IdentTv"},
    {"iI", "family 2, Delvane", [](C c) { return mirelda(c) && c.delvane; }, "ident", kPacket, all(), "IdentDelv"},
    {"iI", "family 2, fw > 44", [](C c) { return mirelda(c) && c.firmware > 44; }, "ident", kPacket, all(), "Ident45"},
    {"iI", "family 2", mirelda, "ident", kPacket, all(), "IdentCorr"},
    {"iI", "family 3", cosvari, "ident", kPacket, all(), "IdentCS"},
    {"iI", "family 4", pelmark, "ident", kPacket, all(), "Ident23"},
    {"f", "family 2", mirelda, "ident", kPacket, all(), "channelLimits"},
    {"f", "family 3", cosvari, "ident", kPacket, all(), "IdentCSP"},
    {"Sy", "family 1", [](C c) { return c.family == int(FamilyCode::TarvenixCalc); }, "stat", kPacket, all(),
     "sleepFlag"},
    {"Sy", "family 2", mirelda, "ident", kPacket, all(), "periodAndContractHour"},
    {"Sy", "family 4", pelmark, "ident", kPacket, all(), "contractHour"},
    {"s", "family 0 or 1", tarvenix, "stat", kPacket, all(), "statpar"},
    {"s", "family 2, network", [](C c) { return mirelda(c) && c.network; }, "stat", kPacket, all(), "statZMC"},
    {"s", "family 2, fw > 44", [](C c) { return mirelda(c) && c.firmware > 44; }, "stat", kPacket, all(), "stat45"},
    {"s", "family 2, Algoritm 7, 8 or 9",
     [](C c) { return mirelda(c) && c.ident.Algoritm >= 7 && c.ident.Algoritm <= 9; }, "stat", kPacket, all(),
     "statsmes"},
    {"s", "family 2, Rasch not 0", [](C c) { return mirelda(c) && c.ident.Rasch != 0; }, "stat", kPacket, all(),
     "statF5P"},
    {"s", "family 2", mirelda, "stat", kPacket, all(), "statkor"},
    {"s", "family 3, data length 23", [](C c) { return cosvari(c) && c.dataLength() == 23; }, "stat", kPacket, all(),
     "statCVNC"},
    {"s", "family 3", cosvari, "stat", kPacket, all(), "statCVN"},

    // Current values.
    {"c", "family 3", cosvari, "mgnov", kPacket, all(), "MgnovCS"},
    {"c", "other families", any, "mgnov", kPacket, all(), "Mgnov"},
    {"m", "any family", any, "mgnov", kPacket, all(), "ShortMgn"},

    // Events.
    {"a", "family 0 or 1", tarvenix, "avar", 13, compared(kMdyHms, check(Kind::Byte, 6), kHour), "avarija"},
    {"a", "family 2, network", [](C c) { return mirelda(c) && c.network; }, "avar", kPacket, all(), "avarZMC"},
    {"a", "family 2, fw > 44", [](C c) { return mirelda(c) && c.firmware > 44; }, "avar", 14,
     compared(kYmdHms, check(Kind::Byte, 6), kHour), "avar45"},
    {"a", "family 2, Delvane", [](C c) { return mirelda(c) && c.delvane; }, "avar", 14,
     compared(kMdyHms, check(Kind::Byte, 6), kHour), "avar45"},
    {"a", "family 2", mirelda, "avar", 13, compared(kMdyHms, check(Kind::Byte, 6), kHour), "avarija"},
    {"a", "family 3", cosvari, "avar", 13, plain(kMdyHms), "avarCS"},
    {"b", "any family", any, "bezop", 20, all(), "BezopArch"},
    {"u", "network", [](C c) { return c.network; }, "vmesh", kPacket, all(), "vmeshZMC"},
    {"u", "local", any, "vmesh", 16, all(), "vmeshat"},

    // Daily data.
    {"d", "family 0 or 1", tarvenix, kDaily, 27, compared(kMdyContract, thousandsAt(3)), "Sytki"},
    {"d", "family 2, network", [](C c) { return mirelda(c) && c.network; }, kDaily, kPacket, all(), "SytkiZMC"},
    // Delvane computers send records of their own below firmware 37, and of the
    // layouts of the board at 37; from 38 on those of the firmware.
    {"d", "family 2, Delvane, fw below 37, or fw 37 on a bd neither 21 nor 26..29",
     [](C c) {
         // Firmware below 37 matches on any board, but 37 leaves out boards 21 and 26..29. So a
         // Delvane computer with firmware 37 on board 20 stops here, while one on board 21 goes on
         // to the Sytki3721 rows.
         return mirelda(c) && c.delvane && (c.firmware < 37 || (c.firmware == 37 && c.board != 21 && !boardP26(c)));
     },
     kDaily, 30, plain(kMdyHms), "SytkiDelv"},
    {"d", "family 2, fw >= 45", [](C c) { return mirelda(c) && c.firmware >= 45; }, kDaily, 54, plain(kYm5dH5),
     "Sytki45"},
    {"d", "family 2, fw 37, bd 21, bit 4 of b65 set",
     [](C c) { return mirelda(c) && c.firmware == 37 && c.board == 21 && (c.b65 & 0x10); }, kDaily, 61,
     onDates(kMdy), "Sytki3721_1"},
    {"d", "family 2, fw 37, bd 21", [](C c) { return mirelda(c) && c.firmware == 37 && c.board == 21; }, kDaily,
     61, onDates(kMdy), "Sytki3721"},
    {"d", "family 2, fw 37, bd 26..29, (B163 AND 6) < 6",
     [](C c) { return mirelda(c) && c.firmware == 37 && boardP26(c) && !b163Bits12(c); }, kDaily, 45,
     onDates(kMdy), "SytkiF6"},
    {"d", "family 2, fw 38..44, bd not 26..29",
     [](C c) { return mirelda(c) && c.firmware >= 38 && c.firmware <= 44 && !boardP26(c); }, kDaily, 54,
     plain(kMdyH5), "Sytki38"},
    {"d", "family 2, fw below 37 off bd 26..29, or fw 37 on a bd neither 21 nor 26..29",
     [](C c) {
         // Delvane computers with this firmware were taken further up. What still passes this row
         // is on boards 26..29 and reaches the row that stores nothing: firmware 38 on board 28
         // ends there, while a local packet of firmware 38 on board 27 is then taken over by
         // SytkiF7.
         return mirelda(c) && !boardP26(c) && (c.firmware < 37 || (c.firmware == 37 && c.board != 21));
     },
     kDaily, 29, plainNoFuture(kMdyHms5), "SytkiCorr"},
    {"d", "family 2, other firmware on bd 26..29", mirelda, kDaily, 0, all(), kNothing},
    {"d", "family 3, fw above 30 or below 7, dens", [](C c) { return cosvari(c) && cosvariLayout(c) && c.densityInput; },
     kDaily, 23, compared(kMd5yContract, thousandsAt(3)), "SytkiCSPL"},
    {"d", "family 3, fw above 30 or below 7", [](C c) { return cosvari(c) && cosvariLayout(c); }, kDaily, 19,
     compared(kMd5yContract, thousandsAt(3)), "SytkiCS"},
    {"d", "family 3, fw 7..30, dens", [](C c) { return cosvari(c) && c.densityInput; }, kDaily, 31,
     compared(kMd5yContract, thousandsAt(3)), "SytkiDRPL"},
    {"d", "family 3, fw 7..30", cosvari, kDaily, 23, compared(kMd5yContract, thousandsAt(3)), "SytkiDR"},
    // Tried after every other daily row.
    {"d", "family 2, local, fw 37 on bd 26..29 with (B163 AND 6) = 6, or fw > 37 on bd 27", sytkiF7, kDaily, 113,
     plain(kMdyH5), "SytkiF7"},

    // Operative data.
    {"h", "family 0 or 1", tarvenix, "hour1", 29, compared(kMdyHm, thousandsAt(5)), "hour"},
    // From firmware 45 on Delvane computers send the firmware's records, and on
    // boards 26..29 those of the board.
    {"h", "family 2, fw >= 45", [](C c) { return mirelda(c) && c.firmware >= 45; }, "hour1", 26, plain(kYm4dHm),
     "hour45"},
    {"h", "family 2, Delvane, bd not 26..29", [](C c) { return mirelda(c) && c.delvane && !boardP26(c); }, "hour1",
     30, plain(kMdyHms5), "hourDelv"},
    {"h", "family 2, bd not 26..29", [](C c) { return mirelda(c) && !boardP26(c); }, "hour1", 29,
     plainNoFuture(kMdyHms5), "hourCorr"},
    {"h", "family 2, bd 26..29", mirelda, "hour1", 37, plainNoFuture(kMdyHms5), "hourAga8"},
    {"h", "family 3, fw above 30 or below 7, dens", [](C c) { return cosvari(c) && cosvariLayout(c) && c.densityInput; },
     "hour1", 26, compared(kMd5yHm, thousandsAt(6)), "hourCVNPL"},
    {"h", "family 3, fw above 30 or below 7", [](C c) { return cosvari(c) && cosvariLayout(c); }, "hour1", 22,
     compared(kMd5yHm, thousandsAt(6)), "hourCVN"},
    {"h", "family 3, fw 7..30, dens", [](C c) { return cosvari(c) && c.densityInput; }, "hour1", 34,
     compared(kMd5yHm, thousandsAt(6)), "hourDRPL"},
    {"h", "family 3, fw 7..30", cosvari, "hour1", 26, compared(kMd5yHm, thousandsAt(6)), "hourDR"},

    // Hourly data.
    {"r", "family 2, network", [](C c) { return mirelda(c) && c.network; }, "rour", kPacket, all(), "RourZMC"},
    {"r", "family 2, bd 26..29, fw >= 45", [](C c) { return mirelda(c) && boardP26(c) && c.firmware >= 45; },
     "rour", 45, plain(kM5dyH), "RourFormat4"},
    {"r", "family 2, bd 26..29", [](C c) { return mirelda(c) && boardP26(c); }, "rour", 37, plain(kM5dyH),
     "RourFormat3"},
    {"r", "family 2, fw > 44", [](C c) { return mirelda(c) && c.firmware > 44; }, "rour", 30, plain(kYm5dH),
     "Rour45"},
    // Firmware 37 on board 21 sends the records of the other computers.
    {"r", "family 2, Delvane, not fw 37 on bd 21",
     [](C c) { return mirelda(c) && c.delvane && !(c.firmware == 37 && c.board == 21); }, "rour", 30,
     compared(kMdyHms5, {Kind::FloatRelative, 10, true, true}), "hourDelv"},
    {"r", "family 2", mirelda, "rour", 29, plain(kMdyHms5), "hourCorr"},
    {"r", "family 3, fw above 30 or below 7, dens", [](C c) { return cosvari(c) && cosvariLayout(c) && c.densityInput; },
     "rour", 25, compared(kMd5yH, thousandsAt(5)), "RourCVNPL"},
    {"r", "family 3, fw above 30 or below 7", [](C c) { return cosvari(c) && cosvariLayout(c); }, "rour", 21,
     compared(kMd5yH, thousandsAt(5)), "RourCVN"},
    {"r", "family 3, fw 7..30, dens", [](C c) { return cosvari(c) && c.densityInput; }, "rour", 33,
     compared(kMd5yH, thousandsAt(5)), "RourDRPL"},
    {"r", "family 3, fw 7..30", cosvari, "rour", 25, compared(kMd5yH, thousandsAt(5)), "RourDR"},

    // Cycle data.
    {"k", "family 2", mirelda, "cykl", 29, all(), "hourCorr"},
    // A Cosvari cycle record is its operative record and one byte more.
    {"k", "family 3, fw above 30 or below 7, dens",
     [](C c) { return cosvari(c) && cosvariLayout(c) && c.densityInput; }, "cykl", 27, all(), "hourCVNPL"},
    {"k", "family 3, fw above 30 or below 7", [](C c) { return cosvari(c) && cosvariLayout(c); }, "cykl", 23, all(),
     "hourCVN"},
    {"k", "family 3, fw 7..30, dens", [](C c) { return cosvari(c) && c.densityInput; }, "cykl", 35, all(),
     "hourDRPL"},
    {"k", "family 3, fw 7..30", cosvari, "cykl", 27, all(), "hourDR"},

    // Monthly data.
    {"p", "family 2, Delvane, fw < 45", [](C c) { return mirelda(c) && c.delvane && c.firmware < 45; }, "month", 30,
     plain(kMdyHms), "Month18"},
    {"p", "family 2, fw < 45", [](C c) { return mirelda(c) && c.firmware < 45; }, "month", 29, plain(kMdyHms),
     "Month"},
    {"p", "family 2, fw >= 45", mirelda, "month", 22, plain(kYm5), "Month45"},

    // Daily alarm summaries.
    {"L", "family 2, network", [](C c) { return mirelda(c) && c.network; }, "sutavar38", kPacket, all(),
     "Day_alarmZMC"},
    {"L", "family 2, fw <= 35, Delvane", [](C c) { return mirelda(c) && c.firmware <= 35 && c.delvane; }, "sutavar",
     30, plain(kMdyHms), "Day_alarm"},
    {"L", "family 2, fw <= 35", [](C c) { return mirelda(c) && c.firmware <= 35; }, "sutavar", 29,
     compared(kMdyHms, check(Kind::Int32Near, 21)), "Day_alarm"},
    {"L", "family 2, fw 36, or fw 37 on a bd other than 21 and 26..29",
     [](C c) {
         // Firmware 37 on board 20 matches; on board 21 or 26..29 it falls through to the row two
         // below. That row tests only for firmware under 45, so placed above this one it would
         // take these packets too. queryTable() repeats this condition for \"sutavar36\".
         return mirelda(c) && (c.firmware == 36 || (c.firmware == 37 && c.board != 21 && !boardP26(c)));
     },
     "sutavar36", 80, compared(kMdyH, check(Kind::Int32Near, 12)), "Day_alarm36"},
    {"L", "family 2, fw 38 or 39", [](C c) { return mirelda(c) && (c.firmware == 38 || c.firmware == 39); },
     "sutavar38", 46, located(kMdyHmsSec6, check(Kind::Int64, 10)), "Day_alarm38"},
    {"L", "family 2, fw 40..44, or fw 37 on bd 21 or 26..29", [](C c) { return mirelda(c) && c.firmware < 45; },
     "sutavar38", 46, byIndex(), "Day_alarm38"},
    {"L", "family 2, fw >= 45", mirelda, "sutavar38", 46, byIndex(), "Day_alarm45"},
    {"L", "family 3", cosvari, "sutavarCS", 27, compared(kMd5y, check(Kind::FloatRelative, 3)), "Day_alarmCS"},
};
// clang-format on

bool servesLetter(const Route &route, char letter)
{
    // strchr() also finds the terminating zero, so without the first test a letter of 0 would
    // match every row. The comparison minds case: \"s\" is not served by the \"Sy\" rows.
    return letter != 0 && std::strchr(route.letters, letter) != nullptr;
}

bool isSytkiF7(const Route &route)
{
    // Compares function addresses. If the row held another function, chooseRoute() would treat it
    // as an ordinary row, and it could never win, because the bare family 2 row above it already
    // takes every such packet.
    return route.applies == sytkiF7;
}

} // namespace

// The span views a static array, so it stays valid for the whole run. Its order matters, as the
// first matching row of a letter wins.
std::span<const Route> routes()
{
    return kRoutes;
}

// Keeps the first row that applies but scans on to the end, since the SytkiF7 row may still
// replace it. For letter d, local, firmware 46 on board 27, Sytki45 is chosen first and then
// SytkiF7 returned. Without a match the result is null, as for letter f of family 0.
const Route *chooseRoute(const PacketContext &context)
{
    const Route *chosen = nullptr;
    for (const Route &route : kRoutes) {
        // The SytkiF7 row is kept out of the ordinary choice, so only the branch below can return
        // it.
        if (!chosen && servesLetter(route, context.letter) && !isSytkiF7(route) && route.applies(context))
            chosen = &route;
        else if (isSytkiF7(route) && servesLetter(route, context.letter) && route.applies(context))
            return &route;
    }
    return chosen;
}

QString routeTable(const Route &route, const PacketContext &context)
{
    // The context must be the one the route was chosen for, because a daily row holds no table
    // name and the device decides it here.
    return route.table ? QString::fromLatin1(route.table) : dailyTable(context);
}

QString dailyTable(const PacketContext &context)
{
    // A network packet goes to sut38 whatever its family. Of the local ones, family 2 with
    // firmware 40 gives sut38 on board 5 but sutki on board 27, and firmware 37 gives sut38 only
    // on board 21.
    const bool sut38 = context.network || (mirelda(context) && !boardP26(context) &&
                                           (context.firmware > 37 || (context.firmware == 37 && context.board == 21)));
    return sut38 ? QStringLiteral("sut38") : QStringLiteral("sutki");
}

bool readByIndex(const PacketContext &context)
{
    // Tests the device alone, not the letter, so the caller must ask it only about daily alarm
    // summaries. Firmware 38 and 39 give false on every board, although 37 gives true on some.
    return mirelda(context) &&
           (context.firmware >= 40 || (context.firmware == 37 && (context.board == 21 || boardP26(context))));
}

std::optional<QString> queryTable(const PacketContext &context)
{
    // Holds the letters whose table is the same for every device. Letters d and L are missing here
    // because their table depends on the family, firmware or board, and are handled after the
    // loop.
    static const std::array<std::pair<char, const char *>, 14> named = {{
        {'A', "diag23"},
        {'D', "days23"},
        {'F', "gasfxp"},
        {'H', "houp23"},
        {'M', "mgnv23"},
        {'Q', "calibr23"},
        {'U', "audi23"},
        {'a', "avar"},
        {'b', "bezop"},
        {'h', "hour1"},
        {'k', "cykl"},
        {'p', "month"},
        {'r', "rour"},
        {'u', "vmesh"},
    }};
    for (const auto &[letter, table] : named) {
        if (letter == context.letter)
            return QString::fromLatin1(table);
    }
    if (context.letter == 'd')
        return dailyTable(context);
    // Letters such as c, i or O have a table in the rows but leave here with no answer.
    if (context.letter != 'L')
        return std::nullopt;
    // Every family but 2 gets this name, even those for which kRoutes has no L row, so an answer
    // here doesn't mean that such packets are stored.
    if (!mirelda(context))
        return QStringLiteral("sutavarCS");
    // For local packets the three firmware groups follow the L rows: 35 gives sutavar, 36 gives
    // sutavar36, 38 gives sutavar38, and 37 gives one of the last two depending on the board.
    if (context.firmware <= 35)
        return QStringLiteral("sutavar");
    const bool sutavar36 =
        context.firmware == 36 || (context.firmware == 37 && context.board != 21 && !boardP26(context));
    return sutavar36 ? QStringLiteral("sutavar36") : QStringLiteral("sutavar38");
}

bool isArchiveLetter(char letter)
{
    // These are the same sixteen letters that queryTable() answers, so a letter added here needs a
    // table there. The test for 0 is needed because strchr() would find the terminator.
    return letter != 0 && std::strchr("dLhpaukbrFAUMHDQ", letter) != nullptr;
}

} // namespace qm::adapter
