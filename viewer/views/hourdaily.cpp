// What the hourly and operative views read of the daily and daily-alarm tables of
// their period: the day bounds of the clock-change days, the end of the gas day
// and the period totals of newer firmware, and the daily alarm summaries.
#include "viewer/views/alarmsituationsearch.h"
#include "viewer/views/alarmsummarysums.h"
#include "viewer/views/hourrun.h"

namespace qm::viewer {

namespace {

bool mirelda(const PipeContext &c)
{
    return c.DeviceFamily == FamilyCode::MireldaProtocol;
}

// Firmware that keeps a daily record of its own beside the hourly ones.
bool keepsDailyRecord(const PipeContext &c)
{
    return mirelda(c) && (c.DataVersion >= 38 || (c.DataVersion == 37 && onBoard26(c)) || c.IpServ);
}

// A volume kept in m3, in the unit shown.
double shownFromCubicMetres(double cubicMetres, bool inM3)
{
    return inM3 ? cubicMetres : cubicMetres * 0.001;
}

QTime wholeHour(const QDateTime &moment)
{
    return QTime(moment.time().hour(), 0);
}

// The daily rows of the selected pipe in `byKey`; an empty query when the table
// is missing or cannot hold them.
std::optional<tables::Query> dailyRows(HourView &view, const QString &table, const SqlFilter &byKey)
{
    if (!view.run.varpel().exists(table))
        return std::nullopt;
    const std::optional<SqlFilter> filter = selectedPipeRows(view, table, byKey);
    if (!filter)
        return std::nullopt;
    tables::Query rows = view.run.search(table, *filter, Fallback::Remembered, SearchOrder::ByDat);
    if (rows.eof())
        return std::nullopt;
    return rows;
}

SqlFilter dailyFilter(HourView &view)
{
    const ViewerState &state = view.run.state();
    const PipeContext &c = state.context;
    const QDate from = state.view.PeriodStart.date();
    const QDate to = state.view.PeriodEnd.date();
    const bool byDates = (mirelda(c) && c.DataVersion >= 45) || (c.DataVersion == 37 && onBoard26(c) && !c.IpServ);
    if (byDates)
        return FilterPipeDates(state.pipe.CurPipeId, from, to);
    return FilterPipeDaysHours(state.pipe.CurPipeId, from, to, view.run.dayTimes());
}

// The daily values of one record as the report totals take them.
struct DailyValues {
    double DlitAv = 0, DlitAv1 = 0, Rasx = 0, Perep = 0, Qsu = 0, Qru = 0;

    DailyValues &operator+=(const DailyValues &other)
    {
        DlitAv += other.DlitAv;
        DlitAv1 += other.DlitAv1;
        Rasx += other.Rasx;
        Perep += other.Perep;
        Qsu += other.Qsu;
        Qru += other.Qru;
        return *this;
    }
};

DailyValues dailyValuesOf(const HourView &view, const tables::Query &rows)
{
    const ViewerState &state = view.run.state();
    const bool inM3 = state.settings.ShowInM3;
    const QDateTime date = rows.field("Dat").asDateTime();
    const double perStored = view.storage->cubicMetresPerStored('d', date.date()).value_or(1.0);
    return {.DlitAv = rows.field("DlitAv").asDouble(),
            .DlitAv1 = rows.field("DlitAv1").asDouble(),
            .Rasx = shownFromCubicMetres(rows.field("Rasx").asDouble() * perStored, inM3),
            .Perep = shownFromCubicMetres(rows.field("Perep").asDouble(), inM3),
            .Qsu = shownFromCubicMetres(rows.field("Qsu").asDouble(), inM3),
            .Qru = shownFromCubicMetres(rows.field("Qru").asDouble(), inM3)};
}

// The gas day that the last daily record closes.
QDateTime endOfGasDay(const ViewerState &state, const QDateTime &recordDate)
{
    const PipeContext &c = state.context;
    if (c.DataVersion >= 45 || (c.DataVersion == 37 && c.BoardModel == 21))
        return recordDate.addDays(1);
    const QDateTime end(recordDate.date(), c.ContractHour);
    return wholeHour(recordDate) < state.view.DayStartTime ? end : end.addDays(1);
}

void setPeriodTotals(PeriodSums &sums, const DailyValues &values)
{
    sums.AlarmDurationSum = values.DlitAv;
    sums.AlarmDuration1Sum = values.DlitAv1;
    sums.PeriodVolStdTotal = values.Rasx;
    sums.PeriodVolWorkTotal = values.Perep;
    sums.AlarmVolStdSum = values.Qsu;
    sums.AlarmVolWorkSum = values.Qru;
}

// The counter reading: SchF and the ten-thousands of SchN, within the modulus of
// the meter's register.
double counterReading(const PipeContext &c, const tables::Query &rows)
{
    const qint64 tenThousands = rows.field("SchN").asInt64();
    const qint64 wrapped = c.MeterReadingModulus > 0 ? tenThousands % c.MeterReadingModulus : tenThousands;
    return rows.field("SchF").asDouble() + double(wrapped) * 10000;
}

// Adds the summaries of `table` in `byKey` to the period sums; the query when it had
// rows.
std::optional<tables::Query> addAlarmSummaries(HourView &view, AlarmSummaryTable table, const SqlFilter &byKey)
{
    std::optional<tables::Query> rows = dailyRows(view, tableName(table), byKey);
    if (!rows)
        return rows;
    ViewerState &state = view.run.state();
    for (bool more = rows->first(); more; more = rows->next())
        addAlarmSummary(state.periodSums, table, *rows, state.settings.ShowInM3);
    return rows;
}

void sumAlarmSituations(HourView &view)
{
    ViewRun &run = view.run;
    ViewerState &state = run.state();
    const PipeContext &c = state.context;
    const AlarmSitPipe pipe{state.pipe.CurPipeId, c.IpServ};
    const AlarmSitDays days{state.view.PeriodStart.date(), state.view.PeriodEnd.date(), DayEnd::DayEndTime,
                            run.dayTimes()};
    const AlarmSitOptions options{state.texts, c.DpFlowmeter, c.CalcAlgorithm, state.settings.ShowInM3};
    const auto search = [&run](const SqlFilter &filter) {
        return run.search(kSutavar38, filter, Fallback::Remembered, SearchOrder::ByDat);
    };
    if (SumAlarmSituations(run.varpel(), search, run.work().folder(), pipe, days, options, state.dailyAlarms.totals))
        state.dailyAlarms.NoDailyAlarms = false;
}

} // namespace

std::optional<QString> dailyTableOf(const HourView &view)
{
    if (!view.storage)
        return std::nullopt;
    return view.storage->liveTable('d', view.run.state().view.PeriodStart.date());
}

bool clockChangeDay(const ViewerState &state)
{
    const ViewPeriodState &v = state.view;
    return mirelda(state.context) && (v.SelMonth == 3 || v.SelMonth == 10) && v.SelDay >= 24;
}

void dayBoundsFromDailyRecords(HourView &view, QDate from, QDate to, bool wholeHours)
{
    const std::optional<QString> table = dailyTableOf(view);
    if (!table)
        return;
    ViewerState &state = view.run.state();
    std::optional<tables::Query> rows = dailyRows(view, *table, FilterPipeDates(state.pipe.CurPipeId, from, to));
    if (!rows)
        return;
    const auto timeOf = [wholeHours](const QDateTime &moment) { return wholeHours ? wholeHour(moment) : moment.time(); };
    rows->first();
    state.view.DayStartTime = timeOf(rows->field("Dat").asDateTime());
    rows->last();
    const bool ownLayout = *table == QStringLiteral("sut38");
    state.view.DayEndTime = timeOf(rows->field(ownLayout ? "Dat" : "Dat_End").asDateTime());
}

void readDailyRecords(HourView &view)
{
    ViewerState &state = view.run.state();
    const PipeContext &c = state.context;
    const std::optional<QString> table = dailyTableOf(view);
    if (view.letter == 'k' || !keepsDailyRecord(c) || !table)
        return;
    std::optional<tables::Query> rows = dailyRows(view, *table, dailyFilter(view));
    if (!rows)
        return;
    DailyValues values;
    if (state.view.DayMode) {
        rows->last();
        state.view.PeriodEnd = endOfGasDay(state, rows->field("Dat").asDateTime());
        values = dailyValuesOf(view, *rows);
    } else {
        for (bool more = rows->first(); more; more = rows->next())
            values += dailyValuesOf(view, *rows);
    }
    setPeriodTotals(state.periodSums, values);
    if (!c.DpFlowmeter) {
        rows->last();
        state.periodSums.EndCounterReading = counterReading(c, *rows);
    }
}

void readDailyAlarmSums(HourView &view, const SqlFilter &viewFilter)
{
    ViewerState &state = view.run.state();
    const PipeContext &c = state.context;
    if (c.DeviceFamily == FamilyCode::Cosvari) {
        addAlarmSummaries(view, AlarmSummaryTable::SutavarCS,
                          FilterPipeDates(state.pipe.CurPipeId, state.view.PeriodStart.date(),
                                          state.view.PeriodEnd.date()));
    } else if ((mirelda(c) && c.DataVersion >= 38) ||
               (c.DataVersion == 37 && (c.BoardModel == 21 || onBoard26(c))) || c.IpServ) {
        sumAlarmSituations(view);
    } else if (mirelda(c) && c.DataVersion >= 36) {
        std::optional<tables::Query> rows = addAlarmSummaries(view, AlarmSummaryTable::Sutavar36, viewFilter);
        if (rows && rows->last())
            state.periodSums.EndCounterReading = sutavar36CounterReading(*rows);
    } else if (c.NakEnabled) {
        addAlarmSummaries(view, AlarmSummaryTable::Sutavar, viewFilter);
    }
}

} // namespace qm::viewer
