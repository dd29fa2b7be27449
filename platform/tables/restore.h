#pragma once

#include "platform/tables/database.h"

#include <QString>
#include <QStringList>

// Putting a live table back from its reserve copy, the copy that Database::copy
// keeps of it in the reserve folder. The programs that restore decide when and
// which table; what may be overwritten is decided here, once:
// - only a table that is missing or damaged is restored: one that another program
//   holds (Busy) or that opens (Invalid) is left as it is, and the error says so;
// - the reserve copy must open before anything is touched;
// - a damaged file is set aside under the first free backup name, never over an
//   earlier one;
// - the copy is put into place only while no table of that name exists, so that a
//   table another program made meanwhile is kept.
//
//   const tables::ReserveRestore result = tables::restoreFromReserve(reserve, live, QStringLiteral("sutki"));
namespace qm::tables {

struct ReserveRestore {
    enum class Outcome {
        Restored,      // the copy is in place
        NoCopy,        // the reserve folder holds no copy: nothing changed
        CopyUnusable,  // the copy does not open (`reason`): nothing changed
        TableAppeared, // another program made the table meanwhile: it is kept
    };
    Outcome outcome = Outcome::NoCopy;
    // The name the damaged live file was set aside under; empty when none was.
    QString setAsideAs;
    QString reason;

    // What happened to the table, for the log of the program that restored it.
    QStringList logLines(const QString &name) const;
};

// `backupFileName` is the first name tried for a damaged file (for example
// "sutki.bak").
ReserveRestore restoreFromReserve(const Database &reserve, const Database &live, const QString &name,
                                  const QString &backupFileName);

} // namespace qm::tables
