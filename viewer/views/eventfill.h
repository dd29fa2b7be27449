#pragma once

#include "platform/tables/query.h"
#include "platform/tables/table.h"
#include "viewer/core/sqlfilter.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/viewerstate.h"
#include "viewer/core/worktables.h"
#include "viewer/views/viewresult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// What the fills of the event views share: the records of the period, in date
// order, the work table rebuilt from empty, and the list rows that only the shown
// view of their kind gets.
namespace qm::viewer {

// What a fill reads and writes.
struct EventFillParts {
    ViewerState &state;
    TableSearch &search;
    WorkTables &work;
    // The "Types" database of the event texts.
    tables::Database types;
    // The list of the shown view; rows are added only while the view of the fill's
    // kind is shown and no report is being built.
    QList<ViewRow> &list;
};

// True when the fill of `kind` adds list rows.
bool ListShown(const ViewerState &state, char kind);

// The work table of a kind, made anew, empty, and open: a fill rebuilds its lines
// every time, and a table that was damaged or of an older layout is replaced.
tables::Table RebuildWorkTable(WorkTables &work, char kind);

// The records of the period in the live table, or in its month copy of the month of
// PeriodStart when the live table has none; by Dat, records of one time in table
// order.
tables::Query PeriodRecords(EventFillParts &parts, const QString &table, const SqlFilter &filter);

// The period of the view for the pipe the views filter by (CurPipeIdText): from the
// day start of PeriodStart's day to the contract hour of PeriodEnd's.
SqlFilter PeriodDaysFilter(const ViewerState &state);

// The low byte of a record's field: the event records' small numbers as the devices
// wrote them.
std::int16_t LowByte(const tables::Query &record, QAnyStringView field);

// The list row of a record at `time`: day and month as its caption, then the time
// in the regional long time format.
ViewRow EventRowAt(const QDateTime &time);


} // namespace qm::viewer
