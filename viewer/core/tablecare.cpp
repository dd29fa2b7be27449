/*
 * Restores a live table from its reserve copy and has the table layer pack a table. The kind
 * letter selects a row of kKindTables, which gives the table name and the suffix for a damaged
 * file; restore() then works on the two databases, and the operator is told the result. A table
 * error ends in NotRestored here, while PackTable lets it through to its caller.
 */
#include "viewer/core/tablecare.h"

#include "platform/tables/error.h"
#include "platform/tables/restore.h"
#include "viewer/core/log.h"
#include "viewer/core/tabletexts.h"

#include <algorithm>
#include <cstring>

namespace qm::viewer {

namespace {

struct KindTable {
    const char *kinds;
    const char *table; // nullptr: the table the view reads
    const char *backupSuffix;
};

// Letters are matched by case and the first row that holds one wins: 'M' leads to CurTableName,
// 'm' to mgnov.
constexpr KindTable kKindTables[] = {
    {"ADHMULadhru", nullptr, ".bak"},
    {"cfm", "mgnov", ".bak"},
    {"i", "ident", ".bak"},
    {"sy", "stat", ".BAK"},
};

const KindTable *kindTableOf(char kind)
{
    const auto found = std::find_if(std::begin(kKindTables), std::end(kKindTables), [kind](const KindTable &rule) {
        // strchr also finds the terminating zero, so without the first test a zero kind would
        // match the first row.
        return kind != 0 && std::strchr(rule.kinds, kind) != nullptr;
    });
    return found == std::end(kKindTables) ? nullptr : found;
}

// Puts the table back, or sets a damaged one aside when there is no copy; true when
// the table is back.
bool restore(const QString &name, const QString &backupFileName, const tables::Database &reserve,
             const tables::Database &live)
{
    const tables::ReserveRestore result = tables::restoreFromReserve(reserve, live, name, backupFileName);
    for (const QString &line : result.logLines(name))
        qCWarning(lcViewer).noquote() << line;
    // With no copy and no live file there is nothing to move, hence the exists() test.
    if (result.outcome == tables::ReserveRestore::Outcome::NoCopy && live.exists(name)) {
        const QString aside = live.setAside(name, backupFileName);
        qCWarning(lcViewer).noquote()
            << QStringLiteral("table %1 has no reserve copy; the damaged file was moved aside to %2").arg(name, aside);
    }
    return result.outcome == tables::ReserveRestore::Outcome::Restored;
}

} // namespace

void PackTable(const TableRef &table)
{
    table.database.pack(table.name);
}

RestoreOutcome RestoreTableFromReserve(char kind, const QString &CurTableName, const tables::Database &reserve,
                                       const tables::Database &live, Feedback &feedback)
{
    const KindTable *rule = kindTableOf(kind);
    if (!rule)
        return RestoreOutcome::NotForThisKind;
    // For 's' the table is "stat" and the name for a damaged file "stat.BAK", whatever
    // CurTableName holds.
    const QString name = rule->table ? QString::fromLatin1(rule->table) : CurTableName;
    bool restored = false;
    try {
        restored = restore(name, name + QLatin1String(rule->backupSuffix), reserve, live);
    } catch (const tables::Error &error) {
        // A table that another program holds, or that opens, is left as it is.
        qCWarning(lcViewer).noquote() << QStringLiteral("table %1 is not restored: %2").arg(name, error.message());
    }
    // Placed after the catch, so the operator gets an answer when the restore threw as well.
    feedback.inform(QString::fromUtf16(restored ? text::kRestoredFromReserve : text::kNotRestoredFromReserve));
    return restored ? RestoreOutcome::Restored : RestoreOutcome::NotRestored;
}

} // namespace qm::viewer
