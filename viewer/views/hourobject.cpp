// The hourly and operative volumes of an object: its members' records summed per
// hour into SObj, listed by gas day with day totals and the period total.
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/core/formatting.h"
#include "viewer/views/hourrun.h"

#include <map>

namespace qm::viewer {

namespace {

const QString kOperativeTable = QStringLiteral("hour1");
const QString kHourlyTable = QStringLiteral("rour");

// DatE stays invalid until a record supplies the hour's end. Rasx is already in the unit shown,
// not in the unit stored, so members with different storage units can be added together.
struct ObjectHour {
    QDateTime DatE;
    double Rasx = 0;
};

// SObj: the hours by their start, in date order.
using ObjectHours = std::map<QDateTime, ObjectHour>;

double shownPerCubicMetre(const ViewerState &state)
{
    return state.settings.ShowInM3 ? 1.0 : 0.001;
}

// The factor of a member's stored volume of `letter` at `rowDate` into the unit shown.
double memberScale(const PipeStorage &member, char letter, const QDateTime &rowDate, double perCubicMetre)
{
    // The factor is looked up for the row's own date, so it may differ within one period. Where
    // the member has none, the volume counts as zero, yet the hour is still listed and counts as
    // covered.
    return member.cubicMetresPerStored(letter, rowDate.date()).value_or(0.0) * perCubicMetre;
}

// The reference points into state.pipe.nodes, so that list must not change while the result is in
// use, and CurNodeIndex must be a valid index.
const TNodeRec &selectedNode(const ViewerState &state)
{
    return state.pipe.nodes.at(state.pipe.CurNodeIndex).record;
}

// The members' operative records, one query for all of them: each record's volume
// is added to the hour of its own start and end.
void sumOperativeRecords(HourView &view, ObjectHours &hours)
{
    ViewRun &run = view.run;
    const ViewerState &state = run.state();
    if (!run.varpel().exists(kOperativeTable))
        return;
    // Only members kept by their own key are in hour1: it has no run column for the
    // pipes of computers that call in.
    std::map<int, const PipeStorage *> members;
    QVariantList keys;
    for (const NodeMember &member : selectedNode(state).members) {
        const PipeStorage *storage = run.storageOf(member.key);
        // A key listed twice is taken once, so that the map and the key list of the query stay in
        // step.
        if (!storage || storage->ipServed() || members.count(member.key))
            continue;
        members.emplace(member.key, storage);
        keys.append(member.key);
    }
    // With no member left there is nothing to ask for; the hours stay empty and the list shows a
    // zero total.
    if (keys.isEmpty())
        return;
    // PollPeriod is counted in minutes here. With a period of 60 and an end at 00:00, lastHour is
    // 23:00 and the filter's upper bound 23:00:01.
    const QDateTime lastHour = state.view.PeriodEnd.addSecs(-state.context.PollPeriod.count() * 60);
    SqlFilter filter = FilterDateTime(state.view.PeriodStart, lastHour.addSecs(1));
    filter.where(QStringLiteral("N_QorNit"), Comparison::In, keys);
    tables::Query rows = run.search(kOperativeTable, filter, Fallback::Remembered, SearchOrder::ByDat);
    const double perCubicMetre = shownPerCubicMetre(state);
    for (bool more = rows.first(); more; more = rows.next()) {
        const QDateTime start = rows.field("Dat").asDateTime();
        // The lookup cannot miss, because the filter admits only keys that were put into the map
        // together with their storage.
        const PipeStorage &member = *members.at(rows.field("N_QorNit").asInt());
        // The key is the exact start, not cut to the hour: records of two members starting at
        // 10:00 and 10:05 give two rows. The first valid Dat_End becomes the end of the row, and
        // later records only add volume.
        ObjectHour &hour = hours[start];
        if (!hour.DatE.isValid())
            hour.DatE = rows.field("Dat_End").asDateTime();
        hour.Rasx += rows.field("Rasx").asDouble() * memberScale(member, 'h', start, perCubicMetre);
    }
}

// Each member's hourly records, read one member after another, each member's from
// the month copy only when its live rows are gone; grouped by date and hour.
void sumHourlyRecords(HourView &view, ObjectHours &hours)
{
    ViewRun &run = view.run;
    const ViewerState &state = run.state();
    if (!run.varpel().exists(kHourlyTable))
        return;
    const SqlFilter period = FilterDateTime(state.view.PeriodStart, state.view.PeriodEnd);
    const double perCubicMetre = shownPerCubicMetre(state);
    for (const NodeMember &member : selectedNode(state).members) {
        const PipeStorage *storage = run.storageOf(member.key);
        if (!storage)
            continue;
        const std::optional<PipeRows> rowsOfMember = storage->rowsIn(run.varpel(), kHourlyTable);
        // A member without rows to read is passed over; the others still make up the sum.
        if (!rowsOfMember)
            continue;
        tables::Query rows =
            run.search(kHourlyTable, rowsOfMember->within(period), Fallback::PerQuery, SearchOrder::ByDat);
        for (bool more = rows.first(); more; more = rows.next()) {
            const QDateTime start = rows.field("Dat").asDateTime();
            // Here the start is cut to its whole hour, so a record of 10:05 is added to the hour
            // from 10:00 to 11:00. The end is derived from that start and not read from the
            // record.
            const QDateTime hourStart(start.date(), QTime(start.time().hour(), 0));
            ObjectHour &hour = hours[hourStart];
            hour.DatE = hourStart.addSecs(3600);
            hour.Rasx += rows.field("Rasx").asDouble() * memberScale(*storage, 'r', start, perCubicMetre);
        }
    }
}

// An hour taken out of the map together with the number of its gas day, counted from 0 in the
// order listed.
struct ListedHour {
    QDateTime Dat;
    ObjectHour hour;
    int group = 0;
};

// Four leading cells and 21 empty ones make 25, with the volume in the third and its unit in the
// fourth.
QStringList totalCells(const QString &volume, const QString &unit)
{
    return QStringList{QStringLiteral(" "), QStringLiteral(" "), volume, unit} + QStringList(21, QString());
}

// The hours by gas day, each day closed by its total and what of the day no member's
// row covers; the list rows keep their day group for Sgraf and SObj.
std::vector<ListedHour> listHours(HourView &view, const ObjectHours &hours)
{
    ViewRun &run = view.run;
    ViewerState &state = run.state();
    ReportWorkState &reports = state.reports;
    const bool inM3 = state.settings.ShowInM3;
    const QString unit = QStringLiteral(" (") + state.context.VolumeUnitText + QStringLiteral(")");
    // The first column is the caption that addRow takes separately. An object's view has four
    // columns, so a separator gets three cells.
    const int separatorCells = int(run.result().columns.size()) - 1;
    const QTime contractHour = state.context.ContractHour;
    // Taken once before the loop, so that the gaps of all days are measured against the same
    // moment.
    const QDateTime until = lastWholeHour(run.now());
    std::vector<ListedHour> listed;
    view.groupCounter = 0;
    // The outer loop has no step of its own: the inner one advances the iterator. It ends only
    // because gasDayOf and gasDaySpan agree on the day, which puts each day's first hour before
    // bounds.to; both must keep using the same contract hour.
    for (auto at = hours.begin(); at != hours.end();) {
        const QDate day = gasDayOf(at->first, contractHour);
        const TimeSpan bounds = gasDaySpan(day, contractHour, contractHour);
        std::vector<TimeSpan> covered;
        // The upper bound is exclusive: when the day ends at 10:00, the hour starting at 10:00
        // opens the next group.
        for (; at != hours.end() && at->first < bounds.to; ++at) {
            const auto &[start, hour] = *at;
            run.addRow(format::shortDateText(start.date()),
                       {HourMinuteText(start.time()), HourMinuteText(hour.DatE.time()),
                        format::asprintf(inM3 ? "%8.1f" : "%8.3f", hour.Rasx)});
            // The unrounded volume is added, so a total can differ in its last digit from the sum
            // of the printed hours.
            reports.ObjVolTotal += hour.Rasx;
            listed.push_back({start, hour, view.groupCounter});
            covered.push_back({start, hour.DatE});
        }
        view.daysWithRows.push_back(day);
        const std::vector<TimeSpan> holes = uncoveredSpans(bounds, covered, until);
        // Must come before groupCounter is raised, while it still holds the number the day's hours
        // were listed with.
        keepDayGroupGaps(view, holes);
        if (state.view.DayMode)
            reports.PeriodGaps = holesText(holes);
        ++view.groupCounter;
        run.addSeparatorRow(separatorCells);
        run.addRow(run.texts().TxtForDay, totalCells(format::asprintf(inM3 ? "%8.1f" : "%8.2f", reports.ObjVolTotal), unit));
        addGapRows(run, holeCells(holes));
        run.addSeparatorRow(separatorCells);
        // The day total is carried into the period total and then cleared for the next day, so
        // this has to follow the row that prints it.
        reports.ReportVolTotal += reports.ObjVolTotal;
        reports.ObjVolTotal = 0;
        reports.ReportEnergyTotal += reports.ObjEnergyTotal;
        reports.ObjEnergyTotal = 0;
    }
    run.addRow(run.texts().TxtTotal, totalCells(format::asprintf(inM3 ? "%8.1f" : "%8.2f", reports.ReportVolTotal), unit));
    // Without any hour the loop above never ran and set no gaps, so the whole gas day of the
    // period's start is examined with nothing covered.
    if (state.view.DayMode && hours.empty()) {
        const TimeSpan day = gasDaySpan(state.view.PeriodStart.date(), contractHour, contractHour);
        reports.PeriodGaps = holesText(uncoveredSpans(day, {}, until));
    } else if (!state.view.DayMode) {
        // Relies on daysWithRows, which the loop above has filled, and so has to follow it. Holes
        // inside a day that has rows were already listed under that day's total.
        const std::vector<DayRun> missing = daysWithoutRows(view, contractHour);
        addGapRows(run, dayRunCells(missing));
        reports.PeriodGaps = dayRunsText(missing);
    }
    return listed;
}

// Writes each listed hour twice, to the work table and as a graph row, with the same group number
// in Stroka. The table rows share one transaction, committed after the last of them.
void storeHours(HourView &view, const std::vector<ListedHour> &listed)
{
    const QList<TableRef> made = view.run.work().Creat('j');
    tables::Table sobj = made.front().database.open(made.front().name);
    tables::Transaction rows(sobj);
    for (const ListedHour &hour : listed) {
        sobj.append();
        sobj.field("Dat").setDateTime(hour.Dat);
        sobj.field("DatE").setDateTime(hour.hour.DatE);
        sobj.field("Rasx").setDouble(hour.hour.Rasx);
        sobj.field("Stroka").setString(QString::number(hour.group));
        sobj.post();
        view.run.addGraphRow({.Dat = hour.Dat,
                              .DatE = hour.hour.DatE,
                              .Rasx = hour.hour.Rasx,
                              .more = {{QStringLiteral("Stroka"), QString::number(hour.group)}}});
    }
    rows.commit();
}

} // namespace

// The order matters: the volume column is added before listHours counts the columns, the totals
// are cleared before it adds to them, and MesDiap runs before the title and the queries, which
// read the period's caption and bounds.
void objectHours(HourView &view)
{
    ViewRun &run = view.run;
    ViewerState &state = run.state();
    const LangTexts &t = run.texts();
    run.addColumn(state.context.QuantityWord + QStringLiteral(", ") + state.context.VolumeUnitText, 120);
    state.reports.ObjVolTotal = 0;
    state.reports.ReportVolTotal = 0;
    MesDiap(state, run.checks().range, run.dialogs());
    const QString kindWord = view.letter == 'h' ? t.TxtOperative : t.TxtHourly;
    run.result().Label1 = QStringLiteral(" ") + kindWord + QStringLiteral(" ") + t.TxtData +
                          state.view.PeriodCaption + t.TxtTo + selectedNode(state).name;
    state.reports.ObjectReportTitle = run.result().Label1;
    ObjectHours hours;
    // Any letter other than 'h' reads the hourly table, so the cycle kind 'k' shows hourly volumes
    // under the hourly word, matching the table HourSpec names for an object.
    if (view.letter == 'h')
        sumOperativeRecords(view, hours);
    else
        sumHourlyRecords(view, hours);
    storeHours(view, listHours(view, hours));
}

} // namespace qm::viewer
