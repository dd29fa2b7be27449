/*
 * Puts a table back from its reserve copy and words the outcome for a log. restoreFromReserve
 * tests the copy, moves a live file out of the way, then copies, filling one ReserveRestore as it
 * goes. logLines later turns that object into text.
 */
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
    // The name is free after the move unless another program took it; copyIfMissing then returns
    // false, and setAsideAs still names the moved file.
    result.outcome = reserve.copyIfMissing(name, live, name) ? ReserveRestore::Outcome::Restored
                                                             : ReserveRestore::Outcome::TableAppeared;
    return result;
}

QStringList ReserveRestore::logLines(const QString &name) const
{
    QStringList lines;
    // Independent of the outcome: a damaged table that was restored gives two lines, the move
    // first.
    if (!setAsideAs.isEmpty())
        lines.append(QStringLiteral("the damaged table %1 was moved aside to %2").arg(name, setAsideAs));
    switch (outcome) {
    case Outcome::Restored:
        lines.append(QStringLiteral("table %1 was put back from its reserve copy").arg(name));
        break;
    case Outcome::CopyUnusable:
        lines.append(QStringLiteral("the reserve copy of %1 cannot be put back: %2").arg(name, reason));
        break;
    case Outcome::TableAppeared:
        lines.append(QStringLiteral("table %1 was made by another program meanwhile; its reserve copy is not put back")
                         .arg(name));
        break;
    case Outcome::NoCopy:
        break;
    }
    return lines;
}

} // namespace qm::tables
