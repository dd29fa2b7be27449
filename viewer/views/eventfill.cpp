#include "viewer/views/eventfill.h"

#include "platform/format/regional.h"

#include <QRegularExpression>

namespace qm::viewer {

bool ListShown(const ViewerState &state, char kind)
{
    return state.view.CurDataKind == kind && !state.view.ReportBusy;
}

tables::Table RebuildWorkTable(WorkTables &work, char kind)
{
    const TableRef table = work.Creat(kind).front();
    return table.database.open(table.name);
}

tables::Query PeriodRecords(EventFillParts &parts, const QString &table, const SqlFilter &filter)
{
    return parts.search.liveOrMonth(table, filter, parts.state.view.PeriodStart.date(), SearchOrder::ByDat);
}

SqlFilter PeriodDaysFilter(const ViewerState &state)
{
    const ViewPeriodState &view = state.view;
    return FilterPipeDays(state.context.CurPipeIdText.toInt(), view.PeriodStart.date(), view.PeriodEnd.date(),
                          {view.DayStartTime, view.DayEndTime, state.context.ContractHour});
}

std::int16_t LowByte(const tables::Query &record, QAnyStringView field)
{
    return std::int16_t(record.field(field).asInt() & 0xFF);
}

ViewRow EventRowAt(const QDateTime &time)
{
    return {DayMonthText(time.date()), {format::longTimeText(time.time())}};
}

QString DayMonthText(QDate date)
{
    // The year and the separator that joins it to the rest go.
    static const QRegularExpression year(QStringLiteral("[^dMy]*y+[^dMy]*"));
    QString dayMonth = format::shortDateFormat();
    const QRegularExpressionMatch found = year.match(dayMonth);
    if (found.hasMatch()) {
        const bool between = found.capturedStart() > 0 && found.capturedEnd() < dayMonth.size();
        // Between day and month the year leaves one separator behind.
        const QString kept = between ? found.captured().left(found.captured().indexOf(QLatin1Char('y'))) : QString();
        dayMonth.replace(found.capturedStart(), found.capturedLength(), kept);
    }
    return date.toString(dayMonth);
}

} // namespace qm::viewer
