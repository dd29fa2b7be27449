#pragma once

#include "platform/tables/database.h"
#include "platform/tables/tests/testutil.h"

#include <QStringList>

namespace qm::viewer::test {

// The columns of a work table's rows in table order as the sqlite3 command-line
// reader prints them ("|" between the fields, nothing for a blank one).
inline QStringList sqliteRows(const tables::Database &work, const char *table, const char *columns)
{
    const QString text = tables::test::sqliteCli(
        work.filePath(QLatin1String(table)),
        QStringLiteral("select %1 from %2 order by rowid").arg(QLatin1String(columns), QLatin1String(table)));
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace qm::viewer::test
