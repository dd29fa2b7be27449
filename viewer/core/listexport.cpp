#include "viewer/core/listexport.h"

#include "platform/format/regional.h"
#include "platform/paths/paths.h"
#include "viewer/core/tabletexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

#include <sys/stat.h>

namespace qm::viewer {

namespace {

// In characters, as the spreadsheet counts a column's width; a little room beside the text.
double widthOf(const QString &text)
{
    return double(text.size()) + 2;
}

// The number format that shows a value as the list does: its decimals, then its
// mark as a quoted literal ("0.0000\"*\""). The format's own separator is the point,
// which the spreadsheet shows in the reader's regional form.
QByteArray numberFormatOf(const ListNumber &number)
{
    QByteArray format = number.decimals > 0 ? "0." + QByteArray(number.decimals, '0') : QByteArray("0");
    if (!number.mark.isEmpty())
        format += '"' + number.mark.toUtf8() + '"';
    return format;
}

// The workbook's number formats, one for each form a list's numbers take.
class NumberFormats {
  public:
    explicit NumberFormats(lxw_workbook *workbook) : workbook_(workbook) {}

    lxw_format *of(const ListNumber &number)
    {
        const QByteArray format = numberFormatOf(number);
        auto found = formats_.find(format);
        if (found == formats_.end()) {
            lxw_format *made = workbook_add_format(workbook_);
            format_set_num_format(made, format.constData());
            found = formats_.emplace(format, made).first;
        }
        return found->second;
    }

  private:
    lxw_workbook *workbook_;
    std::map<QByteArray, lxw_format *> formats_;
};

// The caption (column A) names the row, a date or a name: it stays text, also where
// it reads as a number ("13.12" with the point as the decimal separator).
void writeCell(lxw_worksheet *sheet, NumberFormats &formats, qsizetype row, qsizetype column, const QString &text,
               QChar separator)
{
    const std::optional<ListNumber> number = column > 0 ? listNumber(text, separator) : std::nullopt;
    if (number)
        worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), number->value, formats.of(*number));
    else
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr);
}

} // namespace

std::optional<ListNumber> listNumber(const QString &text, QChar separator)
{
    // Digits, the separator and digits, and a mark of the list's flags behind them.
    static const QRegularExpression kNumber(QStringLiteral("^([+-]?\\d+)(?:(\\D)(\\d+))?([*]?)$"));
    const QRegularExpressionMatch match = kNumber.match(text.trimmed());
    if (!match.hasMatch() || (match.capturedLength(2) > 0 && match.captured(2) != QString(separator)))
        return std::nullopt;
    const QString fraction = match.captured(3);
    bool read = false;
    const double value = (match.captured(1) + QLatin1Char('.') + (fraction.isEmpty() ? QStringLiteral("0") : fraction))
                             .toDouble(&read);
    if (!read)
        return std::nullopt;
    return ListNumber{value, int(fraction.size()), match.captured(4)};
}

QString writeListWorkbook(const QString &path, const ListRows &rows)
{
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(fileName.constData());
    if (!workbook)
        return QStringLiteral("%1: the workbook cannot be made").arg(path);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    NumberFormats formats(workbook);
    const QChar separator = format::decimalSeparator();
    std::vector<double> widths;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const QStringList &cells = rows[row];
        widths.resize(std::max<std::size_t>(widths.size(), std::size_t(cells.size())), 0);
        for (qsizetype column = 0; column < cells.size(); ++column) {
            if (cells[column].isEmpty())
                continue;
            writeCell(sheet, formats, row, column, cells[column], separator);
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
