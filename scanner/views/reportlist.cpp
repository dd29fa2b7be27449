/*
 * Names controls by their ids and fills the lists found under those names. A CParamList is first
 * bound to a list, then given columns, then rows; the row helpers all format their value and end
 * in AddTextRow(), which keeps the row counter.
 */
#include "scanner/views/reportlist.h"

#include "platform/ui/fonts.h"
#include "scanner/frames/fieldtext.h"

#include <QDialog>

#include <bit>

namespace qm::scanner {

QString controlName(int id) { return QStringLiteral("id%1").arg(id); }

QFont dialogFont(const char *face)
{
    return ui::designFont(QString::fromLatin1(face), 8);
}

ReportList::ReportList(int id, QWidget *parent, Selection selection) : ui::ReportList(parent, selection)
{
    setObjectName(controlName(id));
}

int InsertListColumn(ReportList *list, int index, int width, const QString &caption)
{
    return list ? list->insertCaptionedColumn(index, width, caption) : -1;
}

void FitListToClient(QDialog *dialog)
{
    // Only a direct child is taken, since the dialog's rect() is in the coordinates of its own
    // children.
    if (auto *list = dialog->findChild<ReportList *>(controlName(kResultListId), Qt::FindDirectChildrenOnly))
        list->setGeometry(dialog->rect());
}

// Also restarts the row count. The list stays the dialog's, so it must outlive the calls that add
// to it.
bool CParamList::Bind(QWidget *dialog, int controlId)
{
    m_list = dialog->findChild<ReportList *>(controlName(controlId));
    m_row = 0;
    return m_list != nullptr;
}

int CParamList::AddColumn(int index, int width, const QString &caption)
{
    return InsertListColumn(m_list, index, width, caption);
}

void CParamList::AddBlankRow() { AddTextRow({}, {}); }

void CParamList::AddTextRow(const QString &name, const QString &text)
{
    // Without a list the counter stays put, so rows() remains 0.
    if (!m_list)
        return;
    const int row = m_list->insertEmptyRow(m_row++);
    m_list->setCell(row, 0, name);
    m_list->setCell(row, 1, text);
}

void CParamList::AddIntRow(const QString &name, int value) { AddTextRow(name, QString::number(value)); }

void CParamList::AddFloatRow(const QString &name, const std::uint8_t *field)
{
    AddTextRow(name, FormatFloatAuto(field, false));
}

void CParamList::AddFloat6Row(const QString &name, const std::uint8_t *field)
{
    // Assembled byte by byte, independent of the host's byte order: 00 00 80 3F gives 0x3F800000,
    // shown as 1.000000.
    const std::uint32_t bits = field[0] | static_cast<std::uint32_t>(field[1]) << 8
                             | static_cast<std::uint32_t>(field[2]) << 16 | static_cast<std::uint32_t>(field[3]) << 24;
    AddTextRow(name, QString::asprintf("%.6f", static_cast<double>(std::bit_cast<float>(bits))));
}

} // namespace qm::scanner
