#include "platform/tables/restore.h"

#include "platform/tables/error.h"

namespace qm::tables {

ReserveRestore restoreFromReserve(const Database &reserve, const Database &live, const QString &name,
                                  const QString &backupFileName)
{
    ReserveRestore result;
    if (!reserve.exists(name))
        return result;
    try {
        reserve.open(name);
    } catch (const Error &error) {
        result.outcome = ReserveRestore::Outcome::CopyUnusable;
        result.reason = error.message();
        return result;
    }
    // The damaged file may hold rows newer than the copy: it is kept, never overwritten.
    if (live.exists(name))
        result.setAsideAs = live.setAside(name, backupFileName);
    result.outcome = reserve.copyIfMissing(name, live, name) ? ReserveRestore::Outcome::Restored
                                                             : ReserveRestore::Outcome::TableAppeared;
    return result;
}

} // namespace qm::tables
