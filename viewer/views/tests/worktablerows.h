#pragma once

#include "platform/tables/database.h"
#include "viewer/core/tests/tablesupport.h"

#include <QStringList>

namespace qm::viewer::test {

// The columns of a work table's rows in table order as a reader independent of the
// table layer prints them ("|" between the fields, nothing for a blank one).
inline QStringList sqliteRows(const tables::Database &work, const char *table, const char *columns)
{
    return readBack(work, QLatin1String(table),
                    QStringLiteral("select %1 from %2 order by rowid").arg(QLatin1String(columns), QLatin1String(table)));
}

} // namespace qm::viewer::test
