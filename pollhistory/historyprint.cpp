#include "pollhistory/historyprint.h"

#include "platform/ui/fonts.h"
#include "pollhistory/texts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace qm::pollhistory {

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kTableFontTwips = 200; // cell height of the table font
constexpr int kTitleFontTwips = 300; // and of the title's
constexpr int kTitleX = 1600;
constexpr int kTopMargin = 720;
constexpr int kTableLeft = 720;
constexpr int kTableRight = 11400;
constexpr int kCellPad = 80; // from a column's left rule to its text

// Left rules of the table's seven columns: number, run and the five kinds.
constexpr std::array<int, 7> kColumnRules{720, 1240, 3600, 5160, 6720, 8280, 9840};

int columnLeft(int column)
{
    return kColumnRules[column];
}
int columnRight(int column)
{
    return column + 1 < int(kColumnRules.size()) ? kColumnRules[column + 1] : kTableRight;
}

// A serif font whose cell (ascent + descent) is `cellTwips` high on `device`, as
// a font asked for by its cell height is.
QFont serifFont(int cellTwips, QPaintDevice *device)
{
    constexpr qreal kProbePoints = 100;
    QFont font = ui::designFont(QStringLiteral("Times New Roman"), kProbePoints);
    const qreal probeCell = QFontMetricsF(font, device).height() * kTwipsPerInch / device->logicalDpiY();
    font.setPointSizeF(kProbePoints * cellTwips / probeCell);
    return font;
}

// Drawing in twips with y growing upwards from the top left of the printable
// area, so everything below the top has a negative y.
class TwipsPage {
  public:
    explicit TwipsPage(QPainter &painter)
        : m_painter(painter), m_scaleX(qreal(painter.device()->logicalDpiX()) / kTwipsPerInch),
          m_scaleY(qreal(painter.device()->logicalDpiY()) / kTwipsPerInch)
    {
        m_painter.setPen(QPen(Qt::black, 0)); // a hairline, as the printer's default pen
    }

    void setFont(const QFont &font)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, m_painter.device());
        m_lineHeight = int(std::lround((metrics.height() + metrics.leading()) / m_scaleY));
    }

    // The height of a line of the current font, its external leading included.
    int lineHeight() const { return m_lineHeight; }

    // Text whose cell has its top left corner at (x, top); cut at `right`.
    void text(int x, int top, const QString &text, int right = kTableRight)
    {
        const QRectF cell(x * m_scaleX, -top * m_scaleY, (right - x) * m_scaleX, m_lineHeight * m_scaleY);
        m_painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    void horizontalRule(int left, int right, int y)
    {
        m_painter.drawLine(QPointF(left * m_scaleX, -y * m_scaleY), QPointF(right * m_scaleX, -y * m_scaleY));
    }
    void verticalRule(int x, int top, int bottom)
    {
        m_painter.drawLine(QPointF(x * m_scaleX, -top * m_scaleY), QPointF(x * m_scaleX, -bottom * m_scaleY));
    }

  private:
    QPainter &m_painter;
    qreal m_scaleX;
    qreal m_scaleY;
    int m_lineHeight = 0;
};

// The titles of the seven printed columns: the number, the run and the times;
// each kind's mark follows its time.
QString columnTitle(int column)
{
    return column < 2 ? text::kColumnTitles[column].toString() : text::kColumnTitles[timeColumn(column - 2)].toString();
}

QString cellText(const HistoryRow &row, int column)
{
    if (column < 2)
        return row.cells[column];
    const int kind = column - 2;
    return row.cells[timeColumn(kind)] + row.cells[markColumn(kind)];
}

void printPage(TwipsPage &page, const QFont &titleFont, const QFont &tableFont, const HistoryList &list, int pageNumber)
{
    page.setFont(titleFont);
    page.text(kTitleX, -kTopMargin, text::kPrintTitle.toString() + list.refreshTime());

    page.setFont(tableFont);
    const int b = page.lineHeight();
    const int top = -3 * b - kTopMargin;
    page.horizontalRule(kTableLeft, kTableRight, top);
    for (int column = 0; column < int(kColumnRules.size()); ++column)
        page.text(columnLeft(column) + kCellPad, top - b / 2, columnTitle(column), columnRight(column));
    int y = top - 2 * b;
    page.horizontalRule(kTableLeft, kTableRight, y);

    const int first = firstRowOfPage(pageNumber);
    const int count = rowsOnPage(pageNumber, int(list.rows().size()));
    for (int i = first; i < first + count; ++i) {
        y -= b / 8;
        for (int column = 0; column < int(kColumnRules.size()); ++column)
            page.text(columnLeft(column) + kCellPad, y, cellText(list.rows()[i], column), columnRight(column));
        y -= b;
        page.horizontalRule(kTableLeft, kTableRight, y);
    }
    for (int x : kColumnRules)
        page.verticalRule(x, top, y);
    page.verticalRule(kTableRight, top, y);

    page.text(columnLeft(0) + kCellPad, y - 2 * b, text::kFailedLegend.arg(text::kFailedMark));
    if (list.hasSharedAddresses())
        page.text(columnLeft(0) + kCellPad, y - 3 * b, text::kSharedAddressLegend.arg(text::kSharedAddressMark));
}

} // namespace

void setUpHistoryPrinter(QPrinter &printer)
{
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool printHistory(const HistoryList &list, QPrinter &printer)
{
    const int pages = pageCount(int(list.rows().size()));
    int from = 1;
    int to = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    TwipsPage page(painter);
    const QFont titleFont = serifFont(kTitleFontTwips, &printer);
    const QFont tableFont = serifFont(kTableFontTwips, &printer);
    for (int number = from; number <= to; ++number) {
        if (number > from)
            printer.newPage();
        printPage(page, titleFont, tableFont, list, number);
    }
    return painter.end();
}

} // namespace qm::pollhistory
