#include "platform/ui/reportlist.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace qm::ui {

namespace {

// Where a column keeps the width it was inserted with.
constexpr int kRequestedWidthRole = Qt::UserRole + 1;
// Room on both sides of a caption or cell text.
constexpr int kTextMargins = 12;

// A cell left-aligned unless told otherwise, without the alignment stored in each of
// the thousands of cells of a list. Its text can be replaced without a signal, for
// contents set at once (ReportList::setContents).
class Cell : public QTableWidgetItem {
  public:
    static constexpr int kType = QTableWidgetItem::UserType + 1;

    explicit Cell(const QString &text) : QTableWidgetItem(kType), text_(text) {}

    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return text_;
        QVariant value = QTableWidgetItem::data(role);
        if (role == Qt::TextAlignmentRole && !value.isValid())
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return value;
    }

    void setData(int role, const QVariant &value) override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            text_ = value.toString();
            textInItem_ = true;
        } else {
            plain_ = false;
        }
        QTableWidgetItem::setData(role, value);
    }

    // A cell that holds nothing but its text, which another text can take over.
    static Cell *plain(QTableWidgetItem *item)
    {
        auto *cell = item && item->type() == kType ? static_cast<Cell *>(item) : nullptr;
        return cell && cell->plain_ ? cell : nullptr;
    }
    const QString &text() const { return text_; }
    void replaceText(const QString &text)
    {
        text_ = text;
        // The item compares a text set later with the one it keeps.
        if (textInItem_)
            QTableWidgetItem::setData(Qt::DisplayRole, text);
    }

  private:
    QString text_;
    bool plain_ = true;
    bool textInItem_ = false; // a text was set through setData, and the item keeps it too
};

} // namespace

// Widths of texts in a face. A cell's is told from the widths of its characters and
// of each pair of them, each shaped once: a column of thousands of cells holds few.
// A text shaped whole is kept: shaping costs more than the rest of fitting a short
// list, and the lists of a window show the same captions, and pipe after pipe the
// same widest values, again and again.
class TextWidths {
  public:
    explicit TextWidths(const QFont &font);
    const QFont &font() const { return font_; }
    // None for a text of characters beyond Latin and Cyrillic: shape it whole.
    std::optional<qreal> estimate(const QString &text);
    // The width the text takes when drawn.
    int shaped(const QString &text);

  private:
    static constexpr qsizetype kShapedKept = 1000;
    static constexpr char16_t kCharacters = 0x500;
    // Pairs of ASCII characters, which most cells hold (numbers, dates), are kept in
    // a table: a hash look-up for each character of thousands of cells costs.
    static constexpr char16_t kAscii = 0x80;
    qreal single(char16_t code);
    // What `second` adds after `first`, for a pair not both ASCII (the table holds
    // those): the pair's width less the first's.
    qreal following(char16_t first, char16_t second);
    qreal shapedFollowing(char16_t first, char16_t second);

    QFont font_;
    QFontMetricsF metrics_;
    QFontMetrics wholeMetrics_;
    std::array<qreal, kCharacters> single_;
    std::vector<qreal> asciiFollowing_;
    QHash<quint32, qreal> following_;
    QHash<QString, int> shaped_;
};

TextWidths::TextWidths(const QFont &font) : font_(font), metrics_(font), wholeMetrics_(font)
{
    single_.fill(-1);
}

int TextWidths::shaped(const QString &text)
{
    const auto known = shaped_.constFind(text);
    if (known != shaped_.cend())
        return *known;
    if (shaped_.size() >= kShapedKept)
        shaped_.clear();
    return *shaped_.insert(text, wholeMetrics_.horizontalAdvance(text));
}

// The shaper places a text of these scripts pair by pair (advances and kerning), so
// the widths of its first character and of each pair with the one before make it up.
std::optional<qreal> TextWidths::estimate(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const auto *code = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = code + text.size();
    if (*code >= kCharacters)
        return std::nullopt;
    qreal width = single(*code);
    if (asciiFollowing_.empty())
        asciiFollowing_.assign(kAscii * kAscii, -1);
    // Pairs of ASCII characters straight from their table: most cells hold nothing else.
    for (++code; code != end; ++code) {
        const char16_t first = code[-1], second = *code;
        if (second >= kCharacters)
            return std::nullopt;
        if ((first | second) < kAscii) {
            qreal &pair = asciiFollowing_[first * kAscii + second];
            if (pair < 0)
                pair = shapedFollowing(first, second);
            width += pair;
        } else {
            width += following(first, second);
        }
    }
    return width;
}

qreal TextWidths::single(char16_t code)
{
    qreal &width = single_[code];
    if (width < 0)
        width = metrics_.horizontalAdvance(QString(QChar(code)));
    return width;
}

qreal TextWidths::following(char16_t first, char16_t second)
{
    const quint32 key = quint32(first) << 16 | second;
    const auto known = following_.constFind(key);
    if (known != following_.cend())
        return *known;
    return *following_.insert(key, shapedFollowing(first, second));
}

qreal TextWidths::shapedFollowing(char16_t first, char16_t second)
{
    const char16_t both[] = {first, second};
    return metrics_.horizontalAdvance(QString(reinterpret_cast<const QChar *>(both), 2)) - single(first);
}

ReportList::ReportList(QWidget *parent, Selection selection) : QTableWidget(parent)
{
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

ReportList::~ReportList() = default;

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
    setItem(row, column, new Cell(text));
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

int ReportList::insertCaptionedColumn(int index, int width, const QString &caption)
{
    const int at = std::clamp(index, 0, columnCount());
    insertColumn(at);
    setCaption(at, width, caption);
    fitColumn(at);
    return at;
}

void ReportList::setContents(const QList<Column> &columns, int rows, const CellText &text)
{
    // The cells of the last contents take the new texts where they can: making and
    // deleting thousands of cells costs more than their texts. Nothing of the last
    // contents stays selected or scrolled to.
    selectionModel()->clear();
    scrollToTop();
    horizontalScrollBar()->setValue(0);
    if (columnCount() != columns.size()) {
        setRowCount(0);
        setColumnCount(int(columns.size()));
    }
    // Not fitted here: the owner fits the columns to the new rows, never to the old.
    for (int column = 0; column < columnCount(); ++column)
        setCaption(column, columns[column].width, columns[column].caption);
    setRowCount(rows);
    if (rows == 0 || columns.isEmpty())
        return;
    {
        // The view hears of the cells once, below, not once a cell.
        const QSignalBlocker quiet(model());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columnCount(); ++column) {
                const QString *cellText = text(row, column);
                if (!cellText)
                    delete takeItem(row, column);
                else if (Cell *cell = Cell::plain(item(row, column)))
                    cell->replaceText(*cellText);
                else
                    setItem(row, column, new Cell(*cellText));
            }
        }
    }
    emit model()->dataChanged(model()->index(0, 0), model()->index(rowCount() - 1, columnCount() - 1));
}

void ReportList::setCaption(int column, int width, const QString &caption)
{
    // A view shown again gives its columns the captions they have: the header is
    // told of a caption only when it changed.
    const QTableWidgetItem *shown = horizontalHeaderItem(column);
    if (!shown || shown->text() != caption || shown->data(kRequestedWidthRole).toInt() != width) {
        auto *header = new QTableWidgetItem(caption);
        header->setData(kRequestedWidthRole, width);
        setHorizontalHeaderItem(column, header);
    }
    if (width >= 0)
        setColumnWidth(column, width);
}

void ReportList::fitColumnWidths()
{
    for (int column = 0; column < columnCount(); ++column)
        fitColumn(column);
}

void ReportList::widenColumnsToText()
{
    widenToText_ = true;
}

void ReportList::fitColumn(int column)
{
    const QTableWidgetItem *header = horizontalHeaderItem(column);
    if (!header)
        return;
    const int requested = header->data(kRequestedWidthRole).toInt();
    if (widenToText_)
        setColumnWidth(column, widestCell(column, std::max(requested, captionWidth(column))));
    else if (requested == kFitCaption)
        setColumnWidth(column, captionWidth(column));
    else if (requested == kFitContents)
        setColumnWidth(column, widestCell(column, kTextMargins));
}

int ReportList::captionWidth(int column) const
{
    const QFont &face = horizontalHeader()->font();
    if (!captionWidths_ || captionWidths_->font() != face)
        captionWidths_ = std::make_unique<TextWidths>(face);
    return captionWidths_->shaped(caption(column)) + kTextMargins;
}

int ReportList::widestCell(int column, int atLeast) const
{
    if (!widths_ || widths_->font() != font())
        widths_ = std::make_unique<TextWidths>(font());
    // Shaping each of thousands of cells costs. The widths told from their pairs
    // order the cells as their shaped widths do: of those, only the first cell of
    // the widest is shaped, besides each cell that the pairs cannot tell.
    const auto shaped = [this](const QString &text) { return widths_->shaped(text) + kTextMargins; };
    // A cell's text without a copy where the cell keeps it: a list holds thousands.
    QString made;
    const auto textOf = [this, column, &made](int row) -> const QString & {
        const QTableWidgetItem *at = item(row, column);
        if (at && at->type() == Cell::kType)
            return static_cast<const Cell *>(at)->text();
        made = cell(row, column);
        return made;
    };
    int widest = atLeast;
    qreal widestEstimate = -1;
    int widestRow = -1;
    for (int row = 0; row < rowCount(); ++row) {
        const QString &text = textOf(row);
        const std::optional<qreal> estimate = widths_->estimate(text);
        if (!estimate) {
            widest = std::max(widest, shaped(text));
        } else if (*estimate > widestEstimate) {
            widestEstimate = *estimate;
            widestRow = row;
        }
    }
    if (widestRow >= 0)
        widest = std::max(widest, shaped(textOf(widestRow)));
    return widest;
}

} // namespace qm::ui
