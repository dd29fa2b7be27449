#include "viewer/core/listexport.h"

#include "platform/paths/paths.h"
#include "viewer/core/tabletexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>
#include <vector>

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

ExportFolder makeExportFolder(UiLanguage language)
{
    const QString runtime = paths::runtimeDir();
    if (!paths::isPrivateFolder(runtime))
        return {{}, inLanguage(text::kExportFolderNotPrivate, language).arg(runtime)};
    // A name no other program knows beforehand, made with this user's rights alone.
    QTemporaryDir folder(QDir(runtime).filePath(QStringLiteral("export-XXXXXX")));
    if (!folder.isValid())
        return {{}, inLanguage(text::kExportFolderNotMade, language).arg(runtime, folder.errorString())};
    folder.setAutoRemove(false);
    return {folder.path(), {}};
}

} // namespace qm::viewer
