#include "viewer/core/listexport.h"

#include "platform/paths/paths.h"
#include "viewer/core/tabletexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/stat.h>

namespace qm::viewer {

namespace {

// In characters, as the spreadsheet counts a column's width; a little room beside the text.
double widthOf(const QString &text)
{
    return double(text.size()) + 2;
}

} // namespace

QString writeListWorkbook(const QString &path, const ListRows &rows)
{
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(fileName.constData());
    if (!workbook)
        return QStringLiteral("%1: the workbook cannot be made").arg(path);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    std::vector<double> widths;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const QStringList &cells = rows[row];
        widths.resize(std::max<std::size_t>(widths.size(), std::size_t(cells.size())), 0);
        for (qsizetype column = 0; column < cells.size(); ++column) {
            if (cells[column].isEmpty())
                continue;
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), cells[column].toUtf8().constData(),
                                   nullptr);
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], widthOf(cells[column]));
        }
    }
    for (std::size_t column = 0; column < widths.size(); ++column) {
        if (widths[column] > 0)
            worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths[column], nullptr);
    }
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return QStringLiteral("%1: %2").arg(path, QString::fromUtf8(lxw_strerror(closed)));
    return {};
}

ExportFolder documentsFolder(UiLanguage language)
{
    const QString home = paths::homeDir();
    const QString folder = QDir(home).filePath(QStringLiteral("documents"));
    // Made closed to others from the start; one made by someone else, or a link, is
    // refused below.
    if (mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return {{}, inLanguage(text::kExportFolderNotMade, language).arg(home, qt_error_string(errno))};
    if (!paths::isPrivateFolder(folder))
        return {{}, inLanguage(text::kExportFolderNotPrivate, language).arg(folder)};
    return {folder, {}};
}

QString exportFilePath(const QString &folder, const QDateTime &moment)
{
    const QDir dir(folder);
    const QString stem = QStringLiteral("list-") + moment.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".xlsx"));
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = dir.filePath(QStringLiteral("%1-%2.xlsx").arg(stem).arg(copy));
    return path;
}

} // namespace qm::viewer
