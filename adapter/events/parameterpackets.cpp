/*
 * Stores device settings that come as whole packets, and makes room in the cycle table before new
 * cycle records arrive. Limits, period and contract hour change a pipe row that must exist
 * already, whereas the sleep flag creates its row when there is none. For the limits, bytesRead
 * and decode both go through channelLimitCase and shiftOf, so the length asked for and the offsets
 * read agree. The meter type is the one value that goes to ombrel.ini, through a callback left
 * with the packet context.
 */
#include "adapter/events/parameterpackets.h"

#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/walk.h"
#include "adapter/decoders/dosletters.h"
#include "adapter/events/eventrecords.h"
#include "common/config/ombrel.h"

#include <QTime>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace qm::adapter {

namespace {

using C = const PacketContext &;

constexpr int kNone = -1;
// The position in this list ties a column to its offset in a case: offsets {75, 135, 123, ...}
// read KalibSch at 75, MaxRSch at 135 and MinRSch at 123. Reordering the names means reordering
// the offsets of every case.
constexpr std::array<const char *, 8> kLimitColumns = {"KalibSch", "MaxRSch", "MinRSch", "VerxP",
                                                       "VerxDP",   "NizP",    "VerxT",   "NizT"};
constexpr int kFloatBytes = 4;
constexpr int kMeterTypeAt = 69;
constexpr int kMeterTypeBytes = 40;
constexpr int kTwoChannelBit = 0x20; // bit 5 of ident B153

constexpr int kSleepFlagAt = 31;
constexpr int kAwake = 1;
constexpr int kPeriodAt = 0;
constexpr int kMireldaContractHourAt = 2;
constexpr int kPelmarkContractHourAt = 6;
constexpr int kHourBits = 0x3F;

bool counterBoard(int board)
{
    constexpr int boards[] = {3, 7, 8, 16, 18, 20};
    return std::find(std::begin(boards), std::end(boards), board) != std::end(boards);
}

bool twoChannel(C c)
{
    return c.ident.B153 & kTwoChannelBit;
}

// One condition with the offsets it selects. Conditions overlap, so the order of the rules
// matters: firmware 20 with Schet 1 and board 7 fits the first two and takes the first, and a
// Delvane device with firmware 30 has to meet the Delvane rule before the one for 25..37.
struct CaseRule {
    bool (*applies)(C c);
    ChannelLimitCase limits;
};

// Tried top to bottom.
// clang-format off
const CaseRule kCases[] = {
    {[](C c) { return c.firmware >= 15 && c.firmware <= 24 && c.ident.Schet == 1 && counterBoard(c.board); },
     {"firmware 15..24, Schet 1, board 3, 7, 8, 16, 18 or 20",
      {75, 135, 123, kNone, kNone, kNone, kNone, kNone}, true, false}},
    {[](C c) { return c.firmware < 25; },
     {"other firmware below 25", {75, 83, 91, 111, 135, kNone, kNone, kNone}, true, false}},
    {[](C c) { return c.delvane || c.firmware > 44; },
     {"Delvane, or firmware above 44", {50, 58, 22, 34, 26, 38, 42, 46}, false, false}},
    {[](C c) { return c.firmware >= 37 && c.firmware <= 44 && twoChannel(c); },
     {"firmware 37..44 with bit 5 of B153 set", {49, 57, 21, 33, 25, 37, 41, 45}, false, true}},
    {[](C c) { return c.firmware >= 25 && c.firmware <= 37 && !twoChannel(c); },
     {"firmware 25..37 with bit 5 of B153 clear", {49, 57, 21, 33, 25, 37, 41, 45}, false, false}},
};
// clang-format on

int shiftOf(const ChannelLimitCase &limits, const PacketContext &context)
{
    // With perRun set, the values of the runs lie side by side as 4-byte floats: for run 1 an
    // offset of 75 becomes 79. Otherwise the run makes no difference.
    return limits.perRun ? kFloatBytes * context.run : 0;
}

// Leaves the table on the pipe's row, ready for edit(). A missing row is an error here, since
// these packets only change settings of a known pipe.
tables::Table &pipeRow(tables::Table &table, const PacketContext &context)
{
    if (!table.locate(QStringLiteral("N_QorNit"), context.pipeKey))
        throw std::runtime_error(QStringLiteral("%1 holds no row of pipe %2")
                                     .arg(table.name())
                                     .arg(context.pipeKey)
                                     .toStdString());
    return table;
}

// Writes the limits of one measuring channel into the pipe's row, with the offsets that the
// device's firmware and options select.
class ChannelLimits : public Decoder {
  public:
    explicit ChannelLimits(ombrel::Ombrel ombrel) : ombrel_(std::move(ombrel)) {}

    int bytesRead(const PacketContext &context) const override
    {
        const ChannelLimitCase *limits = channelLimitCase(context);
        // A device that fits no case needs no bytes, and decode then returns without touching a
        // table.
        if (!limits)
            return 0;
        // The result is the furthest end of anything decode reads: the meter type ends at 69 + 40
        // = 109, while a limit at 135 without a shift ends at 139.
        int bytes = limits->meterType ? kMeterTypeAt + kMeterTypeBytes : 0;
        for (const int offset : limits->offsets) {
            if (offset != kNone)
                bytes = std::max(bytes, offset + shiftOf(*limits, context) + kFloatBytes);
        }
        return bytes;
    }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        const ChannelLimitCase *limits = channelLimitCase(context);
        if (!limits)
            return;
        tables::Table &ident = pipeRow(tables.main(), context);
        ident.edit();
        for (std::size_t i = 0; i < kLimitColumns.size(); ++i) {
            // A limit that this case does not carry keeps its stored value, while a value that is
            // no finite number blanks the column below.
            if (limits->offsets[i] == kNone)
                continue;
            tables::Field field = ident.field(QLatin1StringView(kLimitColumns[i]));
            if (const auto value = events::storable(record.f32(limits->offsets[i] + shiftOf(*limits, context))))
                field.setDouble(*value);
            else
                field.clear();
        }
        ident.post();
        if (limits->meterType)
            writeMeterType(context, dosToWinText(record.bytes(kMeterTypeAt, kMeterTypeBytes), kMeterTypeBytes));
    }

  private:
    // Leaves the ini write to the context's after-commit callback instead of doing it during
    // decode. Number and run are copied because the callback must not depend on the context, but
    // it does use this decoder, which therefore has to be alive when it runs.
    void writeMeterType(PacketContext &context, const QString &meterType)
    {
        const int number = int(context.number);
        const int run = context.run;
        context.afterCommit([this, number, run, meterType] {
            ombrel::Batch batch;
            batch.qor(number).writeDeviceText(ombrel::qor::count_type, run, meterType, kMeterTypeBytes);
            // A failed write is raised as an exception, so it does not pass unnoticed.
            if (!ombrel_.apply(batch))
                throw std::runtime_error("the meter type was not written into ombrel.ini");
        });
    }

    ombrel::Ombrel ombrel_;
};

// Keeps one row for the pipe: an existing one is edited, otherwise a new one is appended with its
// key.
class SleepFlag : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return kSleepFlagAt + 1; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        tables::Table &stat = tables.main();
        if (stat.locate(QStringLiteral("N_QorNit"), context.pipeKey)) {
            stat.edit();
        } else {
            stat.append();
            stat.field(u"N_QorNit").setInt(context.pipeKey);
        }
        // Only the value 1 means awake; 0, 2 or 255 all store Sleep as true.
        stat.field(u"Sleep").setBool(record.u8(kSleepFlagAt) != kAwake);
        stat.post();
    }
};

// The contract hour in the low six bits of a byte; above 23 the packet fails.
QTime contractHourAt(const RecordCursor &record, int at)
{
    // The two high bits are masked off: 0xC7 gives hour 7. 0x98 gives 24, which QTime rejects.
    const int hour = record.u8(at) & kHourBits;
    const QTime time(hour, 0);
    if (!time.isValid())
        throw std::runtime_error(QStringLiteral("contract hour %1 is no time of day").arg(hour).toStdString());
    return time;
}

// Takes the period from byte 0 and the contract hour from byte 2; byte 1 is not read.
class PeriodAndContractHour : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return kMireldaContractHourAt + 1; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        // Read before the row is opened for editing, so an impossible hour throws with neither
        // Period nor KontrH changed.
        const QTime contractHour = contractHourAt(record, kMireldaContractHourAt);
        tables::Table &ident = pipeRow(tables.main(), context);
        ident.edit();
        ident.field(u"Period").setInt(record.u8(kPeriodAt));
        ident.field(u"KontrH").setTime(contractHour);
        ident.post();
    }
};

class ContractHour : public Decoder {
  public:
    int bytesRead(const PacketContext &) const override { return kPelmarkContractHourAt + 1; }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        // As above, the hour is checked before edit() so that a bad one leaves no half-edited row.
        const QTime contractHour = contractHourAt(record, kPelmarkContractHourAt);
        tables::Table &ident = pipeRow(tables.main(), context);
        ident.edit();
        ident.field(u"KontrH").setTime(contractHour);
        ident.post();
    }
};

// Before the cycle records are stored: when the pipe has [view] Cykl rows or more,
// its oldest rows in table order go, as many as the new records would exceed it by.
class CycleTableLimit : public PacketStep {
  public:
    explicit CycleTableLimit(const AdapterSettings &settings) : settings_(settings) {}

    void run(PacketContext &context, PacketTables &tables) override
    {
        const Route *route = chooseRoute(context);
        // Without a route or a positive record size the number of incoming records cannot be
        // worked out, so nothing is deleted.
        if (!route || route->recordSize <= 0)
            return;
        const qint64 incoming = recordCount(context.dataLength(), route->recordSize);
        const qint64 limit = settings_.Cykl;
        tables::Table &cykl = tables.main();
        cykl.setFilter(QStringLiteral("N_QorNit"), context.pipeKey);
        const qint64 stored = cykl.rowCount();
        const qint64 surplus = stored + incoming - limit;
        // With a limit of 100, 100 stored and 5 incoming rows delete 5. With 98 stored nothing
        // goes, although 103 rows result; the next packet of 5 then deletes 8. The minimum caps
        // the count at the rows the pipe has, as when 150 records arrive for 100 stored.
        if (stored >= limit && surplus > 0)
            deleteOldest(cykl, std::min(surplus, stored));
        cykl.clearFilter();
    }

  private:
    // Relies on the pipe filter that run() has set; without it rows of other pipes would go.
    // first() is called anew for each deletion, and the loop ends early when no row is left.
    static void deleteOldest(tables::Table &cykl, qint64 count)
    {
        for (qint64 i = 0; i < count && cykl.first(); ++i)
            cykl.deleteRow();
    }

    // Held by reference, so the settings must outlive this step; Cykl is read again on each run.
    const AdapterSettings &settings_;
};

} // namespace

// The first matching rule wins. The pointer leads into the constant rule table, so callers may
// keep it and must not free it. Null means no rule fits, as for firmware 40 with bit 5 of B153
// clear on a device that is not Delvane.
const ChannelLimitCase *channelLimitCase(const PacketContext &context)
{
    for (const CaseRule &rule : kCases) {
        if (rule.applies(context))
            return &rule.limits;
    }
    return nullptr;
}

void registerParameterPackets(Decoders &decoders, const IntakeSetup &setup)
{
    decoders.add("channelLimits", std::make_unique<ChannelLimits>(setup.ombrel));
    decoders.add("sleepFlag", std::make_unique<SleepFlag>());
    decoders.add("periodAndContractHour", std::make_unique<PeriodAndContractHour>());
    decoders.add("contractHour", std::make_unique<ContractHour>());
    decoders.addStep("k", std::make_unique<CycleTableLimit>(*setup.settings));
}

} // namespace qm::adapter
