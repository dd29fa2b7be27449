// The rows of one pipe's hourly, operative or cycle view, their day footers and
// the totals of the period.
#include "platform/format/printf.h"
#include "viewer/views/alarmsituationsearch.h"
#include "viewer/views/hourrun.h"

namespace qm::viewer {

namespace {

double cubicMetresPerStored(const HourView &view, const QDate &rowDate)
{
    if (view.storage) {
        if (const std::optional<double> factor = view.storage->cubicMetresPerStored(view.letter, rowDate))
            return *factor;
    }
    // Unknown storage: what the firmware generation says.
    return cubicMetreFirmware(view.run.state().context) ? 1.0 : 1000.0;
}

QString textOf(const tables::Query &rows, int column)
{
    return column < 0 ? QString() : rows.field(column).asString();
}

double numberOf(const tables::Query &rows, int column)
{
    return column < 0 ? 0.0 : rows.field(column).asDouble();
}

HourRecords readRecords(const HourView &view, tables::Query &rows)
{
    const PipeContext &c = view.run.state().context;
    HourRecords records;
    records.olderLayout =
        c.DataVersion < 25 || c.DeviceFamily == FamilyCode::Cosvari || rows.columnCount() < 15;
    // Columns found once: a month of hours is some 750 rows.
    const int dat = rows.requireColumn("Dat");
    const int datEnd = rows.requireColumn("Dat_End");
    const int rasx = rows.requireColumn("Rasx");
    const int davl = rows.requireColumn("Davl");
    const int temp = rows.requireColumn("Temp");
    const int perep = rows.requireColumn("Perep");
    const int plotn = rows.requireColumn("Plotn");
    const int pd = rows.requireColumn("PD");
    const int pt = rows.requireColumn("PT");
    const int pp = rows.requireColumn("PP");
    const int pl = rows.requireColumn("PL");
    const int teplo = rows.columnIndex("Teplo");
    const int energy = rows.columnIndex("Energy");
    const int av = rows.columnIndex("Av");
    const int vm = rows.columnIndex("Vm");
    records.hasTeplo = teplo >= 0;
    // The stored unit depends on the row's day alone: found once for each day, not
    // for each of its hours.
    std::optional<QDate> unitDay;
    double unitFactor = 1;
    for (bool more = rows.first(); more; more = rows.next()) {
        HourRecord r;
        r.Dat = rows.field(dat).asDateTime();
        r.DatEnd = rows.field(datEnd).asDateTime();
        r.Rasx = rows.field(rasx).asDouble();
        r.Davl = rows.field(davl).asDouble();
        r.Temp = rows.field(temp).asDouble();
        r.Perep = rows.field(perep).asDouble();
        r.Plotn = rows.field(plotn).asDouble();
        r.Teplo = numberOf(rows, teplo);
        r.Energy = numberOf(rows, energy);
        r.PD = rows.field(pd).asString();
        r.PT = rows.field(pt).asString();
        r.PP = rows.field(pp).asString();
        r.PL = rows.field(pl).asString();
        r.Av = textOf(rows, av);
        r.Vm = textOf(rows, vm);
        if (r.Dat.date() != unitDay) {
            unitDay = r.Dat.date();
            unitFactor = cubicMetresPerStored(view, *unitDay);
        }
        r.cubicMetresPerStored = unitFactor;
        records.rows.push_back(std::move(r));
    }
    return records;
}

HourMarks readMarks(HourView &view, const QString &table, const SqlFilter &viewFilter, const char *code)
{
    HourMarks marks;
    if (!view.run.varpel().exists(table))
        return marks;
    const std::optional<SqlFilter> filter = selectedPipeRows(view, table, viewFilter);
    if (!filter)
        return marks;
    tables::Query rows = view.run.search(table, *filter, Fallback::Remembered, SearchOrder::ByDat);
    for (bool more = rows.first(); more; more = rows.next())
        marks.marks.push_back({rows.field("Dat").asDateTime(), code ? rows.field(code).asInt() : 0});
    return marks;
}

void reset(ViewerState &state)
{
    ViewPeriodState &v = state.view;
    ReportWorkState &reports = state.reports;
    PeriodSums &sums = state.periodSums;
    v.DayStartTime = state.context.ContractHour;
    v.DayEndTime = state.context.ContractHour;
    state.dailyAlarms.DailyRecordFound = true;
    reports.ReportVolTotal = reports.ReportVolWorkTotal = reports.ReportEnergyTotal = 0;
    reports.ObjVolTotal = reports.ObjVolWorkTotal = reports.ObjEnergyTotal = 0;
    sums.AlarmDurationSum = sums.AlarmDuration1Sum = 0;
    sums.PeriodVolStdTotal = sums.PeriodVolWorkTotal = 0;
    for (std::size_t slot = 3; slot < sums.AlarmTimeSums.size(); ++slot)
        sums.AlarmTimeSums[slot] = 0;
}

// The cycle view's own period: from the selected day at the current time, the
// last ten minutes while a refresh runs, else as the operator sets it.
void setCyclePeriod(HourView &view)
{
    ViewRun &run = view.run;
    ViewPeriodState &v = run.state().view;
    const QDateTime now = QDateTime::currentDateTime();
    if (!run.checks().range)
        v.PeriodStart = QDateTime(QDate(v.SelYear, v.SelMonth, v.SelDay), now.time());
    if (v.RefreshRunning) {
        v.PeriodStart = now.addSecs(-600);
        v.PeriodEnd = now;
    } else {
        run.dialogs().AskPeriodRange(v.PeriodStart, v.PeriodEnd);
    }
}

SqlFilter viewFilterOf(HourView &view)
{
    const ViewerState &state = view.run.state();
    const ViewPeriodState &v = state.view;
    const int key = state.pipe.CurPipeId;
    if (view.letter == 'k')
        return FilterPipeDateTime(key, v.PeriodStart, v.PeriodEnd);
    return FilterPipeDaysHours(key, v.PeriodStart.date(), v.PeriodEnd.date(), view.run.dayTimes());
}

const char *totalFormat(bool inM3)
{
    return inM3 ? "%8.1f" : "%8.3f";
}

QString workTotalText(const PipeContext &c, bool inM3, double total)
{
    const int digits = c.MeterDigitsText.toInt();
    return format::asprintf("%.*f", inM3 ? digits : digits + 3, total);
}

void putEnergy(const HourView &view, QStringList &cells, double energy)
{
    if (view.energyColumn > 0 && view.energyColumn <= cells.size())
        cells[view.energyColumn - 1] = format::asprintf("%8.3f", energy);
}

// The day's volumes: two empty cells, the working volume of a counter, the volume,
// then empty cells and the energy under its column.
void addDayTotalRow(HourView &view)
{
    ViewRun &run = view.run;
    const ViewerState &state = run.state();
    const ReportWorkState &reports = state.reports;
    const bool inM3 = state.settings.ShowInM3;
    QStringList cells = {QString(), QString()};
    if (!state.context.DpFlowmeter)
        cells << workTotalText(state.context, inM3, reports.ObjVolWorkTotal);
    cells << format::asprintf(totalFormat(inM3), reports.ObjVolTotal);
    cells << QStringList(22, QString());
    putEnergy(view, cells, reports.ObjEnergyTotal);
    run.addRow(run.texts().TxtTotal + run.texts().TxtForDay, cells);
}

void addPeriodTotalRow(HourView &view)
{
    ViewRun &run = view.run;
    const ViewerState &state = run.state();
    const ReportWorkState &reports = state.reports;
    const bool inM3 = state.settings.ShowInM3;
    const bool counter = !state.context.DpFlowmeter;
    QStringList cells = {QString(), QString()};
    if (counter)
        cells << workTotalText(state.context, inM3, reports.ReportVolWorkTotal);
    cells << format::asprintf(totalFormat(inM3), reports.ReportVolTotal) << QString();
    cells << QStringList(counter ? 3 : 2, QStringLiteral(" "));
    cells << QStringList(22, QString());
    putEnergy(view, cells, reports.ReportEnergyTotal);
    run.addRow(run.texts().TxtTotal + run.texts().TxtForMonth, cells);
}

void addGroupToPeriod(ReportWorkState &reports)
{
    reports.ReportVolTotal += reports.ObjVolTotal;
    reports.ReportVolWorkTotal += reports.ObjVolWorkTotal;
    reports.ReportEnergyTotal += reports.ObjEnergyTotal;
}

void addDayFooter(HourView &view)
{
    ViewRun &run = view.run;
    ReportWorkState &reports = run.state().reports;
    run.addSeparatorRow(view.separatorCells);
    if (!view.cosvariLayout) {
        addDayTotalRow(view);
        run.addSeparatorRow(view.separatorCells);
        addGroupToPeriod(reports);
        run.Summa(run.texts().TxtForDay + QStringLiteral("\t") +
                  format::asprintf(totalFormat(run.state().settings.ShowInM3), reports.ObjVolTotal));
    }
    ++view.groupCounter;
}

void dayRows(HourView &view, const HourRecords &records)
{
    view.groupCounter = 0;
    for (std::size_t index = 0; index < records.rows.size(); ++view.groupCounter)
        FormatHourInRow(view, records, index);
}

void monthRows(HourView &view, const HourRecords &records)
{
    ViewPeriodState &v = view.run.state().view;
    const bool clockChange = clockChangeDay(view.run.state());
    view.groupCounter = 0;
    std::size_t index = 0;
    QDateTime t = records.rows.front().Dat;
    while (index < records.rows.size()) {
        if (clockChange)
            dayBoundsFromDailyRecords(view, t.date(), t.date().addDays(1), false);
        const QDateTime dayEnd(t.date().addDays(1), v.DayEndTime);
        while (index < records.rows.size() && t < dayEnd) {
            FormatHourInRow(view, records, index);
            if (index < records.rows.size())
                t = records.rows[index].Dat;
        }
        // The last day's totals are those of the period's end.
        if (index >= records.rows.size())
            break;
        addDayFooter(view);
    }
}

void addFinalTotals(HourView &view)
{
    ViewRun &run = view.run;
    ViewerState &state = run.state();
    ReportWorkState &reports = state.reports;
    run.addSeparatorRow(view.separatorCells);
    addDayTotalRow(view);
    run.addSeparatorRow(view.separatorCells);
    addGroupToPeriod(reports);
    run.addSeparatorRow(view.separatorCells);
    ++view.groupCounter;
    if (!state.view.DayMode) {
        addPeriodTotalRow(view);
        ++view.groupCounter;
        run.addSeparatorRow(view.separatorCells);
    }
    run.Summa(state.context.DpFlowmeter
                  ? QString()
                  : workTotalText(state.context, state.settings.ShowInM3, reports.ReportVolWorkTotal));
}

} // namespace

QString hourTableOf(char letter)
{
    switch (letter) {
    case 'h':
        return QStringLiteral("hour1");
    case 'k':
        return QStringLiteral("cykl");
    default:
        return QStringLiteral("rour");
    }
}

std::optional<SqlFilter> selectedPipeRows(const HourView &view, const QString &table, const SqlFilter &byKey)
{
    const ViewerState &state = view.run.state();
    return PipeRowsFilter(view.run.varpel(), table, {state.pipe.CurPipeId, state.context.IpServ}, byKey);
}

void HourIn(HourView &view)
{
    ViewRun &run = view.run;
    ViewerState &state = run.state();
    ViewPeriodState &v = state.view;
    run.result().Label1 = run.pipeTitle(v.HourKindWord);
    view.separatorCells = int(run.result().columns.size()) - (state.settings.AvVmOption ? 3 : 1);
    reset(state);
    const QDateTime periodStart = v.PeriodStart;
    if (clockChangeDay(state))
        dayBoundsFromDailyRecords(view, v.PeriodStart.date(), v.PeriodEnd.date(), true);
    readDailyRecords(view);
    v.PeriodStart = periodStart;
    if (view.letter == 'k')
        setCyclePeriod(view);
    const SqlFilter viewFilter = viewFilterOf(view);
    const QString table = hourTableOf(view.letter);
    if (!run.varpel().exists(table))
        return;
    const std::optional<SqlFilter> filter = selectedPipeRows(view, table, viewFilter);
    if (!filter)
        return;
    tables::Query rows = run.search(table, *filter, Fallback::Remembered, SearchOrder::ByDat);
    const HourRecords records = readRecords(view, rows);
    if (records.rows.empty())
        return;
    if (records.olderLayout && state.settings.AvVmOption) {
        view.alarms = readMarks(view, QStringLiteral("avar"), viewFilter, "T_Avar");
        view.interventions = readMarks(view, QStringLiteral("vmesh"), viewFilter, nullptr);
    }
    if (view.letter != 'k')
        readDailyAlarmSums(view, viewFilter);
    if (v.DayMode)
        dayRows(view, records);
    else
        monthRows(view, records);
    if (view.letter != 'k' && !view.cosvariLayout)
        addFinalTotals(view);
    state.reports.ObjVolTotal = state.reports.ObjVolWorkTotal = state.reports.ObjEnergyTotal = 0;
    state.periodSums.HourRowsFound = true;
}

} // namespace qm::viewer
