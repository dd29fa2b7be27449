/*
 * Collects titles, columns and rows as lines, in stored order, and joins them once.
 */
#include "viewer/views/viewresult.h"

namespace qm::viewer {

QString renderText(const ViewResult &result)
{
    QStringList lines = {result.Label1, result.Label2};
    QStringList columns;
    // Special widths stay numeric: "Name" with the default width gives "Name[-2]".
    for (const ViewColumn &column : result.columns)
        columns.append(QStringLiteral("%1[%2]").arg(column.caption).arg(column.width));
    lines.append(columns.join(QLatin1Char('\t')));
    // Cells beyond the last column are written too.
    for (const ViewRow &row : result.rows)
        lines.append((QStringList{row.caption} + row.cells).join(QLatin1Char('\t')));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace qm::viewer
