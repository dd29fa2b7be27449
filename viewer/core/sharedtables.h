#pragma once

#include "platform/recordfile/heldfile.h"
#include "platform/tables/database.h"

// What the workstations share on a table server besides the live tables: the request
// records and the object tree, in the server's schema "shared", the one schema every
// workstation's role may write.
namespace qm::viewer {

// The shared schema's tables with these options; a lock is waited for as long as the
// file's tries would have taken, a single try waits for nothing.
tables::Database sharedTables(tables::Options options, recordfile::HeldFile::Retry retry);

// The table `name` of `shared`, made with `fields` at its first use (by whichever
// program comes first).
tables::Table openOrCreate(const tables::Database &shared, const QString &name, const tables::FieldList &fields);

} // namespace qm::viewer
