#pragma once

#include "adapter/declarations/packetcontext.h"
#include "platform/tables/database.h"

#include <QString>

#include <vector>

// The last stored record of a pipe: the time T and the value V of its last row in
// `Dat` order, which the last-record query answers with and from which the record
// walk starts.
namespace qm::adapter {

// `table` is the table searched, open (the query runs on its connection and sees
// what its transaction wrote), `dailyTable` the daily table that the daily alarm
// summaries read by archive index take their index from. An empty table gives the
// pipe's start time (and no V), or for those summaries the index to go on from.
// Table errors reach the caller; so does an empty table of a pipe whose start
// cannot be told (its configuration date is no date).
LastStored LastRec(const tables::Database &database, const PacketContext &context, const QString &dailyTable,
                   tables::Table &table);

// The values V of the pipe's rows in `table` stamped from `from` up to before
// `until`, as LastRec reads V (blank values for a letter that keeps none), in table
// order.
std::vector<StoredValue> StoredBetween(const PacketContext &context, tables::Table &table, const QDateTime &from,
                                       const QDateTime &until);
// Whether the pipe has a row of this archive index in `table`.
bool HoldsIndex(const PacketContext &context, tables::Table &table, qint64 index);

} // namespace qm::adapter
