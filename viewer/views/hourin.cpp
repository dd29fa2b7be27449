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

// What of its gas day the rows of a day group from `first` up to `last` leave
// uncovered, kept for the report under the group's number. Cycles are read for the
// stretch the operator asks for, not by whole days: none lack anything.
std::vector<TimeSpan> dayGroupHoles(HourView &view, const HourRecords &records, std::size_t first, std::size_t last,
                                    const TimeSpan &day)
{
    if (view.letter == 'k')
        return {};
    std::vector<TimeSpan> covered;
    covered.reserve(last - first);
    for (std::size_t index = first; index < last; ++index)
        covered.push_back({records.rows[index].Dat, hourRecordEnd(view, records.rows[index])});
    std::vector<TimeSpan> holes = uncoveredSpans(day, covered, lastWholeHour(view.run.now()));
    keepDayGroupGaps(view, holes);
    return holes;
}

void addDayFooter(HourView &view, const std::vector<TimeSpan> &holes)
{
    ViewRun &run = view.run;
    ReportWorkState &reports = run.state().reports;
    run.addSeparatorRow(view.separatorCells);
    if (!view.cosvariLayout) {
        addDayTotalRow(view);
        addGapRows(run, holeCells(holes));
        run.addSeparatorRow(view.separatorCells);
        addGroupToPeriod(reports);
        run.Summa(run.texts().TxtForDay + QStringLiteral("\t") +
                  format::asprintf(totalFormat(run.state().settings.ShowInM3), reports.ObjVolTotal));
    }
    ++view.groupCounter;
}

// The rows of the selected gas day, each its own group; what of the day they leave
// uncovered.
std::vector<TimeSpan> dayRows(HourView &view, const HourRecords &records)
{
    const ViewPeriodState &v = view.run.state().view;
    view.groupCounter = 0;
    for (std::size_t index = 0; index < records.rows.size(); ++view.groupCounter)
        FormatHourInRow(view, records, index);
    const TimeSpan day = gasDaySpan(QDate(v.SelYear, v.SelMonth, v.SelDay), v.DayStartTime, v.DayEndTime);
    std::vector<TimeSpan> covered;
    for (const HourRecord &r : records.rows)
        covered.push_back({r.Dat, hourRecordEnd(view, r)});
    return uncoveredSpans(day, covered, lastWholeHour(view.run.now()));
}

// The rows by gas day, each day closed by its footer but the last, whose totals are
// those of the period's end; what of the last day they leave uncovered.
std::vector<TimeSpan> monthRows(HourView &view, const HourRecords &records)
{
    ViewPeriodState &v = view.run.state().view;
    const bool clockChange = clockChangeDay(view.run.state());
    view.groupCounter = 0;
    std::size_t index = 0;
    for (;;) {
        const QDate day = gasDayOf(records.rows[index].Dat, v.DayStartTime);
        if (clockChange)
            dayBoundsFromDailyRecords(view, day, day.addDays(1), false);
        const TimeSpan bounds = gasDaySpan(day, v.DayStartTime, v.DayEndTime);
        const std::size_t first = index;
        while (index < records.rows.size() && records.rows[index].Dat < bounds.to)
            FormatHourInRow(view, records, index);
        view.daysWithRows.push_back(day);
        const std::vector<TimeSpan> holes = dayGroupHoles(view, records, first, index, bounds);
        if (index >= records.rows.size())
            return holes;
        addDayFooter(view, holes);
    }
}

void addFinalTotals(HourView &view, const std::vector<TimeSpan> &lastDayHoles)
{
    ViewRun &run = view.run;
    ViewerState &state = run.state();
    ReportWorkState &reports = state.reports;
    run.addSeparatorRow(view.separatorCells);
    addDayTotalRow(view);
    addGapRows(run, holeCells(lastDayHoles));
    run.addSeparatorRow(view.separatorCells);
    addGroupToPeriod(reports);
    run.addSeparatorRow(view.separatorCells);
    ++view.groupCounter;
    if (state.view.DayMode) {
        reports.PeriodGaps = holesText(lastDayHoles);
    } else {
        addPeriodTotalRow(view);
        const std::vector<DayRun> missing = daysWithoutRows(view, state.view.DayStartTime);
        addGapRows(run, dayRunCells(missing));
        reports.PeriodGaps = dayRunsText(missing);
        ++view.groupCounter;
        run.addSeparatorRow(view.separatorCells);
    }
    run.Summa(state.context.DpFlowmeter
                  ? QString()
                  : workTotalText(state.context, state.settings.ShowInM3, reports.ReportVolWorkTotal));
}

} // namespace

void addGapRows(ViewRun &run, const std::vector<QStringList> &startsAndEnds)
{
    for (const QStringList &startAndEnd : startsAndEnds)
        run.addRow(run.texts().TxtNoDataLower, startAndEnd);
}

void keepDayGroupGaps(HourView &view, const std::vector<TimeSpan> &holes)
{
    std::vector<QString> &gaps = view.run.state().reports.DayGroupGaps;
    gaps.resize(std::size_t(view.groupCounter) + 1);
    gaps[std::size_t(view.groupCounter)] = holesText(holes);
}

std::vector<DayRun> daysWithoutRows(HourView &view, QTime dayStart)
{
    const ViewPeriodState &v = view.run.state().view;
    return missingDays(v.PeriodStart.date(), v.PeriodEnd.addSecs(-1).date(), view.daysWithRows, dayStart,
                       lastWholeHour(view.run.now()));
}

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
    const std::vector<TimeSpan> lastDayHoles = v.DayMode ? dayRows(view, records) : monthRows(view, records);
    if (view.letter != 'k' && !view.cosvariLayout)
        addFinalTotals(view, lastDayHoles);
    state.reports.ObjVolTotal = state.reports.ObjVolWorkTotal = state.reports.ObjEnergyTotal = 0;
    state.periodSums.HourRowsFound = true;
}

} // namespace qm::viewer
