/*
 * Stores the records of a chromatograph controller, one row each, from tables that pair column
 * names with byte offsets. ControllerRecord fixes the sequence: read the start and end times,
 * refuse the record if either fails, fill the row from the layout, let the subclass complete it,
 * post it, add the FoxPro twin and lastly call posted. Four record kinds need nothing more;
 * mgnovPelmark uses the last hook for status alerts, and nakoplPelmark supplies its own end time
 * and value clean-up.
 */
#include "adapter/decoders/controllers.h"

#include "adapter/decoders/controllerstatus.h"
#include "adapter/decoders/dailyrow.h"
#include "common/wallclock.h"

#include <memory>
#include <optional>

namespace qm::adapter {

namespace controller {

namespace {

using K = events::ColumnKind;

// Offsets count from the start of the record, whose bytes 0 to 5 are the time stamp. Byte 7 is not
// stored.
constexpr events::Column kDiagnostics[] = {
    {"Kod_Avar", 6, K::Byte}, {"Ind_Tabl", 8, K::Byte}, {"Ind_Pole", 9, K::Byte}, {"Pole1_0", 10, K::Byte},
    {"Pole1_1", 11, K::Byte}, {"Pole1_2", 12, K::Byte}, {"Pole1_3", 13, K::Byte}, {"Pole2_0", 14, K::Byte},
    {"Pole2_1", 15, K::Byte}, {"Pole2_2", 16, K::Byte}, {"Pole2_3", 17, K::Byte}, {"Pole3", 18, K::Byte},
};

// Byte 6 is not stored. Name is the one text column, with its length of 4 as the last number:
// bytes 18 to 21.
constexpr events::Column kIntervention[] = {
    {"Tabl", 7, K::Byte},   {"Pole", 8, K::Byte},   {"Old_0", 9, K::Byte},  {"Old_1", 10, K::Byte},
    {"Old_2", 11, K::Byte}, {"Old_3", 12, K::Byte}, {"New_0", 13, K::Byte}, {"New_1", 14, K::Byte},
    {"New_2", 15, K::Byte}, {"New_3", 16, K::Byte}, {"Edizm", 17, K::Byte}, {"Name", 18, K::Chars, 4},
};

constexpr events::Column kCalibration[] = {{"Prizn", 6, K::Word}};

// The floats follow one another from byte 8, so PVn lies at 8 + 4 × (n − 1): PV11 is at 48.
constexpr events::Column kCalibrationPV[] = {
    {"Prizn", 6, K::Word}, {"PV1", 8, K::Float},  {"PV2", 12, K::Float},  {"PV3", 16, K::Float},
    {"PV4", 20, K::Float}, {"PV5", 24, K::Float}, {"PV6", 28, K::Float},  {"PV7", 32, K::Float},
    {"PV8", 36, K::Float}, {"PV9", 40, K::Float}, {"PV10", 44, K::Float}, {"PV11", 48, K::Float},
};

// StatusC is a word at the odd offset 7, which moves the floats to 9 + 4 × (n − 1). Its offset is
// the shared constant because mgnovPelmark reads the same word for the alert.
constexpr events::Column kAnalysis[] = {
    {"StatusK", 6, K::Byte}, {"StatusC", kStatusAt, K::Word}, {"PV1", 9, K::Float},   {"PV2", 13, K::Float},
    {"PV3", 17, K::Float},   {"PV4", 21, K::Float},           {"PV5", 25, K::Float},  {"PV6", 29, K::Float},
    {"PV7", 33, K::Float},   {"PV8", 37, K::Float},           {"PV9", 41, K::Float},  {"PV10", 45, K::Float},
    {"PV11", 49, K::Float},  {"PV12", 53, K::Float},          {"PV13", 57, K::Float}, {"PV14", 61, K::Float},
    {"PV15", 65, K::Float},  {"PV16", 69, K::Float},          {"PV17", 73, K::Float}, {"PV18", 77, K::Float},
    {"PV19", 81, K::Float},  {"PV20", 85, K::Float},
};

// Bytes 6 to 8 are the end time, which nakoplPelmark reads itself, so they have no column here.
// PVn lies at 10 + 4 × (n − 1).
constexpr events::Column kTotals[] = {
    {"Status", 9, K::Byte}, {"PV1", 10, K::Float},  {"PV2", 14, K::Float},  {"PV3", 18, K::Float},
    {"PV4", 22, K::Float},  {"PV5", 26, K::Float},  {"PV6", 30, K::Float},  {"PV7", 34, K::Float},
    {"PV8", 38, K::Float},  {"PV9", 42, K::Float},  {"PV10", 46, K::Float}, {"PV11", 50, K::Float},
    {"PV12", 54, K::Float}, {"PV13", 58, K::Float}, {"PV14", 62, K::Float}, {"PV15", 66, K::Float},
    {"PV16", 70, K::Float}, {"PV17", 74, K::Float}, {"PV18", 78, K::Float}, {"PV19", 82, K::Float},
    {"PV20", 86, K::Float},
};

} // namespace

// The number in each layout is the record size that bytesRead reports, and it must reach the end
// of the last column: PV20 of the totals starts at 86 and takes 4 bytes, hence 90. Change it
// together with the column table.
const events::EventLayout diagnostics{"alarmPelmark", 19, kDiagnostics};
const events::EventLayout intervention{"vmeshPelmark", 22, kIntervention};
const events::EventLayout calibration{"calibrPelmark", 8, kCalibration};
const events::EventLayout calibrationPV{"calibrPlcHDM", 52, kCalibrationPV};
const events::EventLayout analysis{"mgnovPelmark", 89, kAnalysis};
const events::EventLayout totals{"nakoplPelmark", 90, kTotals};

} // namespace controller

namespace {

// Joins the date in bytes 0 to 2 with the clock in bytes 6 to 8. The mask 0x1F keeps the five hour
// bits and drops the next-day flag in bit 7.
constexpr RecordTimeLayout kEndTime{0, 1, 2, 0xFF, 0xFF, RecordTimeLayout::Clock::Bytes, 6, 7, 8, 0x1F};

// One row per record, its FoxPro twin under the packet's own letter.
class ControllerRecord : public Decoder {
  public:
    ControllerRecord(const events::EventLayout &layout, FoxProTwins &twins) : layout_(layout), twins_(twins) {}

    int bytesRead(const PacketContext &) const override { return layout_.bytesRead; }

    // Final, so subclasses vary a record through the three hooks and cannot upset the order of
    // steps.
    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) final
    {
        const std::optional<QDateTime> start = events::recordTimeOf(record, timelayouts::kYmdHms);
        // The hook is called only with a valid start, so an override may use the start without
        // testing it.
        const std::optional<QDateTime> end = start ? endOf(record, *start) : std::nullopt;
        if (!start || !end) {
            daily::rejectRecord(context, record, layout_.name, "no valid time stamp");
            return;
        }
        tables::Table &row = tables.main();
        row.append();
        row.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
        row.field(QStringLiteral("Dat")).setDateTime(*start);
        events::writeColumns(row, record, layout_);
        // Has to come after writeColumns, whose values it may replace, and before post, which ends
        // the editing of the row.
        complete(row, record, *end);
        row.post();
        twins_.addDbf(context, row, context.letter);
        posted(context, record, *start);
    }

  protected:
    // The end of the record's interval; nothing when it is no time. Records of one
    // moment end where they begin.
    virtual std::optional<QDateTime> endOf(const RecordCursor &, const QDateTime &start) const { return start; }
    // Called while the row is still open for writing; posted, by contrast, runs after the row and
    // its twin are done and gets no row.
    virtual void complete(tables::Table &, const RecordCursor &, const QDateTime &) const {}
    virtual void posted(PacketContext &, const RecordCursor &, const QDateTime &) const {}

    const events::EventLayout &layout_;

  private:
    FoxProTwins &twins_;
};

// 5-minute analyses: a status word other than 0 goes to the status window once
// the packet's rows are stored.
class mgnovPelmark final : public ControllerRecord {
  public:
    mgnovPelmark(const AdapterSettings &settings, FoxProTwins &twins, Alerts &alerts)
        : ControllerRecord(controller::analysis, twins), settings_(settings), alerts_(alerts)
    {
    }

  protected:
    void posted(PacketContext &context, const RecordCursor &record, const QDateTime &start) const override
    {
        // Read from the record again, as this hook is not given the row. A zero status, or the
        // setting switched off, ends here before any text is built.
        const std::uint16_t status = record.u16(controller::kStatusAt);
        if (!settings_.status || status == 0)
            return;
        const QStringList block = controllerStatusBlock(start, status, context.chromatographType, settings_.language);
        // The lambda runs later, so it owns a copy of the text block and keeps nothing of the
        // record or the context. It refers to the alerts object directly, which must still exist
        // at commit.
        context.afterCommit([&alerts = alerts_, block] { alerts.chromatographStatus(block); });
    }

  private:
    const AdapterSettings &settings_;
    Alerts &alerts_;
};

// Hourly and daily values: an interval that may end on the next day, and values
// the table cannot take stored as 0.
class nakoplPelmark final : public ControllerRecord {
  public:
    explicit nakoplPelmark(FoxProTwins &twins) : ControllerRecord(controller::totals, twins) {}

  protected:
    // Only the clock of the end is taken from the record; its date is the start's, moved on by one
    // day when bit 7 of the hour byte is set. With a start on 31 January at 23:00 and end bytes
    // 0x80, 0, 0 the interval ends on 1 February at 00:00:00.
    std::optional<QDateTime> endOf(const RecordCursor &record, const QDateTime &start) const override
    {
        const std::optional<QDateTime> sameDay = recordTime(record.bytes(), kEndTime, QTime());
        if (!sameDay)
            return std::nullopt;
        // The flag has to be read from the raw byte, because the mask in kEndTime has removed it
        // from the parsed time.
        const bool nextDay = record.u8(controller::kEndHourAt) & controller::kNextDay;
        return wallClock(start.date().addDays(nextDay ? 1 : 0), sameDay->time());
    }

    void complete(tables::Table &row, const RecordCursor &record, const QDateTime &end) const override
    {
        row.field(QStringLiteral("DatEnd")).setDateTime(end);
        // Goes by the column kind, so the Status byte is left alone. Each float is tested as it
        // stands in the record, and a 0 set here replaces what writeColumns stored.
        for (const events::Column &column : layout_.columns) {
            if (column.kind == events::ColumnKind::Float && !events::storable(record.f32(column.offset)))
                row.field(QLatin1StringView(column.name)).setDouble(0);
        }
    }
};

} // namespace

// Each name is both the key a decoder is found by and, through its layout, the name reported with
// a refused record, so the two must stay alike. The decoders hold references to settings, twins
// and alerts, which must outlive them.
void registerControllerDecoders(Decoders &decoders, const AdapterSettings &settings, FoxProTwins &twins, Alerts &alerts)
{
    decoders.add("alarmPelmark", std::make_unique<ControllerRecord>(controller::diagnostics, twins));
    decoders.add("vmeshPelmark", std::make_unique<ControllerRecord>(controller::intervention, twins));
    decoders.add("calibrPelmark", std::make_unique<ControllerRecord>(controller::calibration, twins));
    decoders.add("calibrPlcHDM", std::make_unique<ControllerRecord>(controller::calibrationPV, twins));
    decoders.add("mgnovPelmark", std::make_unique<mgnovPelmark>(settings, twins, alerts));
    decoders.add("nakoplPelmark", std::make_unique<nakoplPelmark>(twins));
}

} // namespace qm::adapter
