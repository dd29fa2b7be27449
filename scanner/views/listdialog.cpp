/*
 * Provides the frame shared by the list views: the template table, the conversion of dialog units
 * to pixels, the dialog with its one list, and the row helper that formats record fields into
 * cells. A view constructs the dialog, adds columns, walks records() and calls addRow() for each.
 * Reply, archive buffer and byte order are asked from the channel at each call and not kept here,
 * so the channel must outlive the dialog and still hold the reply while the view fills it.
 */
#include "scanner/views/listdialog.h"

#include "scanner/channel/channel.h"
#include "scanner/paging/pagingread.h"
#include "scanner/views/fieldformat.h"
#include "scanner/views/viewtexts.h"

#include <QFontMetrics>

#include <algorithm>
#include <iterator>

namespace qm::scanner {

namespace {

// Fields left out take the defaults of ListTemplate. The entry for 125 must stay, as the dialog
// falls back to it.
constexpr ListTemplate kTemplates[] = {
    {124, {317, 126}},
    {125, {380, 158}},
    {128, {357, 126}},
    {129, {422, 126}},
    {130, {368, 126}},
    {131, {368, 126}},
    {145, {422, 126}},
    {146, {422, 126}},
    {147, {422, 129}},
    {148, {219, 161}, "MS Sans Serif", true},
    {159, {617, 180}, "MS Shell Dlg", false, "Dialog"},
};

} // namespace

const ListTemplate *FindListTemplate(int id)
{
    const auto found =
        std::find_if(std::begin(kTemplates), std::end(kTemplates), [id](const ListTemplate &t) { return t.id == id; });
    return found == std::end(kTemplates) ? nullptr : found;
}

// A horizontal unit is a quarter of the font's average letter width, a vertical one an eighth of
// its height. With 312 pixels for the 52 letters and a height of 13, baseX is (12 + 1) / 2 = 6, so
// 368 x 126 units become 552 x 204 pixels.
QSize dialogUnitsToPixels(const QWidget *widget, QSize units)
{
    const QFontMetrics metrics(widget->font());
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average of the 52 letters; adding 1 before halving rounds it
    // to the nearest pixel.
    const int baseX = (letters / 26 + 1) / 2;
    const int baseY = metrics.height();
    return {units.width() * baseX / 4, units.height() * baseY / 8};
}

ListRow::ListRow(ResultListDialog &dialog, int row, const std::uint8_t *record)
    : m_dialog(dialog), m_row(row), m_record(record)
{
}

void ListRow::setText(int column, const QString &text) { m_dialog.list()->setCell(m_row, column, text); }

void ListRow::setFloat(int column, int offset) { setFloat(column, offset, m_dialog.swap()); }

void ListRow::setFloat(int column, int offset, bool swap) { setText(column, FormatFloatAuto(m_record + offset, swap)); }

void ListRow::setInt32(int column, int offset) { setText(column, FormatInt32(m_record + offset, m_dialog.swap())); }

void ListRow::setInt16(int column, int offset) { setText(column, FormatInt16(m_record + offset, m_dialog.swap())); }

ResultListDialog::ResultListDialog(CChannel &channel, int templateId, QWidget *parent)
    : QDialog(parent), m_channel(channel)
{
    const ListTemplate *shape = FindListTemplate(templateId);
    if (!shape)
        shape = FindListTemplate(125);
    setObjectName(QStringLiteral("dialog%1").arg(templateId));
    setWindowTitle(QString::fromUtf8(shape->caption));
    // The font must be set before resize() below, because the dialog units are measured with the
    // font of this widget.
    setFont(dialogFont(shape->font));
    m_list = new ReportList(kResultListId, this,
                            shape->singleSelection ? ReportList::Selection::Single : ReportList::Selection::Multiple);
    resize(dialogUnitsToPixels(this, shape->size));
    FitListToClient(this);
}

const std::uint8_t *ResultListDialog::reply() const { return m_channel.GetReplyFrame(); }

int ResultListDialog::address() const { return reply()[1]; }

int ResultListDialog::run() const { return reply()[4] & 0x0F; }

int ResultListDialog::replyFunction() const { return reply()[3]; }

bool ResultListDialog::swap() const { return m_channel.NeedsByteSwap(); }

int ResultListDialog::addColumn(const QString &caption, int width)
{
    return InsertListColumn(m_list, m_list->columnCount(), width, caption);
}

// The pointers lead into the channel's own buffer, not to copies, so they serve only until that
// buffer is filled again.
std::vector<const std::uint8_t *> ResultListDialog::records() const
{
    const int size = m_channel.GetRecordSize();
    if (size <= 0) {
        m_channel.PrintLog(pagingLine(text::kNoRecordSize, m_channel).arg(m_channel.RequestKindName()));
        return {};
    }
    // The clamp keeps the walk inside the buffer whatever size the channel reports. With 50 bytes
    // and records of 16, rows start at 0, 16 and 32, and the last 2 bytes are dropped.
    const int bytes = std::clamp(m_channel.GetArchiveSize(), 0, CChannel::kArchiveBufferSize);
    std::vector<const std::uint8_t *> records;
    records.reserve(static_cast<std::size_t>(bytes / size));
    for (int at = 0; at + size <= bytes; at += size)
        records.push_back(m_channel.GetArchiveBuffer() + at);
    return records;
}

ListRow ResultListDialog::addRow(const std::uint8_t *record) { return {*this, m_list->appendRow(), record}; }

// Keeps the list covering the client area when the user resizes the dialog. The constructor fits
// it once itself, since Qt holds back the resize event of a hidden widget until it is shown.
void ResultListDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FitListToClient(this);
}

} // namespace qm::scanner
