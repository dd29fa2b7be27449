#include "adapter/decoders/currentvalues.h"

#include "adapter/declarations/livetables.h"
#include "adapter/declarations/log.h"
#include "adapter/declarations/schemas.h"
#include "adapter/declarations/valuemarks.h"
#include "adapter/decoders/currentlayouts.h"
#include "adapter/decoders/dailyrow.h"
#include "adapter/decoders/rowvalues.h"
#include "common/device.h"

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace qm::adapter {

namespace {

using namespace current;

const QString kMgnov = QStringLiteral("mgnov");
const QString kSmgnov = QStringLiteral("Smgnov");

bool mirelda(const PacketContext &context)
{
    return context.family == int(FamilyCode::MireldaProtocol);
}

bool tarvenix(const PacketContext &context)
{
    return context.family == int(FamilyCode::Tarvenix) || context.family == int(FamilyCode::TarvenixCalc);
}

// Families 2 and 3 tell an invalid reading ("*"); the others do not.
bool tellsInvalid(const PacketContext &context)
{
    return context.family >= int(FamilyCode::MireldaProtocol);
}

bool option21Chosen(Firmware21Option option, int b65)
{
    switch (option) {
    case Firmware21Option::None:
        return false;
    case Firmware21Option::B65Is1:
        return b65 == 1;
    case Firmware21Option::B65Bit5:
        return (b65 & 0x20) != 0;
    }
    return false;
}

// The mark of a current reading: rule T of the archives, where "*" needs a family
// that tells invalid readings and "'" a firmware that tells measured ones.
QString currentMark(std::uint8_t lowByte, bool showInvalid, bool showMeasured)
{
    constexpr int kMeasuredShown = 25;
    const std::uint8_t flags = showInvalid ? lowByte : std::uint8_t(lowByte | 0x01);
    return valueMark(flags, MarkRule::T, showMeasured ? kMeasuredShown : 0);
}

// Large totals: a float remainder and a count of whole units, whose size grew
// smaller from firmware 37 on; a count outside 1..59,999 is no count.
double unitOfTotals(const PacketContext &context)
{
    return context.firmware < 37 ? 10'000'000.0 : 10'000.0;
}

double largeTotal(const RecordCursor &record, int remainderAt, int countAt, const PacketContext &context)
{
    const std::int32_t count = record.i32(countAt);
    const double remainder = record.f32(remainderAt);
    return count >= 1 && count <= 59'999 ? remainder + count * unitOfTotals(context) : remainder;
}

double f64(const RecordCursor &record, int at)
{
    return std::bit_cast<double>(std::uint64_t(record.i64(at)));
}

double volumeTotal(const RecordCursor &record, int at, const PacketContext &context)
{
    // Tarvenix devices give the total in thousands.
    return tarvenix(context) ? record.f32(at) * 1000.0 : record.f32(at);
}

// What the three decoders share: the pipe's one mgnov row, edited in place only when
// the record bears a valid time, then its history row and the side outputs.
class CurrentValues : public Decoder {
  public:
    CurrentValues(const char *name, CurrentDecoder kind, const AdapterSettings &settings, LegacyFiles &legacyFiles)
        : name_(name), kind_(kind), settings_(settings), legacyFiles_(legacyFiles)
    {
    }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) final
    {
        // An invalid time fails the packet and leaves the row as it was: the device's
        // readings are not stored under a time they were not read at.
        const std::optional<QDateTime> read = readTime(context, record);
        if (!read) {
            daily::rejectRecord(context, record, name_, "no valid reading time");
            return;
        }
        RowValues values;
        if (!fill(values, context, record))
            return;

        tables::Table &mgnov = tables.main();
        mgnov.clearFilter();
        editPipeRow(mgnov, context.pipeKey);
        values.writeTo(mgnov);
        mgnov.field(QStringLiteral("Dat")).setDateTime(*read);
        mgnov.post();

        if (settings_.nakopl > 0)
            keepHistory(tables.open(kSmgnov), mgnov, context.pipeKey);
        copy(context, mgnov);
        legacyFiles_.writeTembrinCurrent(context, kind_, record.bytes());
    }

  protected:
    virtual std::optional<QDateTime> readTime(const PacketContext &context, const RecordCursor &record) const = 0;
    // The row's values; false when the record cannot be stored (logged, packet failed).
    virtual bool fill(RowValues &values, PacketContext &context, const RecordCursor &record) const = 0;
    virtual void copy(PacketContext &, const tables::Table &) const {}
    virtual bool historyHasHalfSeconds() const { return false; }

    void setShortMarks(RowValues &values, const PacketContext &context, const RecordCursor &record, int base) const
    {
        for (const MarkField &field : kShortMarks)
            values.set(field.mark, currentMark(record.u8(base + field.offset), tellsInvalid(context), false));
    }

    const char *name_;

  private:
    // The history row repeats what the posted mgnov row holds.
    void keepHistory(tables::Table &history, const tables::Table &mgnov, int pipeKey) const
    {
        appendCurrentHistory(history, pipeKey, settings_.nakopl);
        const auto copyField = [&](const char *to, const char *from) {
            history.field(QLatin1StringView(to)).setVariant(mgnov.field(QLatin1StringView(from)).asVariant());
        };
        copyField("Dat", "Dat");
        copyField("Rasx", "CurrSpend");
        copyField("SRasx", "DaySpend");
        copyField("Davl", "StPress");
        copyField("Temp", "Temp");
        copyField("Perep", "PerPress");
        copyField("PD", "PD");
        copyField("PT", "PT");
        copyField("PP", "PP");
        if (historyHasHalfSeconds())
            copyField("Sec05", "Sec05");
        history.post();
    }

    CurrentDecoder kind_;
    const AdapterSettings &settings_;
    LegacyFiles &legacyFiles_;
};

class Mgnov final : public CurrentValues {
  public:
    Mgnov(const AdapterSettings &settings, FoxProTwins &twins, LegacyFiles &legacyFiles)
        : CurrentValues("Mgnov", CurrentDecoder::Mgnov, settings, legacyFiles), twins_(twins)
    {
    }

    int bytesRead(const PacketContext &context) const override
    {
        return tarvenix(context) ? mgnov::kTarvenixBytes : mgnov::kBytesRead;
    }

  protected:
    std::optional<QDateTime> readTime(const PacketContext &context, const RecordCursor &record) const override
    {
        const RecordTimeLayout &layout = context.firmware > 44 ? mgnov::kTime45 : mgnov::kTime;
        return recordTime(record.bytes(mgnov::kTimeAt, 6), layout, QTime());
    }

    bool fill(RowValues &values, PacketContext &context, const RecordCursor &record) const override
    {
        for (const FloatField &field : mgnovFloats())
            values.set(field.column, double(record.f32(field.offset)));
        values.set("AllSpend", volumeTotal(record, mgnov::kAllSpend, context));
        const bool counterRez = mirelda(context) && context.ident.Schet == 1;
        values.set("Rez", counterRez ? double(record.i32(mgnov::kRez)) : double(record.f32(mgnov::kRez)));
        const bool halfSecond = context.firmware > 37 && (record.u8(mgnov::kSecondAt) & mgnov::kHalfSecond);
        values.set("Sec05", halfSecond ? 5 : 0);
        setMarks(values, context, record);
        return setTotals(values, context, record);
    }

    void copy(PacketContext &context, const tables::Table &mgnov) const override
    {
        if (mirelda(context))
            twins_.putPipeRow(context, mgnov, 'c');
    }

    bool historyHasHalfSeconds() const override { return true; }

  private:
    static void setMarks(RowValues &values, const PacketContext &context, const RecordCursor &record)
    {
        const bool counter = context.ident.Schet == 1;
        for (const MarkField &field : mgnovMarks()) {
            if (field.offset >= record.size()) {
                values.set(field.mark, QStringLiteral(" ")); // a reading the record does not hold
                continue;
            }
            const bool measured =
                context.firmware >= 25 || (context.firmware == 21 && option21Chosen(field.option, context.b65));
            const std::uint8_t flags = record.u8(field.offset);
            switch (field.kind) {
            case MarkKind::Plain:
                values.set(field.mark, currentMark(flags, tellsInvalid(context), measured));
                break;
            case MarkKind::Differential:
                values.set(field.mark,
                           counter ? QStringLiteral(" ") : currentMark(flags, tellsInvalid(context), measured));
                break;
            case MarkKind::CounterOnly:
                values.set(field.mark, counter ? currentMark(flags, true, measured) : QStringLiteral(" "));
                break;
            }
        }
    }

    // Each rule overwrites what an earlier one set for the same field.
    bool setTotals(RowValues &values, PacketContext &context, const RecordCursor &record) const
    {
        const bool family2 = mirelda(context);
        const int fw = context.firmware;
        const int board = context.board;
        const double unit = unitOfTotals(context);
        if (family2 && (board == 5 || board == 19 || (context.ident.B153 & 0x01))) {
            values.set("MonthSpend", largeTotal(record, mgnov::kMonthSpend, mgnov::kMonthSpend + 8, context));
            values.set("LastMonthSpend",
                       largeTotal(record, mgnov::kLastMonthSpend, mgnov::kLastMonthSpend + 8, context));
        }
        if ((family2 && board != 5 && fw >= 19) || fw >= 38)
            values.set("AllSpend", largeTotal(record, mgnov::kAllSpend, mgnov::kAllSpendCount, context));
        // The densities and the discharge coefficient follow the time: not in a Tarvenix record.
        if (record.size() >= mgnov::kBytesRead)
            setFloats(values, record, {{"PerImpPlotn", 154}, {"GazPlotnRU", 158}, {"GazPlotnNU", 162}, {"Kist", 166}});
        if (!family2)
            return true;
        if (fw > 26)
            setFloats(values, record, {{"Qhour", 170}, {"PQhour", 174}});
        if (context.ident.Nak == 1)
            setAlarmTotals(values, record, false);
        if (fw > 35)
            setAlarmTotals(values, record, true);
        const bool heatRun = context.runCountsQ;
        if (heatRun && !context.directAndReverseVolumes) {
            values.set("CurrentHourTeploTotal", f64(record, 190));
            values.set("PrevHourTeploTotal", f64(record, 206));
        }
        if (fw >= 27 && !heatRun) {
            values.set("TotalAccumulatedTeplo", record.f32(230) + record.i32(218) * unit);
            setFloats(values, record,
                      {{"CurrentDayTeploTotal", 222},
                       {"YesterdayTeploTotal", 226},
                       {"CurrentHourTeploTotal", 234},
                       {"PrevHourTeploTotal", 238}});
        }
        if (board >= 26 && board <= 29) {
            const float duration = record.f32(218);
            if (!fitsLong(duration)) {
                daily::rejectRecord(context, record, name_, "the alarm duration at 218 is no whole number");
                return false;
            }
            values.set("PDlitMAS", int(std::lround(duration)));
            setFloats(values, record,
                      {{"TotalAccumulatedTeplo", 238},
                       {"CurrentDayTeploTotal", 230},
                       {"YesterdayTeploTotal", 234},
                       {"CurrentHourTeploTotal", 222},
                       {"PrevHourTeploTotal", 226}});
        }
        return true;
    }

    static bool fitsLong(float value)
    {
        return std::isfinite(value) && std::fabs(value) < float(std::numeric_limits<std::int32_t>::max());
    }

    static void setFloats(RowValues &values, const RecordCursor &record, std::initializer_list<FloatField> fields)
    {
        for (const FloatField &field : fields)
            values.set(field.column, double(record.f32(field.offset)));
    }

    // Alarm counters and durations of this and the previous day; the previous
    // day's counters are integers from firmware 36 on.
    static void setAlarmTotals(RowValues &values, const RecordCursor &record, bool previousAsIntegers)
    {
        setFloats(values, record, {{"AlarmSY", 178}, {"AlarmRY", 182}});
        for (const FloatField &field :
             {FloatField{"DlitAS", 186}, FloatField{"DlitBAS", 190}, FloatField{"DlitMAS", 194},
              FloatField{"PDlitAS", 206}, FloatField{"PDlitBAS", 210}, FloatField{"PDlitMAS", 214}})
            values.set(field.column, record.i32(field.offset));
        for (const FloatField &field : {FloatField{"PAlarmSY", 198}, FloatField{"PAlarmRY", 202}})
            values.set(field.column,
                       previousAsIntegers ? double(record.i32(field.offset)) : double(record.f32(field.offset)));
    }

    FoxProTwins &twins_;
};

class MgnovCS final : public CurrentValues {
  public:
    MgnovCS(const AdapterSettings &settings, LegacyFiles &legacyFiles)
        : CurrentValues("MgnovCS", CurrentDecoder::MgnovCS, settings, legacyFiles)
    {
    }

    int bytesRead(const PacketContext &) const override { return cosvari::kBytesRead; }

  protected:
    std::optional<QDateTime> readTime(const PacketContext &, const RecordCursor &record) const override
    {
        return recordTime(record.bytes(cosvari::kTimeAt, 6), cosvari::kTime, QTime());
    }

    bool fill(RowValues &values, PacketContext &context, const RecordCursor &record) const override
    {
        for (const FloatField &field : mgnovFloats())
            values.set(field.column, double(record.f32(cosvari::kShift + field.offset)));
        values.set("AllSpend", double(record.f32(cosvari::kShift + mgnov::kAllSpend)));
        values.set("Rez", double(record.f32(cosvari::kShift + mgnov::kRez)));
        values.set("GazPlotnNU", double(record.f32(cosvari::kDensity)));
        setShortMarks(values, context, record, cosvari::kShift);
        return true;
    }
};

class ShortMgn final : public CurrentValues {
  public:
    ShortMgn(const AdapterSettings &settings, LegacyFiles &legacyFiles)
        : CurrentValues("ShortMgn", CurrentDecoder::ShortMgn, settings, legacyFiles)
    {
    }

    int bytesRead(const PacketContext &) const override { return brief::kBytesRead; }

  protected:
    std::optional<QDateTime> readTime(const PacketContext &, const RecordCursor &record) const override
    {
        return recordTime(record.bytes(brief::kTimeAt, 6), brief::kTime, QTime());
    }

    bool fill(RowValues &values, PacketContext &context, const RecordCursor &record) const override
    {
        for (const FloatField &field : shortFloats())
            values.set(field.column, double(record.f32(field.offset)));
        values.set("AllSpend", volumeTotal(record, brief::kAllSpend, context));
        setShortMarks(values, context, record, 0);
        return true;
    }
};

bool olderHistoryLayout(const tables::FieldList &fields)
{
    constexpr qsizetype kOlderFieldCount = 10;
    return fields.size() <= kOlderFieldCount || fields.front().type == tables::FieldType::Short;
}

} // namespace

void appendCurrentHistory(tables::Table &history, int pipeKey, int nakopl)
{
    history.setFilter(QStringLiteral("N_QorNit"), pipeKey);
    // One row goes for the one that comes: a lowered nakopl shrinks nothing.
    if (history.rowCount() >= nakopl && history.first())
        history.deleteRow();
    history.clearFilter();
    history.append();
    history.field(QStringLiteral("N_QorNit")).setInt(pipeKey);
}

void CurrentHistoryTable::prepare(PacketContext &context, const LiveStore &store)
{
    if (settings_.nakopl <= 0)
        return;
    const tables::Database &base = store.database();
    if (base.exists(kSmgnov) && olderHistoryLayout(base.fields(kSmgnov))) {
        qCInfo(lcAdapter).noquote()
            << QStringLiteral("packet %1: Smgnov of an older layout is made anew").arg(keyText(context));
        base.remove(kSmgnov);
    }
    if (!base.exists(kSmgnov))
        base.create(kSmgnov, schemas::Smgnov.fieldList());
}

void CurrentValueFields::prepare(PacketContext &context, const LiveStore &store)
{
    if (context.family == int(FamilyCode::Cosvari))
        return;
    { // brought back or created when missing; fields are added to a closed table
        const tables::Table mgnov = store.openUsable(kMgnov);
    }
    for (const LayoutUpgrade *upgrade : {&upgrades::mgnovKist, &upgrades::mgnovQhour, &upgrades::mgnovTeplo,
                                         &upgrades::mgnovSec05, &upgrades::mgnovMarks})
        store.live().upgrade(kMgnov, *upgrade);
}

void CosvariCurrentIdent::run(PacketContext &context, PacketTables &tables)
{
    if (context.family != int(FamilyCode::Cosvari) || context.dataLength() < cosvari::kBytesRead)
        return;
    const auto calculation = std::uint8_t(context.data.at(cosvari::kCalculation));
    context.ident.Rasch = (calculation & 0x80) ? 1 : 0;
    context.ident.Algoritm = calculation & 0x03;
    context.ident.Schet = context.data.at(cosvari::kMeterType) == 4 ? 1 : 0;

    tables::Table &ident = tables.open(QStringLiteral("ident"));
    if (!ident.locate(QStringLiteral("N_QorNit"), context.pipeKey))
        return;
    ident.edit();
    ident.field(QStringLiteral("Rasch")).setInt(context.ident.Rasch);
    ident.field(QStringLiteral("Algoritm")).setInt(context.ident.Algoritm);
    ident.field(QStringLiteral("Schet")).setInt(context.ident.Schet);
    ident.post();
}

void registerCurrentDecoders(Decoders &decoders, const AdapterSettings &settings, FoxProTwins &twins,
                             LegacyFiles &legacyFiles)
{
    decoders.add("Mgnov", std::make_unique<Mgnov>(settings, twins, legacyFiles));
    decoders.add("MgnovCS", std::make_unique<MgnovCS>(settings, legacyFiles));
    decoders.add("ShortMgn", std::make_unique<ShortMgn>(settings, legacyFiles));
    decoders.addStep("c", std::make_unique<CurrentValueFields>());
    decoders.addStep("c", std::make_unique<CosvariCurrentIdent>());
    decoders.addStep("cm", std::make_unique<CurrentHistoryTable>(settings));
}

} // namespace qm::adapter
