#pragma once

#include "platform/tables/query.h"
#include "viewer/core/sqlfilter.h"
#include "viewer/views/alarmsituations.h"

#include <QDate>

#include <cstdint>
#include <functional>
#include <optional>

// The period's alarm situations of one pipe read from sutavar38 and summed into the
// report tables StrAvSit and StrAVPrz, the same way for every view that prints them.
//
//   const AlarmSitPipe pipe{state.pipe.CurPipeId, state.context.IpServ};
//   const AlarmSitDays days{from, to, DayEnd::ContractHour, dayTimes};
//   const auto search = [&](const SqlFilter &filter) { return run.search(kSutavar38, filter); };
//   NoDailyAlarms = !SumAlarmSituations(varpel, search, work, pipe, days, options, totals);
namespace qm::viewer {

// The pipe whose rows are read: by its key, or for a computer served by the network
// server by its number (key div 10) and run (key mod 10).
struct AlarmSitPipe {
    std::int32_t key = 0;
    bool ipServ = false;
};

// Where the caller's days end: at the contract hour (the daily views) or at the
// view's day end (the hourly views).
enum class DayEnd { ContractHour, DayEndTime };

struct AlarmSitDays {
    QDate from;
    QDate to;
    DayEnd end = DayEnd::ContractHour;
    DayTimes times;
};

inline const QString kSutavar38 = QStringLiteral("sutavar38");

// The filter `byKey` (the pipe's key and a period) for the rows of the pipe in a live
// table: as it is, or for a computer served by the network server by its number and
// run; none when the table has no run column, which holds none of such a pipe's rows.
std::optional<SqlFilter> PipeRowsFilter(const tables::Database &varpel, const QString &table, const AlarmSitPipe &pipe,
                                        const SqlFilter &byKey);

// The filter of the pipe's sutavar38 rows in the days (PipeRowsFilter).
std::optional<SqlFilter> AlarmSitFilter(const tables::Database &varpel, const AlarmSitPipe &pipe,
                                        const AlarmSitDays &days);

// The rows of a sutavar38 search, in its order.
SumAvSit AlarmSitRecords(tables::Query &rows);

// The caller's search of sutavar38, with its fall-back to the month copy.
using AlarmSitSearch = std::function<tables::Query(const SqlFilter &filter)>;

// Makes StrAvSit anew and StrAVPrz empty, reads the pipe's situations of the days
// from the live tables `varpel` (leaving out those of bit 29 alone), and sums them
// with SummPrzn and SummSit into the work folder. True when the search had rows.
// Errors of the table layer reach the caller.
bool SumAlarmSituations(const tables::Database &varpel, const AlarmSitSearch &search, const tables::Database &work,
                        const AlarmSitPipe &pipe, const AlarmSitDays &days, const AlarmSitOptions &options,
                        DailyAlarmTotals &totals);

} // namespace qm::viewer
