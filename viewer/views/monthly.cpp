/*
 * Lists the monthly records of the selected pipe over twelve months, with a total under them; for
 * a selected object the work goes to objectDays. For a pipe the columns are set first, the object
 * totals are zeroed, the period is chosen, and then each record becomes a list row and a graph row
 * while adding to those totals. The totals live in the shared report state, so the order of these
 * steps matters. Columns and row cells are built separately from the same pipe settings, and a
 * change to one needs the matching change in the other.
 */
#include "viewer/views/monthly.h"

#include "platform/format/printf.h"
#include "viewer/core/formatting.h"

namespace qm::viewer {

namespace {

const QString kMonthTable = QStringLiteral("Month");

bool isMeterRun(const PipeContext &context)
{
    return context.MeterKind == 1;
}

// Asked both for the column captions and for the row cells, so that the optional column appears in
// both or in neither.
bool hasDensityColumn(const PipeContext &context)
{
    return context.DensityInputPresent || context.CalorificForms;
}

// The factor from the stored monthly volume to the shown one.
double shownPerStored(const ViewerState &state)
{
    // Condensate volumes are shown as stored, whatever ShowInM3 says. For other pipes a stored
    // 12.345 becomes 12345 with the switch on and stays 12.345 with it off.
    if (state.context.Condensate)
        return 1.0;
    return state.settings.ShowInM3 ? 1000.0 : 1.0;
}

const char *totalFormat(const ViewerState &state)
{
    return state.settings.ShowInM3 ? "%8.1f" : "%8.3f";
}

void addColumns(ViewRun &run)
{
    const LangTexts &t = run.texts();
    const PipeContext &c = run.state().context;
    const QString &unit = c.VolumeUnitText;
    run.addColumn(t.TxtDate, 60);
    run.addColumn(t.TxtBeginAbbr, 65);
    run.addColumn(t.TxtEndAbbr, 50);
    // Shared by the meter run and by the pipes with DensityInput below 3, which differ only in the
    // temperature caption. The optional last column is headed as density when a density input is
    // present, otherwise as heat of combustion.
    const auto pressureAndTemperature = [&](const QString &temperature) {
        run.addColumn(t.TxtAvgAbbr + t.TxtPressAbbr, 65);
        run.addColumn(t.TxtAvgAbbr + temperature, 65);
        if (hasDensityColumn(c))
            run.addColumn(t.TxtAvgAbbr + (c.DensityInputPresent ? t.TxtDensAbbr : t.TxtHeatComb), 100);
    };
    if (isMeterRun(c)) {
        if (c.DensityInput == 2 || c.Condensate) {
            run.addColumn(t.TxtMass + QStringLiteral(",t"), 85);
            run.addColumn(t.TxtVolume + QStringLiteral(",m3"), 85);
        } else {
            run.addColumn(QStringLiteral("Q, ") + t.TxtWorkCond + QStringLiteral(",") + unit, 85);
            run.addColumn(QStringLiteral("Q, ") + t.TxtStdCond + QStringLiteral(",") + unit, 85);
        }
        pressureAndTemperature(t.TxtTempAbbr);
    } else if (c.DensityInput < 3) {
        run.addColumn(QStringLiteral("Q,") + unit, 85);
        run.addColumn(t.TxtAvgAbbr + t.TxtDpAbbr, 85);
        pressureAndTemperature(t.TxtTemperature);
    } else {
        run.addColumn(t.TxtMass + QStringLiteral(",") + unit, 85);
        run.addColumn(t.TxtAvgAbbr + t.TxtFlowRate + QStringLiteral(",") + c.DpUnitText, 85);
        // DensityInput 3 ends after mass and flow rate; 4 adds temperature and density, in the
        // order FormatMonthRow writes them.
        if (c.DensityInput == 4) {
            run.addColumn(t.TxtAvgAbbr + t.TxtTempAbbr, 65);
            run.addColumn(t.TxtAvgAbbr + t.TxtDensAbbr, 65);
        }
    }
}

void setPeriod(ViewRun &run)
{
    const ViewPeriodState &view = run.state().view;
    // Twelve months counted from the selected one: October 2023 gives 1 October 2023 up to 1
    // October 2024, while the caption passed along names just the starting year.
    const QDateTime first(QDate(view.SelYear, view.SelMonth, 1), QTime(0, 0));
    run.setCalendarOrRange(first, first.addMonths(12),
                           run.texts().TxtFor + QString::number(view.SelYear) + QStringLiteral(" ") +
                               run.texts().TxtYear);
}

SqlFilter pipeFilter(ViewRun &run)
{
    const ViewerState &state = run.state();
    const PipeContext &c = state.context;
    const int key = c.CurPipeIdText.toInt();
    // The bounds are read back from the view state, which is why pipeMode calls setPeriod before
    // it asks for this filter.
    const QDate from = state.view.PeriodStart.date();
    const QDate to = state.view.PeriodEnd.date();
    // These firmware versions are filtered by plain dates; for the others the pipe's day times go
    // into the filter as well.
    if (c.DataVersion > 44 || (c.DataVersion == 37 && c.BoardModel == 21))
        return FilterPipeDates(key, from, to);
    return FilterPipeDays(key, from, to, run.dayTimes());
}

void addTotals(ViewRun &run)
{
    ViewerState &state = run.state();
    ReportWorkState &reports = state.reports;
    const LangTexts &t = run.texts();
    const QString unit = QStringLiteral(" (") + state.context.VolumeUnitText + QStringLiteral(")");
    const QString volume = format::asprintf(totalFormat(state), reports.ObjVolTotal);
    // The first column is left out because addRow takes its text apart from the other cells.
    const int valueColumns = int(run.result().columns.size()) - 1;
    run.addSeparatorRow(valueColumns);
    // Two blanks stand under the begin and end columns, so that the sums fall under the volumes. A
    // meter run has its working volume ahead of the standard one and gets one more cell.
    QStringList cells = {QStringLiteral(" "), QStringLiteral(" ")};
    if (isMeterRun(state.context))
        cells.append(format::asprintf(totalFormat(state), reports.ObjVolWorkTotal));
    cells << volume << unit;
    run.addRow(t.TxtTotal, cells);
    run.addSeparatorRow(valueColumns);
    // The object totals restart with each pipe, while the report totals go on growing from one
    // pipe to the next. Calling this twice for the same pipe would count its volume twice in the
    // report.
    reports.ReportVolTotal += reports.ObjVolTotal;
    reports.ReportVolWorkTotal += reports.ObjVolWorkTotal;
    run.Summa(QStringLiteral("\t\t\t") + t.TxtTotal + QStringLiteral("\t") + volume + unit);
}

void pipeMode(ViewRun &run)
{
    ViewerState &state = run.state();
    addColumns(run);
    // Must be zeroed before the first record, since FormatMonthRow adds to whatever is there.
    state.reports.ObjVolTotal = 0;
    state.reports.ObjVolWorkTotal = 0;
    setPeriod(run);
    run.result().Label1 = run.pipeTitle(run.texts().TxtMonthly);
    // The network path stores no monthly records: month has no run column for a
    // computer that calls in.
    bool found = false;
    if (!state.context.IpServ) {
        tables::Query rows = run.search(kMonthTable, pipeFilter(run));
        for (bool more = rows.first(); more; more = rows.next()) {
            FormatMonthRow(run, rows);
            found = true;
        }
    }
    addTotals(run);
    // The total of zeros stands as ever; the operator still reads that nothing is stored.
    if (!found)
        run.result().Label2 = QLatin1Char(' ') + run.texts().TxtNoData;
}

} // namespace

ViewSpec MonthlySpec(const ViewerState &)
{
    return {'p', QStringLiteral("month"), false};
}

void Mesjac(ViewRun &run)
{
    if (run.state().pipe.ObjectSelected)
        run.objectDays(run.texts().TxtMonthly, {kMonthTable}, QStringLiteral("\t\t"));
    else
        pipeMode(run);
}

// Needs the query placed on a record and leaves moving it to the caller. Besides writing the row
// it adds to the object totals, so each record may be passed once only.
void FormatMonthRow(ViewRun &run, const tables::Query &rows)
{
    ViewerState &state = run.state();
    const PipeContext &c = state.context;
    const bool inM3 = state.settings.ShowInM3;
    const double scale = shownPerStored(state);
    const QDateTime date = rows.field("Dat").asDateTime();
    const QDateTime dateEnd = rows.field("Dat_End").asDateTime();
    const double volume = rows.field("Rasx").asDouble() * scale;
    // Perep has two meanings: on a meter run it is the counter reading from which the working
    // volume is worked out, on other pipes the differential pressure or flow rate printed as it
    // is.
    const double dp = rows.field("Perep").asDouble();
    const double pressure = rows.field("Davl").asDouble();
    const double temperature = rows.field("Temp").asDouble();
    const double density = rows.field("Plotn").asDouble();
    const QString pp = rows.field("PP").asString();
    const QString pd = rows.field("PD").asString();
    const QString pt = rows.field("PT").asString();
    const QString pl = rows.field("PL").asString();
    // The working volume of a meter run, in the unit of the volume.
    const double work = dp / c.MeterReadingDivisor * (isMeterRun(c) ? scale : 1.0);

    QStringList cells;
    // Every family has the begin and end columns; only family 2 has times for them.
    if (c.DeviceFamily == FamilyCode::MireldaProtocol)
        cells << HourMinuteText(date.time()) << HourMinuteText(dateEnd.time());
    else
        cells << QString() << QString();
    // Sums the full values, not the printed ones, so the total can differ from the visible rows in
    // its last digit: two months of 1.2344 print as 1.234 each, and their total as 2.469.
    state.reports.ObjVolTotal += volume;
    state.reports.ObjVolWorkTotal += work;
    // With a reading of 2500, a divisor of 1000 and ShowInM3 on, the working volume is 2500 / 1000
    // * 1000, printed as 2500.0; with the switch off it is 2.500. The flag PP follows the working
    // volume, because both come from the same reading.
    if (isMeterRun(c)) {
        const char *valueFormat = inM3 ? "%8.1f" : "%8.3f";
        cells << format::followedBy(format::asprintf(valueFormat, work), pp) << format::asprintf(valueFormat, volume);
    } else {
        cells << format::asprintf("%8.1f", volume) << format::followedBy(format::asprintf("%6.1f", dp), pp);
    }
    // The same thresholds as in addColumns; a DensityInput of 3 adds no cells here.
    if (c.DensityInput < 3) {
        cells << format::followedBy(format::asprintf("%6.2f", pressure), pd)
              << format::followedBy(format::asprintf("%6.2f", temperature), pt);
        // With CalorificForms a blank takes the place of the PL flag, which keeps the cell's width
        // without showing the flag.
        if (hasDensityColumn(c))
            cells << format::followedBy(format::asprintf("%8.4f", density),
                                        c.CalorificForms ? QStringLiteral(" ") : pl);
    } else if (c.DensityInput == 4) {
        cells << format::followedBy(format::asprintf("%7.2f", temperature), pt)
              << format::followedBy(format::asprintf("%7.4f", density), pl);
    }
    cells << rows.field("Av").asString() << rows.field("Vm").asString();
    run.addRow(DayMonthText(date.date()), cells);
    // The graph gets unrounded numbers, with the volume already in the shown unit. Its Perep field
    // carries the working volume and not the raw reading, and the flags travel in fields of their
    // own instead of being joined to the values.
    run.addGraphRow({.Dat = date,
                     .DatE = dateEnd,
                     .Rasx = volume,
                     .Davl = pressure,
                     .Temp = temperature,
                     .Perep = work,
                     .Plotn = density,
                     .Pd = pd,
                     .Pt = pt,
                     .Pp = pp,
                     .Pl = pl});
}

void registerMonthlyView(ViewRoutines &routines, ViewServices &services)
{
    registerView(routines, services, QString::fromLatin1(routine::Mesjac), MonthlySpec, Mesjac);
}

} // namespace qm::viewer
