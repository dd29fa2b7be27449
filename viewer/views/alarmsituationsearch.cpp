/*
 * Reads one pipe's situation rows for a range of days and hands them to both summings. The filter
 * is built in steps: days first, then the way the pipe is addressed, then the exclusion of one
 * word. An empty filter means that nothing can be read; the search is then skipped and the
 * summings run on an empty list.
 */
#include "viewer/views/alarmsituationsearch.h"

#include "viewer/core/worktables.h"
#include "viewer/views/storage.h"


namespace qm::viewer {

namespace {

// Bit 29 alone: dP below the cut-off, the normal state of a stopped run.
constexpr qint64 kCutOffOnlyMask = qint64(1) << 29;

} // namespace

std::optional<SqlFilter> PipeRowsFilter(const tables::Database &varpel, const QString &table, const AlarmSitPipe &pipe,
                                        const SqlFilter &byKey)
{
    if (!pipe.ipServ)
        return byKey;
    const std::optional<PipeRows> rows = pipeRowsIn(pipe.key, true, varpel.fields(table));
    if (!rows)
        return std::nullopt;
    // Only the period bounds of byKey survive; the key gives way to number and run.
    return SqlFilter(rows->N_QorNit, rows->Nitka, byKey.bounds());
}

std::optional<SqlFilter> AlarmSitFilter(const tables::Database &varpel, const AlarmSitPipe &pipe,
                                        const AlarmSitDays &days)
{
    const SqlFilter dayFilter = days.end == DayEnd::ContractHour
                                    ? FilterPipeDays(pipe.key, days.from, days.to, days.times)
                                    : FilterPipeDaysHours(pipe.key, days.from, days.to, days.times);
    return PipeRowsFilter(varpel, kSutavar38, pipe, dayFilter);
}

SumAvSit AlarmSitRecords(tables::Query &rows)
{
    SumAvSit records;
    for (bool more = rows.first(); more; more = rows.next()) {
        records.append({.N_QorNit = rows.field("N_QorNit").asInt(),
                        .Dat = rows.field("Dat").asDateTime(),
                        .TimEnd = rows.field("TimEnd").asDateTime(),
                        .Dlit = rows.field("Dlit").asDouble(),
                        .Qsu = rows.field("Qsu").asDouble(),
                        .Qru = rows.field("Qru").asDouble(),
                        .nAlarmes = rows.field("nAlarmes").asInt64(),
                        .AlarmSit = static_cast<std::uint64_t>(rows.field("AlarmSit").asInt64())});
    }
    return records;
}

bool SumAlarmSituations(const tables::Database &varpel, const AlarmSitSearch &search, const tables::Database &work,
                        const AlarmSitPipe &pipe, const AlarmSitDays &days, const AlarmSitOptions &options,
                        DailyAlarmTotals &totals)
{
    // Both tables are made before anything is read, so they exist even if the search finds
    // nothing.
    WorkTables workTables(work);
    workTables.Creat('i');
    workTables.Creat('z');
    std::optional<SqlFilter> filter;
    if (varpel.exists(kSutavar38))
        filter = AlarmSitFilter(varpel, pipe, days);
    SumAvSit rows;
    if (filter) {
        // Compares the whole word, so a row with bit 29 and any other bit stays in.
        filter->where(QStringLiteral("AlarmSit"), Comparison::NotEqual, kCutOffOnlyMask);
        tables::Query query = search(*filter);
        rows = AlarmSitRecords(query);
    }
    // Each summing changes its list, so each starts from a fresh copy, and `rows` still answers
    // the return value.
    SumAvSit copy = rows;
    SummPrzn(copy, options, work, totals);
    copy = rows;
    SummSit(copy, options, work, totals);
    return !rows.isEmpty();
}

} // namespace qm::viewer
