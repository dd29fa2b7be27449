/*
 * Opens a table first and chooses the repair by the kind of error the open throws, so the usual
 * case needs no look-up. Missing goes to bringBack(), Damaged to rebuildDamaged(), and other
 * errors are thrown on. Both repairs try the reserve copy, if a restore is set, before live_ makes
 * a new table. The overload with upgrades builds on this and reopens the table after changing its
 * layout.
 */
#include "adapter/intake/livestore.h"

#include "adapter/declarations/log.h"
#include "platform/tables/error.h"

#include <QLatin1StringView>

#include <algorithm>

namespace qm::adapter {

LiveStore::LiveStore(LiveTables live) : live_(std::move(live)) {}

void LiveStore::bringBack(const QString &name) const
{
    // Another program may have put the table back meanwhile: it is kept.
    if ((restore_ && restore_->restore(name)) || database().exists(name))
        return;
    if (live_.Creat(name) == LiveTables::CreatResult::NoSchema)
        throw tables::Error(tables::ErrorKind::Invalid, QStringLiteral("no layout for a table named %1").arg(name));
}

tables::Table LiveStore::rebuildDamaged(const QString &name, const QString &reason) const
{
    qCWarning(lcAdapter).noquote() << QStringLiteral("table %1 is damaged: %2").arg(name, reason);
    if (restore_ && restore_->restore(name)) {
        // A plain open keeps a copy that is damaged too from starting another round of repair: it
        // falls through to being set aside, while other errors leave.
        try {
            return database().open(name);
        } catch (const tables::Error &error) {
            if (error.kind() != tables::ErrorKind::Damaged)
                throw;
        }
    }
    // The damaged file has to give up its name before Creat makes the new table there.
    const QString backup = database().setAside(name, name + QStringLiteral(".bak"));
    qCWarning(lcAdapter).noquote()
        << QStringLiteral("the damaged table %1 was moved aside to %2 and is made anew").arg(name, backup);
    live_.Creat(name);
    if (restore_)
        restore_->madeAnew(name, backup);
    return database().open(name);
}

tables::Table LiveStore::openUsable(const QString &name, tables::Database::Position position) const
{
    // Opening finds the file: a missing table is told by the open, not looked up first.
    try {
        return database().open(name, position);
    } catch (const tables::Error &error) {
        if (error.kind() == tables::ErrorKind::Missing) {
            bringBack(name);
            return database().open(name, position);
        }
        if (error.kind() == tables::ErrorKind::Damaged)
            return rebuildDamaged(name, error.message());
        throw;
    }
}

tables::Table LiveStore::openUsable(const QString &name, std::span<const LayoutUpgrade *const> upgrades,
                                    tables::Database::Position position) const
{
    {
        tables::Table table = openUsable(name, position);
        const auto current = [&](const LayoutUpgrade *upgrade) {
            return table.hasField(QLatin1StringView(upgrade->trigger));
        };
        // With no upgrades this holds at once. One missing trigger sends the whole list through
        // upgrade() in its order.
        if (std::all_of(upgrades.begin(), upgrades.end(), current))
            return table;
    } // fields are added to a closed table
    for (const LayoutUpgrade *upgrade : upgrades)
        live_.upgrade(name, *upgrade);
    return database().open(name, position);
}

} // namespace qm::adapter
