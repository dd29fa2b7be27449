/*
 * Prepares what an event fill works with: ListShown decides whether rows go to the list,
 * PeriodDaysFilter builds the filter that PeriodRecords can search by, and RebuildWorkTable hands
 * over the emptied table to write into.
 */
#include "viewer/views/eventfill.h"

#include "platform/format/regional.h"
#include "viewer/core/formatting.h"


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

// The mask drops the higher bits and the sign, so the result is 0 to 255: a stored 261 gives 5 and
// -1 gives 255.
std::int16_t LowByte(const tables::Query &record, QAnyStringView field)
{
    return std::int16_t(record.field(field).asInt() & 0xFF);
}

ViewRow EventRowAt(const QDateTime &time)
{
    return {DayMonthText(time.date()), {format::longTimeText(time.time())}};
}

} // namespace qm::viewer
