/*
 * Reads one language's captions from the caption table into a list, row after row. Each way the
 * read can fail becomes a text in `problem`, so a caller checks that text instead of catching
 * table errors. Captions read before a failure stay in the list.
 */
#include "viewer/core/languagetable.h"

#include "platform/tables/error.h"

namespace qm::viewer {

LanguageRows readLanguageRows(const tables::Database &types, UiLanguage language)
{
    static const QString kTable = QStringLiteral("Languag");
    LanguageRows rows;
    if (!types.exists(kTable)) {
        rows.problem = QStringLiteral("the table %1 is missing in %2").arg(kTable, types.folder());
        return rows;
    }
    try {
        tables::Table table = types.open(kTable);
        const int field = int(language);
        // The language number is the field index, counted from 0: English, 3, needs a table of at
        // least four fields.
        if (field >= table.fieldCount()) {
            rows.problem = QStringLiteral("the table %1 has no field %2").arg(kTable).arg(field);
            return rows;
        }
        for (bool more = table.first(); more && rows.captions.size() < kLanguageRows; more = table.next())
            rows.captions.append(table.field(field).asString());
    } catch (const tables::Error &error) {
        rows.problem = QStringLiteral("the table %1 cannot be read: %2").arg(kTable, QString::fromUtf8(error.what()));
        return rows;
    }
    // A table that ends early still hands over its captions, with the shortfall told in `problem`.
    if (rows.captions.size() < kLanguageRows)
        rows.problem = QStringLiteral("the table %1 holds %2 of its %3 rows")
                           .arg(kTable)
                           .arg(rows.captions.size())
                           .arg(kLanguageRows);
    return rows;
}

} // namespace qm::viewer
