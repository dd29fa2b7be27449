#include "scanner/views/reportlist.h"

#include "platform/ui/fonts.h"
#include "scanner/fieldtext.h"

#include <QDialog>
#include <QHeaderView>

#include <algorithm>
#include <bit>

namespace qm::scanner {

QString controlName(int id) { return QStringLiteral("id%1").arg(id); }

QFont dialogFont(const char *face)
{
    return ui::designFont(QString::fromLatin1(face), 8);
}

ReportList::ReportList(int id, QWidget *parent, Selection selection) : QTableWidget(parent)
{
    setObjectName(controlName(id));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // Columns keep the pixel widths the views give, down to the 1-pixel ones.
    horizontalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(selection == Selection::Single ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
}

int ReportList::insertEmptyRow(int row)
{
    const int at = std::clamp(row, 0, rowCount());
    insertRow(at);
    return at;
}

void ReportList::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setItem(row, column, item);
}

QString ReportList::cell(int row, int column) const
{
    const QTableWidgetItem *at = item(row, column);
    return at ? at->text() : QString();
}

QString ReportList::caption(int column) const
{
    const QTableWidgetItem *header = horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

int InsertListColumn(ReportList *list, int index, int width, const QString &caption)
{
    if (!list)
        return -1;
    const int at = std::clamp(index, 0, list->columnCount());
    list->insertColumn(at);
    list->setHorizontalHeaderItem(at, new QTableWidgetItem(caption));
    list->setColumnWidth(at, width);
    return at;
}

void FitListToClient(QDialog *dialog)
{
    if (auto *list = dialog->findChild<ReportList *>(controlName(kResultListId), Qt::FindDirectChildrenOnly))
        list->setGeometry(dialog->rect());
}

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
    const std::uint32_t bits = field[0] | static_cast<std::uint32_t>(field[1]) << 8
                             | static_cast<std::uint32_t>(field[2]) << 16 | static_cast<std::uint32_t>(field[3]) << 24;
    AddTextRow(name, QString::asprintf("%.6f", static_cast<double>(std::bit_cast<float>(bits))));
}

} // namespace qm::scanner
