#pragma once

#include "viewer/core/feedback.h"
#include "viewer/core/tableref.h"

#include <QString>

// Care of the live tables: packing after rows were deleted, and restoring a table
// that a view cannot open from the reserve copy that the adapter keeps.
namespace qm::viewer {

// Gives back the space of deleted rows; every remaining row stays. While another
// program writes the table the table layer waits up to its busy time-out and then
// throws Busy, the table intact.
void PackTable(const TableRef &table);

enum class RestoreOutcome {
    NotForThisKind, // nothing is restored for this kind letter
    Restored,
    NotRestored,
};

// Restores the live table that a view of this data kind reads: CurTableName for the
// archive kinds (A, D, H, M, U, L, a, d, h, r, u), mgnov for c, f, m, ident for i,
// stat for s, y. Only a table that is missing or damaged is touched: with a reserve
// copy it comes back (a damaged file first set aside to "<name>.bak", or "stat.BAK",
// or the first free name after them); without one a damaged file is set aside all
// the same. The operator is told the outcome in Russian, whatever the language.
RestoreOutcome RestoreTableFromReserve(char kind, const QString &CurTableName, const tables::Database &reserve,
                                       const tables::Database &live, Feedback &feedback);

} // namespace qm::viewer
