/*
 * Turns pages whose positions are in millimetres into QPainter calls. renderDocument() opens the
 * painter on the printer, asks for a new page between pages and hands each one to renderPage(),
 * which scales it to the device and draws frames, then rules, then texts, so that text ends up on
 * top. The printer has to be set up before the painter begins, because full-page mode and
 * orientation decide where the painter's origin lies and how far the page reaches.
 */
#include "platform/report/render.h"

#include "platform/report/measure.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace qm::report {

namespace {

constexpr qreal kMillimetresPerInch = 25.4;

Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::Right:
        return Qt::AlignRight;
    case Align::Centre:
        return Qt::AlignHCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

void setUpPrinter(QPrinter &printer, const Document &document)
{
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(document.orientation);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void renderPage(QPainter &painter, const Page &page)
{
    // Device units per millimetre: at 254 dpi this is 254 / 25.4 = 10, so a box 20 mm wide becomes
    // 200 units.
    const qreal sx = painter.device()->logicalDpiX() / kMillimetresPerInch;
    const qreal sy = painter.device()->logicalDpiY() / kMillimetresPerInch;
    const auto scaled = [&](const QRectF &r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };
    const auto pen = [&](int width, const QColor &colour = Qt::black) {
        return QPen(colour, penWidth(width) * sx, Qt::SolidLine, Qt::SquareCap);
    };

    painter.setBrush(Qt::NoBrush);
    for (const Frame &frame : page.frames) {
        painter.setPen(pen(frame.pen));
        painter.drawRect(scaled(frame.rect));
    }
    for (const Rule &rule : page.rules) {
        painter.setPen(pen(rule.pen));
        const QLineF &l = rule.line;
        painter.drawLine(QLineF(l.x1() * sx, l.y1() * sy, l.x2() * sx, l.y2() * sy));
    }
    std::optional<FontSpec> font; // the painter's, set only when it changes
    for (const TextRun &run : page.texts) {
        // An empty optional is unequal to any font, so the first run sets one.
        if (font != run.font) {
            painter.setFont(fontOf(run.font));
            font = run.font;
        }
        painter.setPen(run.colour);
        // Without Qt::TextDontClip the text is cut at its box, as on the form.
        painter.drawText(scaled(run.box), alignmentOf(run.align) | Qt::AlignTop | Qt::TextSingleLine, run.text);
    }
}

bool renderDocument(const Document &document, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool first = true;
    for (const Page &page : document.pages) {
        // The painter begins on a first page of its own; calling newPage() ahead of it would leave
        // a blank sheet in front.
        if (!first && !printer.newPage())
            return false;
        first = false;
        renderPage(painter, page);
    }
    return painter.end();
}

} // namespace qm::report
