// One row of the hourly, operative and cycle views: the list row under the
// columns of the pipe's layout, its Sgraf record, the group totals and the marks
// of the alarms and interventions of its interval.
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/core/formatting.h"
#include "viewer/views/hourrun.h"

#include <utility>

namespace qm::viewer {

namespace {

struct Shown {
    double value;
    QString text;
};

// A volume in m3 in the unit shown: m3 with one decimal, or thousands with four.
Shown shownVolume(double cubicMetres, bool inM3)
{
    if (inM3)
        return {cubicMetres, format::asprintf("%8.1f", cubicMetres)};
    const double thousands = cubicMetres * 0.001;
    return {thousands, format::asprintf("%8.4f", thousands)};
}

QString fixed(double value, int decimals)
{
    return format::asprintf("%.*f", decimals, value);
}

QString hhmm(const QDateTime &moment)
{
    return FormatHourMinuteColons(moment.time());
}

// The counter's working volume as the read value gives it.
Shown shownWork(const PipeContext &c, bool inM3, double work)
{
    const int digits = c.MeterDigitsText.toInt();
    if (inM3)
        return {work, fixed(work, digits)};
    const double value = cubicMetreFirmware(c) ? work * 0.001 : work / c.MeterReadingDivisor;
    return {value, fixed(value, digits + 3)};
}

double graphWork(const PipeContext &c, bool inM3, double work)
{
    if (cubicMetreFirmware(c))
        return inM3 ? work : work * 0.001;
    return inM3 ? work * 1000 / c.MeterReadingDivisor : work / c.MeterReadingDivisor;
}

bool densityShown(const PipeContext &c)
{
    return c.DensityInputPresent || (onBoard26(c) && c.Cmd8b96Bit2) || (c.CalorificForms && !onBoard26(c));
}

// What the pipe's layout shows of one record, or of the averages of an hour.
struct RowValues {
    double cubicMetres = 0;
    double Davl = 0, Temp = 0, Perep = 0, Plotn = 0;
    const HourRecord *last = nullptr; // flags, heating value and energy
};

// The walk of the marks: the first mark in [from, to] that `counts` marks the row and
// is used up; marks before `from` are passed, the walk stops at the first later one.
template <typename Counts>
bool marked(HourMarks &marks, const QDateTime &from, const QDateTime &to, Counts counts)
{
    while (marks.next < marks.marks.size()) {
        const HourMark &mark = marks.marks[marks.next];
        if (mark.Dat > to)
            return false;
        ++marks.next;
        if (mark.Dat >= from && counts(mark))
            return true;
    }
    return false;
}

// Code 149 is a notice of the device, no alarm.
constexpr int kNoticeCode = 149;

void addMarks(HourView &view, const HourRecords &records, const HourRecord &last, const QDateTime &from,
              QStringList &cells, GraphRow &graph)
{
    const LangTexts &t = view.run.texts();
    if (!records.olderLayout) {
        cells << last.Av << last.Vm;
        graph.Av = last.Av;
        graph.Vm = last.Vm;
        return;
    }
    const QDateTime to = last.DatEnd.isValid() ? last.DatEnd : last.Dat;
    const bool alarm = marked(view.alarms, from, to, [](const HourMark &m) { return m.code != kNoticeCode; });
    cells << (alarm ? t.TxtAlarmMark : QStringLiteral(" "));
    if (alarm)
        graph.Av = t.TxtAlarmMark;
    if (marked(view.interventions, from, to, [](const HourMark &) { return true; })) {
        cells << t.TxtIntervMark;
        graph.Vm = t.TxtIntervMark;
    }
}

void addGraphRow(HourView &view, const HourRecords &records, GraphRow graph, const HourRecord &last)
{
    const PipeContext &c = view.run.state().context;
    graph.Pd = last.PD;
    graph.Pt = last.PT;
    graph.Pp = last.PP;
    graph.Pl = c.CalorificForms ? QStringLiteral(" ") : last.PL;
    graph.more.reserve(3);
    if (records.hasTeplo) {
        graph.more.emplace_back(QStringLiteral("Teplo"), last.Teplo);
        graph.more.emplace_back(QStringLiteral("Energy"), last.Energy);
    }
    graph.more.emplace_back(QStringLiteral("Stroka"), QString::number(view.groupCounter));
    view.run.addGraphRow(graph);
}

// Pressure, temperature and density of the layouts without a mass input.
void addStateCells(const PipeContext &c, const RowValues &values, QStringList &cells)
{
    const HourRecord &last = *values.last;
    cells << format::followedBy(format::asprintf("%8.3f", values.Davl), last.PD);
    cells << format::followedBy(format::asprintf(c.DensityInputPresent ? "%7.2f" : "%7.3f", values.Temp), last.PT);
    if (densityShown(c))
        cells << format::followedBy(format::asprintf("%8.4f", values.Plotn),
                                    c.CalorificForms || onBoard26(c) ? QStringLiteral(" ") : last.PL);
}

void addHeatCells(HourView &view, const HourRecord &last, QStringList &cells)
{
    const PipeContext &c = view.run.state().context;
    if (onBoard26(c) && c.Cmd8b96Bit3)
        cells << format::asprintf("%8.3f", last.Teplo);
    if (onBoard26(c) && c.Cmd8b96Bit1) {
        cells << format::asprintf("%8.3f", last.Energy);
        view.run.state().reports.ObjEnergyTotal += last.Energy;
    }
}

// The quantity columns of the record's layout; the volume goes into the group total.
void addQuantityCells(HourView &view, const RowValues &values, bool averaged, QStringList &cells, GraphRow &graph)
{
    ViewerState &state = view.run.state();
    const PipeContext &c = state.context;
    const bool inM3 = state.settings.ShowInM3;
    const HourRecord &last = *values.last;
    const Shown volume = shownVolume(values.cubicMetres, inM3);
    state.reports.ObjVolTotal += volume.value;
    graph.Rasx = volume.value;
    graph.Davl = values.Davl;
    graph.Temp = values.Temp;
    graph.Perep = values.Perep;
    graph.Plotn = values.Plotn;
    if (c.DensityInput >= 3) {
        cells << volume.text;
        cells << format::followedBy(
            inM3 ? format::asprintf(averaged ? "%.1f" : "%8.1f", values.Perep)
                 : format::asprintf(averaged ? "%.4f" : "%8.4f", values.Perep / c.MeterReadingDivisor),
            last.PP);
        if (c.DensityInput == 4)
            cells << format::followedBy(format::asprintf("%7.2f", values.Temp), last.PT)
                  << format::followedBy(format::asprintf("%7.4f", values.Plotn), last.PL);
        return;
    }
    if (c.DpFlowmeter) {
        cells << volume.text;
        cells << format::followedBy(
            format::asprintf("%8.1f", averaged ? values.Perep : values.Perep / c.MeterReadingDivisor), last.PP);
    } else {
        const Shown work = averaged ? Shown{0, fixed(inM3 ? values.Perep : values.Perep / c.MeterReadingDivisor,
                                                     c.MeterDigitsText.toInt() + (inM3 ? 0 : 3))}
                                    : shownWork(c, inM3, values.Perep);
        cells << format::followedBy(work.text, last.PP) << volume.text;
        if (!averaged && !c.DensityInputPresent)
            state.reports.ObjVolWorkTotal += work.value;
        graph.Perep = averaged ? (inM3 ? values.Perep / c.MeterReadingDivisor : values.Perep)
                               : graphWork(c, inM3, values.Perep);
    }
    addStateCells(c, values, cells);
}

// The working volume of every record where the density is measured, in the unit
// shown.
void addWorkOfRecord(ViewerState &state, const HourRecord &r)
{
    const PipeContext &c = state.context;
    state.reports.ObjVolWorkTotal += state.settings.ShowInM3 ? r.Perep : r.Perep / c.MeterReadingDivisor;
}

// The interval an older record's marks fall into starts at its whole hour for the
// hourly kind, else at its minute. The newer layout's record holds its own marks.
QDateTime markStart(const HourView &view, const HourRecords &records, const HourRecord &r)
{
    if (!records.olderLayout)
        return {};
    const QTime time = r.Dat.time();
    return QDateTime(r.Dat.date(), QTime(time.hour(), view.letter == 'r' ? 0 : time.minute()));
}

void recordRow(HourView &view, const HourRecords &records, const HourRecord &r)
{
    ViewerState &state = view.run.state();
    const PipeContext &c = state.context;
    const QDateTime end = hourRecordEnd(view, r);
    QStringList cells;
    cells.reserve(view.run.result().columns.size());
    QString caption;
    if (c.DensityInputPresent) {
        caption = DayMonthText(r.Dat.date());
        cells << HourMinuteText(r.Dat.time()) << HourMinuteText(end.time());
        addWorkOfRecord(state, r);
    } else {
        caption = format::shortDateText(r.Dat.date());
        cells << hhmm(r.Dat) << hhmm(end);
    }
    GraphRow graph{.Dat = r.Dat, .DatE = end};
    const RowValues values{r.Rasx * r.cubicMetresPerStored, r.Davl, r.Temp, r.Perep, r.Plotn, &r};
    addQuantityCells(view, values, false, cells, graph);
    addHeatCells(view, r, cells);
    addMarks(view, records, r, markStart(view, records, r), cells, graph);
    view.run.addRow(caption, std::move(cells));
    addGraphRow(view, records, std::move(graph), r);
}

// The operative records of one hour as one row: their volume summed, the other
// values averaged, the flags, heating value and energy of the last of them.
void summedRow(HourView &view, const HourRecords &records, std::size_t &index)
{
    ViewerState &state = view.run.state();
    const PipeContext &c = state.context;
    const HourRecord &first = records.rows[index];
    // The hour the first record starts and ends in.
    const QDate day = first.Dat.date();
    const int hour = first.DatEnd.time().hour();
    RowValues values;
    int count = 0;
    for (; index < records.rows.size(); ++index) {
        const HourRecord &r = records.rows[index];
        if (r.Dat.date() != day || r.Dat.time().hour() != hour)
            break;
        values.cubicMetres += r.Rasx * r.cubicMetresPerStored;
        values.Davl += r.Davl;
        values.Temp += r.Temp;
        values.Perep += r.Perep;
        values.Plotn += r.Plotn;
        values.last = &r;
        addWorkOfRecord(state, r);
        ++count;
    }
    values.Davl /= count;
    values.Temp /= count;
    values.Perep /= count;
    values.Plotn /= count;
    const HourRecord &last = *values.last;
    QStringList cells{hhmm(first.Dat), hhmm(last.DatEnd)};
    const QString caption =
        c.DensityInputPresent ? DayMonthText(first.Dat.date()) : format::shortDateText(first.Dat.date());
    GraphRow graph{.Dat = first.Dat, .DatE = last.DatEnd};
    addQuantityCells(view, values, true, cells, graph);
    addHeatCells(view, last, cells);
    addMarks(view, records, last, first.Dat, cells, graph);
    view.run.addRow(caption, std::move(cells));
    addGraphRow(view, records, std::move(graph), last);
}

// The Cosvari layout with the operator's own columns.
void cosvariRow(HourView &view, const HourRecords &records, const HourRecord &r)
{
    ViewerState &state = view.run.state();
    const PipeContext &c = state.context;
    QStringList cells{hhmm(r.Dat), hhmm(r.DatEnd)};
    GraphRow graph{.Dat = r.Dat, .DatE = hourRecordEnd(view, r), .Davl = r.Davl, .Temp = r.Temp, .Perep = r.Perep,
                   .Plotn = r.Plotn};
    const Shown volume = shownVolume(r.Rasx * r.cubicMetresPerStored, state.settings.ShowInM3);
    graph.Rasx = volume.value;
    if (view.volumeCaptionSet) {
        cells << volume.text;
        state.reports.ObjVolTotal += volume.value;
    }
    cells << format::followedBy(format::asprintf("%8.1f", r.Perep / c.MeterReadingDivisor), r.PP);
    cells << format::followedBy(format::asprintf("%8.3f", r.Davl), r.PD);
    cells << format::followedBy(format::asprintf("%7.3f", r.Temp), r.PT);
    if (c.DensityInputPresent || c.CalorificForms)
        cells << format::followedBy(format::asprintf("%8.4f", r.Plotn), c.CalorificForms ? QStringLiteral(" ") : r.PL);
    addMarks(view, records, r, markStart(view, records, r), cells, graph);
    view.run.addRow(format::shortDateText(r.Dat.date()), std::move(cells));
    addGraphRow(view, records, std::move(graph), r);
}

} // namespace

QDateTime hourRecordEnd(const HourView &view, const HourRecord &r)
{
    const int version = view.run.state().context.DataVersion;
    if (view.letter == 'h' || (view.letter == 'r' && version < 45))
        return r.DatEnd;
    return r.Dat.addSecs(3600);
}

void FormatHourInRow(HourView &view, const HourRecords &records, std::size_t &index)
{
    const HourRecord &r = records.rows[index];
    if (view.cosvariLayout) {
        cosvariRow(view, records, r);
        ++index;
    } else if (view.sumMode && view.letter == 'h' && r.Dat.time().hour() == r.DatEnd.time().hour()) {
        summedRow(view, records, index);
    } else {
        recordRow(view, records, r);
        ++index;
    }
}

} // namespace qm::viewer
