#include "viewer/views/alarmsituationsearch.h"

#include "viewer/core/worktables.h"

#include <algorithm>

namespace qm::viewer {

namespace {

// Bit 29 alone: dP below the cut-off, the normal state of a stopped run.
constexpr qint64 kCutOffOnlyMask = qint64(1) << 29;

bool hasRunColumn(const tables::Database &varpel, const QString &table)
{
    const tables::FieldList fields = varpel.fields(table);
    return std::any_of(fields.begin(), fields.end(), [](const tables::FieldDef &field) {
        return field.name.compare(QLatin1String("Nitka"), Qt::CaseInsensitive) == 0;
    });
}

} // namespace

std::optional<SqlFilter> PipeRowsFilter(const tables::Database &varpel, const QString &table, const AlarmSitPipe &pipe,
                                        const SqlFilter &byKey)
{
    if (!pipe.ipServ)
        return byKey;
    if (!hasRunColumn(varpel, table))
        return std::nullopt;
    return SqlFilter(pipe.key / 10, pipe.key % 10, byKey.bounds());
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
    WorkTables workTables(work);
    workTables.Creat('i');
    workTables.Creat('z');
    std::optional<SqlFilter> filter;
    if (varpel.exists(kSutavar38))
        filter = AlarmSitFilter(varpel, pipe, days);
    SumAvSit rows;
    if (filter) {
        filter->where(QStringLiteral("AlarmSit"), Comparison::NotEqual, kCutOffOnlyMask);
        tables::Query query = search(*filter);
        rows = AlarmSitRecords(query);
    }
    SumAvSit copy = rows;
    SummPrzn(copy, options, work, totals);
    copy = rows;
    SummSit(copy, options, work, totals);
    return !rows.isEmpty();
}

} // namespace qm::viewer
