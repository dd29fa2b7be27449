#pragma once

#include <QString>
#include <QStringList>

// The months present in the archive folder, as the archive contents list them.
namespace qm::viewer {

// One entry "MM.YY" per month for which the folder holds a month archive
// "<table>_MMYY.rar" (the extension without case), each month once, sorted as
// texts; files of other names are left out.
QStringList archivedMonths(const QString &archiveFolder);

} // namespace qm::viewer
