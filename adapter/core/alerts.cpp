/*
 * Removes the last ContAv row and reads the one that then comes last, so repeated calls walk back
 * through the table.
 */
#include "adapter/core/alerts.h"

#include "adapter/declarations/schemas.h"

namespace qm::adapter {

namespace {

WatchedAlarm currentAlarm(const tables::Table &table)
{
    return {table.field(u"N_QorNit").asInt(), table.field(u"Dat").asDateTime(), table.field(u"cod").asInt(),
            table.field(u"Avar").asString()};
}

} // namespace

std::optional<WatchedAlarm> acknowledgeWatchedAlarm(const tables::Database &work)
{
    const QString name = QString::fromLatin1(schemas::ContAv.name);
    if (!work.exists(name))
        return std::nullopt;
    tables::Table table = work.open(name);
    // An empty table skips the delete, and the second last() then gives the empty result.
    if (table.last())
        table.deleteRow();
    if (!table.last())
        return std::nullopt;
    return currentAlarm(table);
}

} // namespace qm::adapter
