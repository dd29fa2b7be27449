#pragma once

#include "platform/tables/query.h"
#include "viewer/core/viewerstate.h"

#include <QString>

// The daily alarm summaries that the daily and hourly views add to the period sums
// for the report totals.
namespace qm::viewer {

enum class AlarmSummaryTable { Sutavar, Sutavar36, SutavarCS };

QString tableName(AlarmSummaryTable table);

// Adds the current row of `table` to the period sums: its volumes in the unit shown
// (sutavar and sutavar36 store thousands of m3, sutavarCS m3) and its durations in
// their slots of AlarmTimeSums (sutavar 0..2, sutavar36 1..5, sutavarCS 3..5).
void addAlarmSummary(PeriodSums &sums, AlarmSummaryTable table, const tables::Query &row, bool showInM3);

// The meter's counter reading that a sutavar36 row carries.
double sutavar36CounterReading(const tables::Query &row);

} // namespace qm::viewer
