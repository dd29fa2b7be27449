// The scanner and the adapter, built apart, agree on every record: for every device
// the scanner polls and every letter it hands to the adapter, the adapter walks
// records of the length the scanner sends and its decoder reads no more than the
// record holds; where the adapter stores nothing, the scanner knows it. The two
// declarations are read as they are (recordLayout and the dispatch table with its
// decoders); the pairs that differ on purpose are listed below with the reason.
// The static and current records of every family go the whole way, value by value:
// from the emulated device's reply through the scanner's cut and byte order into
// the adapter's rows.
#include "adapter/alldecoders.h"
#include "adapter/declarations/dispatchtable.h"
#include "adapter/decoders/dailylayouts.h"
#include "adapter/decoders/periodlayouts.h"
#include "adapter/decoders/summarylayouts.h"
#include "adapter/events/delvanerepack.h"
#include "adapter/events/eventrecords.h"
#include "adapter/tests/intakesupport.h"
#include "common/device.h"
#include "emulators/device/factreplies.h"
#include "endtoend/tests/emulatedreplies.h"
#include "scanner/records/recordsize.h"
#include "scanner/results/byteorder.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace qm::adapter::test {
namespace {

using scanner::RecordFamily;
namespace Flag = scanner::RecordFlag;

// A kind of device as the scanner's settings and the adapter's ident row know it.
struct DeviceKind {
    const char *name;
    RecordFamily family;
    unsigned flags;
    int familyCode;
    bool delvane;
    // What the executor reads from such a device and hands on ('w' goes as 's').
    const char *letters;
    std::vector<int> firmware;
    std::vector<int> boards;
};

std::vector<int> firmwareFrom(int first, int last)
{
    std::vector<int> all;
    for (int v = first; v <= last; ++v)
        all.push_back(v);
    return all;
}

const std::vector<int> kMireldaBoards = {1, 12, 21, 26, 27, 28, 29};

// Pendrel and eeprom computers and the ones that call in are Mirelda-protocol
// devices with their own sets of letters; the calling-in ones send 's' and 'w' to
// the network server.
const std::vector<DeviceKind> &deviceKinds()
{
    static const std::vector<DeviceKind> kinds = {
        {"Tarvenix", RecordFamily::Tarvenix, 0, int(FamilyCode::Tarvenix), false, "FKOabcdfhinsuwy", {0}, {0}},
        {"Quindle",
         RecordFamily::Tarvenix,
         Flag::Quindle,
         int(FamilyCode::TarvenixCalc),
         false,
         "FKOabcdfhinsuwy",
         {0},
         {0}},
        {"Mirelda", RecordFamily::Other, 0, int(FamilyCode::MireldaProtocol), false, "FKLOabcdfhiknrsuwy",
         firmwareFrom(20, 50), kMireldaBoards},
        {"Pendrel", RecordFamily::Other, 0, int(FamilyCode::MireldaProtocol), false, "FKLOabcdfhiknrsuwy",
         firmwareFrom(20, 50), kMireldaBoards},
        {"Delvane", RecordFamily::Other, Flag::Delvane, int(FamilyCode::MireldaProtocol), true, "FKLOabcdfhiknrsuwy",
         firmwareFrom(20, 50), kMireldaBoards},
        {"eeprom", RecordFamily::Other, 0, int(FamilyCode::MireldaProtocol), false, "FKLOabcdfhikprsuwy",
         firmwareFrom(20, 50), kMireldaBoards},
        {"calling-in", RecordFamily::Other, 0, int(FamilyCode::MireldaProtocol), false, "FKLOabcdfhikpruy",
         firmwareFrom(20, 50), kMireldaBoards},
        {"Cosvari",
         RecordFamily::Cosvari,
         0,
         int(FamilyCode::Cosvari),
         false,
         "FKLOabcdhikrsuwy",
         {3, 6, 7, 30, 31, 45},
         {0}},
        {"Pelmark",
         RecordFamily::Other,
         0,
         int(FamilyCode::PelmarkController),
         false,
         "ADHIMQSU",
         {3, 4, 5, 6, 9},
         {0}},
    };
    return kinds;
}

// Properties of a Mirelda-protocol device beside firmware and board that pick a
// layout: the scanner has them from the identification it wrote into the
// configuration, the adapter from the ident row its decoder wrote from the same reply.
struct DeviceOptions {
    const char *name;
    unsigned scannerFlags;
    int B163;
    int b65;
    int Algoritm;
    int Rasch;
};

const std::vector<DeviceOptions> &mireldaOptions()
{
    static const std::vector<DeviceOptions> options = {
        {"", 0, 0, 0, 0, 0},
        {"b163 bits 1 and 2", Flag::B163Bits6, 6, 0, 0, 0},
        {"b65 bit 4", Flag::B65Bit4, 0, 0x10, 0, 0},
        {"ktr3coeff", Flag::Ktr3Coeff, 0, 0, 0, 1},
        {"gas_blend", Flag::GasBlendOrGost2005, 0, 0, 7, 0},
        {"gas_blend and ktr3coeff", Flag::GasBlendOrGost2005 | Flag::Ktr3Coeff, 0, 0, 7, 1},
    };
    return options;
}

// One device: a kind at one firmware and board with its options.
struct Device {
    const DeviceKind *kind;
    int firmware;
    int board;
    const DeviceOptions *options;

    scanner::RecordDevice scannerDevice() const
    {
        return {kind->family, firmware, board, kind->flags | options->scannerFlags};
    }
    std::string text() const
    {
        std::string t = std::string(kind->name) + " fw " + std::to_string(firmware) + " bd " + std::to_string(board);
        return *options->name ? t + " " + options->name : t;
    }
};

// Pairs that differ on purpose.
struct Settled {
    const char *kinds; // names, or "" for every kind
    char letter;
    bool (*applies)(const Device &);
    const char *reason;
};

bool always(const Device &)
{
    return true;
}

const Settled kSettled[] = {
    {"", 'K', always,
     "cycle records read by index are shown; the dispatch table has no row for 'K', so they are stored nowhere"},
    {"", 'f', always,
     "the measurement channels are as long as the reply says (its byte 2); the adapter refuses a shorter record with "
     "-1 and a log line"},
    {"", 'n', always, "the constants are shown; the dispatch table has no row for 'n', so they are stored nowhere"},
    {"Tarvenix", 'y', always,
     "the system parameters of the first generation: the dispatch table stores those of family 1 only, these are "
     "stored nowhere"},
    {"Cosvari", 'y', always, "the dispatch table has no row for Cosvari system parameters: stored nowhere"},
    {"Cosvari", 'w', [](const Device &d) { return d.firmware >= 7 && d.firmware <= 30; },
     "a written composition of 27 bytes has no static layout (23 or 86 bytes): refused, answered -1 with a log line"},
};

bool isSettled(const Device &device, char letter)
{
    for (const Settled &settled : kSettled) {
        const std::string kinds = settled.kinds;
        if (settled.letter == letter && (kinds.empty() || kinds.find(device.kind->name) != std::string::npos) &&
            settled.applies(device))
            return true;
    }
    return false;
}

// What the adapter does with the scanner's record.
struct AdapterSide {
    const Route *route = nullptr;
    Decoder *decoder = nullptr;
    int bytesRead = 0;
    bool stores() const { return decoder != nullptr; }
};

class RecordAgreement : public IntakeTest {
  protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        twins = std::make_unique<FoxProTwins>(adapter->settings(), setup->store.database());
        legacyFiles = std::make_unique<LegacyFiles>(adapter->settings(), setup->ombrel);
        registerAllDecoders(decoders, *setup,
                            {adapter->settings(), adapter->databases().types, alerts, *twins, *legacyFiles, [] {}});
    }

    PacketContext contextOf(const Device &device, char letter, int size, bool longRecords) const
    {
        PacketContext context;
        context.letter = letter == 'w' ? 's' : letter;
        context.run = 1;
        context.family = device.kind->familyCode;
        context.delvane = device.kind->delvane;
        context.firmware = device.firmware;
        context.board = device.board;
        context.b65 = device.options->b65;
        context.ident.B163 = device.options->B163;
        context.ident.Algoritm = device.options->Algoritm;
        context.ident.Rasch = device.options->Rasch;
        context.densityInput = longRecords;
        context.hint = longRecords ? 1 : 0;
        context.data = QByteArray(size, '\0');
        return context;
    }

    AdapterSide adapterSide(const PacketContext &context) const
    {
        AdapterSide side;
        side.route = chooseRoute(context);
        if (!side.route || !side.route->decoder)
            return side;
        side.decoder = decoders.find(side.route->decoder);
        if (side.decoder)
            side.bytesRead = side.decoder->bytesRead(context);
        return side;
    }

    // The disagreement of one pair, or nothing when the two agree.
    std::optional<std::string> disagreement(const Device &device, char letter, const scanner::RecordLayout &layout,
                                            bool longRecords) const
    {
        const PacketContext context = contextOf(device, letter, layout.size, longRecords);
        const AdapterSide side = adapterSide(context);
        const std::string scannerText = "scanner sends " + std::to_string(layout.size) + " bytes" +
                                        (layout.adapterStores ? "" : " it calls unstored");
        if (side.route && side.route->decoder && !side.decoder)
            return scannerText + ", the adapter has no decoder " + side.route->decoder;
        if (!side.stores())
            return layout.adapterStores ? std::optional(scannerText + ", the adapter stores nothing") : std::nullopt;
        const std::string adapterText = std::string(", the adapter (") + side.route->condition + ", " +
                                        side.route->decoder + ") walks " + std::to_string(side.route->recordSize) +
                                        " and reads " + std::to_string(side.bytesRead);
        const bool walks = side.route->recordSize == 0 || side.route->recordSize == layout.size;
        if (!layout.adapterStores || !walks || side.bytesRead > layout.size)
            return scannerText + adapterText;
        return std::nullopt;
    }

    // Every record length the scanner may send for the letter: Cosvari archives
    // have a short and a long one, chosen by the records of the reply.
    std::vector<std::pair<scanner::RecordLayout, bool>> scannerRecords(const Device &device, char letter) const
    {
        std::vector<std::pair<scanner::RecordLayout, bool>> records;
        const scanner::RecordDevice d = device.scannerDevice();
        if (device.kind->family != RecordFamily::Cosvari) {
            records.emplace_back(scanner::recordLayout(d, {letter}), false);
            return records;
        }
        std::set<int> sizes;
        for (int replyRecord = 0; replyRecord <= 64; ++replyRecord) {
            const scanner::RecordLayout layout = scanner::recordLayout(d, {letter, 0, replyRecord, 0});
            if (sizes.insert(layout.size).second)
                records.emplace_back(layout, scanner::isLongCosvariRecord(letter, device.firmware, layout.size));
        }
        return records;
    }

    std::unique_ptr<FoxProTwins> twins;
    std::unique_ptr<LegacyFiles> legacyFiles;
};

TEST_F(RecordAgreement, EveryRecordTheScannerSendsIsOneTheAdapterWalksAndDecodes)
{
    // One line per distinct disagreement, with the first device that shows it.
    std::map<std::string, std::string> found;
    int pairs = 0;
    int settled = 0;
    const DeviceOptions plain = mireldaOptions().front();
    for (const DeviceKind &kind : deviceKinds()) {
        const bool mireldaProtocol = kind.familyCode == int(FamilyCode::MireldaProtocol);
        for (const int firmware : kind.firmware) {
            for (const int board : kind.boards) {
                for (const DeviceOptions &options :
                     mireldaProtocol ? mireldaOptions() : std::vector<DeviceOptions>{plain}) {
                    const Device device{&kind, firmware, board, &options};
                    for (const char *l = kind.letters; *l; ++l) {
                        if (isSettled(device, *l)) {
                            ++settled;
                            continue;
                        }
                        for (const auto &[layout, longRecords] : scannerRecords(device, *l)) {
                            if (layout.size == 0)
                                continue;
                            ++pairs;
                            if (const auto differs = disagreement(device, *l, layout, longRecords))
                                found.emplace(std::string(kind.name) + " '" + *l + "': " + *differs, device.text());
                        }
                    }
                }
            }
        }
    }
    for (const auto &[what, first] : found)
        ADD_FAILURE() << what << " (first: " << first << ")";
    std::printf("%d pairs agree or disagree as listed; %d pairs settled\n", pairs, settled);
}

// The multi-byte values a decoder reads from a record, as its layout declares
// them: (offset, width) with width 2, 4 or 8. Decoders without such a layout give
// nothing.
using Span = std::pair<int, int>;

void addNumber(std::set<Span> &spans, int offset, int width)
{
    if (offset < 0)
        return;
    if (width == 8) { // a 32-bit count, then a float
        spans.insert({offset, 4});
        spans.insert({offset + 4, 4});
    } else if (width > 1) {
        spans.insert({offset, width});
    }
}

template <class Marked> void addMarked(std::set<Span> &spans, std::span<const Marked> marked)
{
    for (const Marked &field : marked)
        addNumber(spans, field.offset, 4);
}

void addLegacy(std::set<Span> &spans, const daily::LegacyValues &values)
{
    for (const int offset : {values.volume, values.differential, values.pressure, values.temperature, values.density})
        addNumber(spans, offset, 4);
}

std::optional<std::set<Span>> periodSpans(const char *decoder, char letter, int board)
{
    const period::PeriodLayout *layout = period::layoutOf(decoder, letter);
    if (!layout)
        return std::nullopt;
    std::set<Span> spans;
    addNumber(spans, layout->volume.offset, 4);
    addMarked(spans, layout->marked);
    for (const daily::NumberField &number : layout->numbers)
        addNumber(spans, number.offset, daily::widthOf(number.number));
    if (board == 21) {
        for (const daily::NumberField &number : layout->board21Numbers)
            addNumber(spans, number.offset, daily::widthOf(number.number));
    }
    addLegacy(spans, layout->legacyValues);
    return spans;
}

std::optional<std::set<Span>> dailySpans(const char *decoder)
{
    for (const daily::DailyLayout &layout : daily::layouts()) {
        if (std::strcmp(layout.decoder, decoder) != 0)
            continue;
        std::set<Span> spans;
        addMarked(spans, layout.marked);
        for (const daily::NumberField &number : layout.numbers)
            addNumber(spans, number.offset, daily::widthOf(number.number));
        addLegacy(spans, layout.legacyValues);
        return spans;
    }
    return std::nullopt;
}

std::optional<std::set<Span>> summarySpans(const char *decoder)
{
    std::set<Span> spans;
    if (const summary::DailyAlarmLayout *layout = summary::dailyAlarmLayoutOf(decoder)) {
        for (const summary::Field &field : layout->fields) {
            if (field.number == summary::Number::Int64) // the situation mask: one value
                spans.insert({field.offset, 8});
            else
                addNumber(spans, field.offset, summary::widthOf(field.number));
        }
        return spans;
    }
    for (const summary::MonthLayout &layout : summary::monthLayouts()) {
        if (std::strcmp(layout.decoder, decoder) != 0)
            continue;
        addNumber(spans, layout.volume, 4);
        addMarked(spans, layout.marked);
        return spans;
    }
    return std::nullopt;
}

// Alarms and interventions: the decoders name their layout when they register.
std::optional<std::set<Span>> eventSpans(const char *decoder)
{
    static const std::map<std::string, const events::EventLayout *> kLayouts = {
        {"avarija", &events::alarm13}, {"avar45", &events::alarm14}, {"vmeshat", &events::intervention}};
    const auto found = kLayouts.find(decoder);
    if (found == kLayouts.end())
        return std::nullopt;
    std::set<Span> spans;
    for (const events::Column &column : found->second->columns)
        addNumber(spans, column.offset, column.width());
    return spans;
}

std::optional<std::set<Span>> declaredSpans(const Route &route, char letter, int board)
{
    if (auto spans = periodSpans(route.decoder, letter, board))
        return spans;
    if (auto spans = dailySpans(route.decoder))
        return spans;
    if (auto spans = summarySpans(route.decoder))
        return spans;
    return eventSpans(route.decoder);
}

// The values in the record as the device sends it: the adapter takes byte 9 out of
// a Delvane daily alarm summary before its decoder reads it.
std::optional<std::set<Span>> decoderSpans(const Route &route, const PacketContext &context, int board)
{
    std::optional<std::set<Span>> spans = declaredSpans(route, context.letter, board);
    const bool repacked = context.delvane && context.letter == 'L' && route.recordSize == kDelvaneDailyAlarmBytes;
    if (!spans || !repacked)
        return spans;
    std::set<Span> sent;
    for (const auto &[offset, width] : *spans)
        sent.insert({offset >= 9 ? offset + 1 : offset, width});
    return sent;
}

std::string spansText(const std::set<Span> &spans)
{
    std::string text;
    for (const auto &[offset, width] : spans) {
        const char *size = width == 2 ? "w" : (width == 8 ? "q" : "");
        text += (text.empty() ? "" : " ") + std::string(size) + std::to_string(offset);
    }
    return text.empty() ? "none" : text;
}

// A computer that sends its values most significant byte first (swap 0): the
// scanner turns each record's values around before it hands the record on, and
// the adapter decodes the little-endian layouts it declares. Both must name the
// same values: a value left unturned, or bytes turned across two values or a
// stamp, store a wrong number.
TEST_F(RecordAgreement, TheScannerTurnsAroundExactlyTheValuesTheAdapterDecodes)
{
    std::map<std::string, std::string> found;
    int compared = 0;
    for (const DeviceKind &kind : deviceKinds()) {
        if (kind.familyCode != int(FamilyCode::MireldaProtocol))
            continue;
        for (const int firmware : kind.firmware) {
            for (const int board : kind.boards) {
                for (const DeviceOptions &options : mireldaOptions()) {
                    const Device device{&kind, firmware, board, &options};
                    for (const char letter : std::string("adhkLpru")) {
                        if (std::string(kind.letters).find(letter) == std::string::npos)
                            continue;
                        const scanner::RecordLayout layout = scanner::recordLayout(device.scannerDevice(), {letter});
                        if (layout.size == 0)
                            continue;
                        const PacketContext context = contextOf(device, letter, layout.size, false);
                        const Route *route = chooseRoute(context);
                        if (!route || !route->decoder || route->recordSize != layout.size)
                            continue;
                        const std::optional<std::set<Span>> adapterSpans = decoderSpans(*route, context, board);
                        if (!adapterSpans)
                            continue;
                        // Alarms and interventions say by their code whether a value is
                        // turned; code 3 and 5 carry one.
                        std::vector<std::uint8_t> record(std::size_t(layout.size), 0);
                        record[6] = letter == 'a' ? 3 : 5;
                        std::set<Span> scannerSpans;
                        for (const scanner::ReversedField &field : scanner::ReversedFields(
                                 letter, {device.scannerDevice(), false}, record.data(), layout.size))
                            scannerSpans.insert({field.offset, field.width});
                        ++compared;
                        // The scanner may turn values the adapter does not read, as long as
                        // they touch none it reads.
                        std::set<Span> missing;
                        std::set<Span> crossing;
                        for (const Span &span : *adapterSpans) {
                            if (!scannerSpans.contains(span))
                                missing.insert(span);
                        }
                        for (const Span &turned : scannerSpans) {
                            for (const Span &read : *adapterSpans) {
                                const bool overlaps = turned.first < read.first + read.second &&
                                                      read.first < turned.first + turned.second;
                                if (overlaps && turned != read)
                                    crossing.insert(turned);
                            }
                        }
                        if (missing.empty() && crossing.empty())
                            continue;
                        found.emplace(std::string(kind.name) + " '" + letter + "' (" + route->decoder + ", " +
                                          std::to_string(layout.size) + " bytes): the adapter reads " +
                                          spansText(*adapterSpans) + ", the scanner turns " + spansText(scannerSpans),
                                      device.text());
                    }
                }
            }
        }
    }
    for (const auto &[what, first] : found)
        ADD_FAILURE() << what << " (first: " << first << ")";
    EXPECT_GT(compared, 0);
    std::printf("%d records compared value by value\n", compared);
}

// A device of each family as the emulator serves it, the scanner's view of it
// and what its static and current records must store.
struct EmulatedDevice {
    const char *name;
    const char *type; // [qor<N>] type
    emulators::DeviceIdentity identity;
    RecordFamily family;
    unsigned flags;
    std::function<void(emulators::DeviceModel &)> install;
    QVariantMap stat;
    QVariantMap mgnov;
};

QDateTime timeOf(const emulators::FactDate &date)
{
    return QDateTime(QDate(2000 + date.year, date.month, date.day), QTime(date.hour, date.minute, date.second));
}

// The readings every family's current record tells, as the device sent them, with
// what it works out of them.
template <class Readings> QVariantMap readingsSent(const Readings &c)
{
    return {{"PerPress", c.differentialPressure},
            {"StPress", c.pressure},
            {"Temp", c.temperature},
            {"CurrSpend", c.flow},
            {"DaySpend", c.volumeToday},
            {"Alfa", float(c.calculated.flowCoefficient)},
            {"KSQ", float(c.calculated.compressibility)},
            {"NumRe", float(c.calculated.reynolds)},
            {"Dat", timeOf(c.readAt)}};
}

template <class Readings> QVariantMap readingsSent(const Readings &c, const QVariantMap &more)
{
    QVariantMap sent = readingsSent(c);
    sent.insert(more);
    return sent;
}

EmulatedDevice mireldaDevice(const char *name, emulators::DeviceIdentity identity)
{
    emulators::ComputerFacts facts;
    facts.protocolVersion = identity.firmware;
    const emulators::FactRun &run = facts.runs.front();
    const emulators::FactStatics &v = run.statics;
    const emulators::FactCurrent &c = run.current;
    QVariantMap stat{{"Plotn", run.density},
                     {"Co2", run.co2},
                     {"No2", run.n2},
                     {"DTrub", v.pipeDiameter},
                     {"DSu", v.orificeDiameter},
                     {"AtPres", v.atmosphericPressure},
                     {"Otsech", v.cutOff},
                     {"Rough", v.roughness},
                     {"U_Tsg", v.heatOfCombustion},
                     {"Otbor", v.tapping},
                     {"Dat", timeOf(v.readAt)}};
    // stat45 takes the cell bytes of pitot runs only; from firmware 45 the steels
    // expand by three coefficients each.
    if (identity.firmware < 45)
        stat.insert({{"LowCell", v.lowCell},
                     {"HighCell", v.highCell},
                     {"SBeta", v.orificeExpansion},
                     {"PBeta", v.pipeExpansion}});
    else
        stat.insert({{"AcS", float(emulators::metering::kOrificeSteel.a0 * 1e-6)},
                     {"CcP", float(emulators::metering::kPipeSteel.a2 * 1e-12)}});
    return {name,
            identity.delvane ? "delvane" : "mirelda",
            identity,
            RecordFamily::Other,
            identity.delvane ? scanner::RecordFlag::Delvane : 0u,
            [facts](emulators::DeviceModel &device) { emulators::installFactReplies(device, facts); },
            stat,
            // Its calculated values in an order of its own: the diameters at the run's
            // temperature before m, kappa, Re and the pipe's Kt after it.
            readingsSent(c, {{"YestSpend", c.volumeYesterday},
                             {"A3", c.adiabaticExponent},
                             {"AbsP", c.absolutePressure},
                             {"GazPlotnNU", run.measuredDensity},
                             {"NumRe", float(emulators::metering::kPipeDiameter * c.calculated.pipeExpansion)},
                             {"Me", float(c.calculated.reynolds)},
                             {"Rez", float(c.calculated.pipeExpansion)}})};
}

EmulatedDevice tarvenixDevice(const char *name, bool quindle, int address)
{
    emulators::TarvenixFacts facts;
    facts.quindle = quindle;
    const emulators::TarvenixStatics &v = facts.statics;
    const emulators::InstantReadings &c = facts.current;
    QVariantMap stat{{"Plotn", v.density},
                     {"Co2", v.co2},
                     {"No2", v.n2},
                     {"DTrub", v.pipeDiameter},
                     {"DSu", v.orificeDiameter},
                     {"AtPres", v.atmosphericPressure},
                     {"Otsech", v.cutOff},
                     {"Knelin", v.correction},
                     {"LowCell", v.lowerCorrection},
                     {"HighCell", v.upperCorrection},
                     {"DPsw", v.switchPoint},
                     {"Otbor", v.tapping},
                     {"Dat", timeOf(v.readAt)}};
    if (quindle) // calculating with three coefficients per steel: the pipe's, then the orifice's
        stat.insert({{"Press", v.pressureKind},
                     {"Rough", v.roughness},
                     {"AcP", v.coefficients[0]},
                     {"CcP", v.coefficients[2]},
                     {"AcS", v.coefficients[3]},
                     {"CcS", v.coefficients[5]}});
    return {name,
            quindle ? "quindle" : "tarvenix",
            {emulators::Protocol::Tarvenix, address, 20, 1},
            RecordFamily::Tarvenix,
            quindle ? scanner::RecordFlag::Quindle | scanner::RecordFlag::Ktr3Coeff : 0u,
            [facts](emulators::DeviceModel &device) { emulators::installTarvenixFactReplies(device, facts); },
            stat,
            readingsSent(c, {{"AllSpend", 1000.0 * c.volumeTotal}, // thousands of m3
                             {"Gasviz", float(c.calculated.viscosity)}})};
}

EmulatedDevice cosvariDevice()
{
    const emulators::CosvariFacts facts;
    const emulators::CosvariStatics &v = facts.statics;
    const emulators::InstantReadings &c = facts.current;
    return {"Cosvari",
            "cosvari",
            {emulators::Protocol::Cosvari, 5, 30, 1},
            RecordFamily::Cosvari,
            0u,
            [facts](emulators::DeviceModel &device) { emulators::installCosvariFactReplies(device, facts); },
            {{"Plotn", v.density},
             {"AtPres", v.atmosphericPressure},
             {"Co2", v.co2},
             {"No2", v.n2},
             {"DTrub", v.pipeDiameter},
             {"DSu", v.orificeDiameter},
             {"Otsech", v.cutOff},
             {"AcS", v.orificeSteel[0]},
             {"CcS", v.orificeSteel[2]},
             {"AcP", v.pipeSteel[0]},
             {"CcP", v.pipeSteel[2]},
             {"Rough", v.roughness},
             {"DPsw", v.switchPoint},
             {"Otbor", v.tapping},
             {"Dat", timeOf(v.readAt)}},
            // Its calculated values in an order of their own: the pipe's Kt before K, the
            // orifice at the run's temperature, Re and the viscosity after kappa.
            readingsSent(c, {{"AllSpend", c.volumeTotal},
                             {"Kappa", c.kappa},
                             {"AbsP", c.absolutePressure},
                             {"KSQ", float(c.calculated.pipeExpansion)},
                             {"KRE", float(c.calculated.compressibility)},
                             {"NumRe", float(emulators::metering::kOrificeDiameter * c.calculated.orificeExpansion)},
                             {"Gasviz", float(c.calculated.reynolds)},
                             {"Rez", float(c.calculated.viscosity)}})};
}

// What differs between a row and the values the device sent; reals to a few units
// of a float's last place, as the marks of the readings live there.
QStringList differences(const QVariantMap &row, const QVariantMap &sent)
{
    QStringList found;
    for (auto field = sent.begin(); field != sent.end(); ++field) {
        const QVariant stored = row.value(field.key());
        const bool same =
            field.value().typeId() == QMetaType::Double || field.value().typeId() == QMetaType::Float
                ? std::fabs(stored.toDouble() - field.value().toDouble()) <= 1e-6 * std::fabs(field.value().toDouble())
                : stored == field.value() || stored.toString() == field.value().toString();
        if (!same)
            found.append(
                QStringLiteral("%1 %2, sent %3").arg(field.key(), stored.toString(), field.value().toString()));
    }
    return found;
}

// The record of `letter` that the device's reply to `function` gives the scanner.
QByteArray scannerRecord(const EmulatedDevice &device, emulators::DeviceModel &model, int function, char letter)
{
    const scanner::RecordDevice scanned{device.family, device.identity.firmware, device.identity.platform,
                                        device.flags};
    return endtoend::test::scannerRecord(model, scanned, function, letter);
}

QVariantMap rowOf(const tables::Database &base, const QString &table, int pipe)
{
    QVariantMap row;
    tables::Table live = base.open(table);
    if (!live.locate(QStringLiteral("N_QorNit"), pipe))
        return row;
    for (int i = 0; i < live.fieldCount(); ++i)
        row.insert(live.fields()[i].name, live.field(i).asVariant());
    return row;
}

TEST_F(RecordAgreement, StaticAndCurrentRecordsOfEveryFamilyStoreTheValuesTheDeviceSent)
{
    emulators::DeviceIdentity littleEndian45{emulators::Protocol::Mirelda, 3, 45, 1};
    littleEndian45.bigEndian = false;
    const EmulatedDevice devices[] = {
        mireldaDevice("Mirelda, firmware 30", {emulators::Protocol::Mirelda, 1, 30, 1}),
        mireldaDevice("Mirelda, firmware 45, low byte first", littleEndian45),
        mireldaDevice("Delvane", {emulators::Protocol::Mirelda, 4, 30, 1, true}),
        tarvenixDevice("Tarvenix", false, 2),
        tarvenixDevice("Quindle", true, 7),
        cosvariDevice(),
    };
    for (const EmulatedDevice &device : devices) {
        SCOPED_TRACE(device.name);
        // The section as the scanner keeps it: the firmware that the identification of a
        // Mirelda-protocol or Cosvari computer told.
        QString section =
            QStringLiteral("[qor%1]\ntype=%2\n").arg(device.identity.address).arg(QLatin1String(device.type));
        if (device.family != RecordFamily::Tarvenix)
            section += QStringLiteral("nVersPO=%1\n").arg(device.identity.firmware);
        writeOmbrel(section.toLatin1());
        emulators::DeviceModel model(device.identity);
        device.install(model);
        const int number = device.identity.address;
        const int pipe = number * 10 + 1;
        // The identification first: the adapter stores nothing of a pipe it has no ident row of.
        ASSERT_EQ(sendPacket('i', 1, number, scannerRecord(device, model, 1, 'i')), 0);
        ASSERT_EQ(sendPacket('s', 1, number, scannerRecord(device, model, 2, 's')), 0);
        EXPECT_EQ(differences(rowOf(base(), QStringLiteral("stat"), pipe), device.stat), QStringList());
        ASSERT_EQ(sendPacket('c', 1, number, scannerRecord(device, model, 4, 'c')), 0);
        EXPECT_EQ(differences(rowOf(base(), QStringLiteral("mgnov"), pipe), device.mgnov), QStringList());
    }
}

} // namespace
} // namespace qm::adapter::test
