/*
 * Paints the small tree icons in code, so no image resources are needed. treeImage() clears a 16 ×
 * 16 pixmap, picks a drawing function by the enum value and wraps the result in a new icon on each
 * call. The link images are composed by drawLink(): first the common device body, then one or two
 * marks around it. Every drawing function sets the pen and brush it needs, because they share one
 * painter and inherit what the previous one left. linkImage() maps the text of a link to its enum
 * value.
 */
#include "confeditor/ui/treeimages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qm::confeditor {

namespace {

constexpr int kSize = 16;

void drawFolder(QPainter &p)
{
    // Most edges lie on half pixels: a pen one unit wide centred on 1.5 covers exactly the pixel
    // from 1 to 2, which keeps straight lines sharp under antialiasing.
    p.setPen(QColor(0x9a, 0x6b, 0x00));
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    QPainterPath tab;
    tab.moveTo(1.5, 4.5);
    tab.lineTo(1.5, 2.5);
    tab.lineTo(6.5, 2.5);
    tab.lineTo(8.0, 4.5);
    // The path stays open at the bottom; the filled body drawn next supplies that edge.
    p.drawPath(tab);
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
}

void drawPipe(QPainter &p)
{
    p.setPen(QColor(0x2f, 0x4f, 0x6f));
    // The gradient runs across the pipe, from just above its top edge at 5.5 to just below its
    // bottom edge at 10.5.
    QLinearGradient metal(0, 5, 0, 11);
    metal.setColorAt(0, QColor(0xd8, 0xe4, 0xf0));
    metal.setColorAt(1, QColor(0x5a, 0x7a, 0x9a));
    p.setBrush(metal);
    p.drawRect(QRectF(0.5, 5.5, 15, 5));
    p.setBrush(QColor(0x3a, 0x5a, 0x7a)); // flanges
    p.drawRect(QRectF(3.5, 3.5, 2, 9));
    p.drawRect(QRectF(10.5, 3.5, 2, 9));
}

void drawRadioComputer(QPainter &p)
{
    p.setPen(QColor(0x20, 0x40, 0x20));
    p.setBrush(QColor(0x6a, 0xa8, 0x4f));
    p.drawRect(QRectF(0.5, 6.5, 10, 9));
    p.setBrush(QColor(0xe8, 0xf4, 0xe0)); // display
    p.drawRect(QRectF(2.5, 8.5, 6, 3));
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.5)); // antenna
    p.drawLine(QPointF(8, 6.5), QPointF(8, 1));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xd0, 0x20, 0x20), 1.3)); // radio waves
    // Qt counts arc angles in sixteenths of a degree from three o'clock, so this spans -50° to
    // +50° and opens to the right. Both arcs have their centre at (9, 2), near the antenna's tip,
    // with radii 3 and 5.
    p.drawArc(QRectF(6, -1, 6, 6), -50 * 16, 100 * 16);
    p.drawArc(QRectF(4, -3, 10, 10), -50 * 16, 100 * 16);
}

void drawStation(QPainter &p)
{
    p.setPen(QColor(0x50, 0x30, 0x20));
    p.setBrush(QColor(0xe0, 0xd0, 0xb0));
    p.drawRect(QRectF(2.5, 7.5, 11, 7));
    p.setBrush(QColor(0xb0, 0x40, 0x30)); // roof
    QPolygonF roof;
    roof << QPointF(1, 8) << QPointF(8, 2) << QPointF(15, 8);
    // Drawn after the walls, so that the eaves at y = 8 cover the walls' upper edge at 7.5.
    p.drawPolygon(roof);
    p.setBrush(QColor(0x40, 0x60, 0x90)); // door
    p.drawRect(QRectF(6.5, 10.5, 3, 4));
}

void drawClock(QPainter &p)
{
    p.setPen(QColor(0x20, 0x30, 0x60));
    p.setBrush(Qt::white);
    // The clock takes the lower right quarter and overlaps the folder, so the folder has to be
    // drawn first.
    p.drawEllipse(QRectF(7.5, 7.5, 8, 8));
    p.drawLine(QPointF(11.5, 11.5), QPointF(11.5, 9));
    p.drawLine(QPointF(11.5, 11.5), QPointF(13.5, 11.5));
}

// The body that every link image shares: a device with a display.
void drawDevice(QPainter &p, const QColor &colour)
{
    p.setPen(QColor(0x20, 0x20, 0x30));
    p.setBrush(colour);
    // The body leaves about six pixels free above it and five to its left, where the marks of the
    // links go.
    p.drawRect(QRectF(5.5, 6.5, 10, 9));
    p.setBrush(QColor(0xe8, 0xf4, 0xe0));
    p.drawRect(QRectF(7.5, 8.5, 6, 3));
}

void drawCable(QPainter &p)
{
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.5));
    // Without this the cable's curve would be filled with the display colour that drawDevice()
    // left in the painter.
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(5.5, 13);
    cable.cubicTo(2, 13, 3, 4, 0.5, 4);
    p.drawPath(cable);
}

void drawHandset(QPainter &p, const QRectF &box)
{
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    QPainterPath handset;
    handset.moveTo(box.left(), box.bottom());
    handset.lineTo(box.left(), box.top() + 1);
    // The control point lies above the box, but the curve only goes halfway to it: with a top of
    // 1.5 it runs from 2.5 towards 0.5 and peaks at 1.5, the edge of the box.
    handset.quadTo(box.center().x(), box.top() - 1, box.right(), box.top() + 1);
    handset.lineTo(box.right(), box.bottom());
    handset.lineTo(box.right() - 2, box.bottom());
    handset.quadTo(box.center().x(), box.top() + 1.5, box.left() + 2, box.bottom());
    handset.closeSubpath();
    p.drawPath(handset);
}

void drawLinePair(QPainter &p)
{
    p.setPen(QPen(QColor(0xb0, 0x30, 0x20), 1.2));
    // Both wires end at x = 5.5, the device's left edge, and stay below the handset that
    // RemoteAdapter adds.
    p.drawLine(QPointF(0, 9.5), QPointF(5.5, 9.5));
    p.setPen(QPen(QColor(0x20, 0x50, 0xb0), 1.2));
    p.drawLine(QPointF(0, 12.5), QPointF(5.5, 12.5));
}

void drawAntenna(QPainter &p)
{
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.5));
    p.drawLine(QPointF(13, 6.5), QPointF(13, 0.5));
    p.setBrush(QColor(0xe0, 0x80, 0x10));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(13, 1.5), 1.5, 1.5);
}

void drawNetwork(QPainter &p)
{
    p.setPen(QPen(QColor(0x10, 0x40, 0x80), 1));
    p.setBrush(QColor(0x9c, 0xc8, 0xf0));
    p.drawEllipse(QRectF(0.5, 0.5, 8, 8));
    // The inner ellipse and the line across are outlines only; a brush here would paint over the
    // globe.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 0.5, 4, 8));
    p.drawLine(QPointF(0.5, 4.5), QPointF(8.5, 4.5));
    // Ties the globe to the device body, whose corner is at (5.5, 6.5).
    p.drawLine(QPointF(4.5, 8.5), QPointF(6.5, 10.5));
}

void drawLink(QPainter &p, TreeImage image)
{
    switch (image) {
    case TreeImage::Direct:
        drawDevice(p, QColor(0x5a, 0x8a, 0xc8));
        drawCable(p);
        return;
    case TreeImage::Phone:
        drawDevice(p, QColor(0xc8, 0xa0, 0x50));
        drawHandset(p, QRectF(0.5, 1.5, 9, 4));
        return;
    case TreeImage::Adapter:
        drawDevice(p, QColor(0xa0, 0xa0, 0xa8));
        drawLinePair(p);
        return;
    case TreeImage::RadioPad:
        drawDevice(p, QColor(0xd0, 0x70, 0x40));
        drawAntenna(p);
        return;
    case TreeImage::RemoteAdapter:
        drawDevice(p, QColor(0xa0, 0xa0, 0xa8));
        drawLinePair(p);
        drawHandset(p, QRectF(0.5, 1.5, 9, 4));
        return;
    case TreeImage::Tcp:
        drawDevice(p, QColor(0x50, 0xa8, 0xa0));
        drawNetwork(p);
        return;
    default:
        return;
    }
}

} // namespace

TreeImage linkImage(const QString &connect)
{
    // Case matters: "TCP" gives Tcp, while "tcp" falls through to Group. "moscad" gives an image
    // that treeImage() draws itself, not through drawLink().
    static const std::pair<const char *, TreeImage> links[] = {
        {"direct", TreeImage::Direct},     {"phone", TreeImage::Phone},   {"adapter", TreeImage::Adapter},
        {"radiopad", TreeImage::RadioPad}, {"moscad", TreeImage::Moscad}, {"r_adapter", TreeImage::RemoteAdapter},
        {"TCP", TreeImage::Tcp},
    };
    for (const auto &[name, image] : links) {
        if (connect == QLatin1String(name))
            return image;
    }
    return TreeImage::Group;
}

QIcon treeImage(TreeImage image)
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined content; the transparent fill gives the drawing a clean
    // background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // There is no default: a value added to TreeImage without a case here gives an empty,
    // transparent icon.
    switch (image) {
    case TreeImage::Group:
        drawFolder(painter);
        break;
    case TreeImage::ScheduledGroup:
        drawFolder(painter);
        drawClock(painter);
        break;
    case TreeImage::Direct:
    case TreeImage::Phone:
    case TreeImage::Adapter:
    case TreeImage::RadioPad:
    case TreeImage::RemoteAdapter:
    case TreeImage::Tcp:
        drawLink(painter, image);
        break;
    case TreeImage::Run:
        drawPipe(painter);
        break;
    case TreeImage::Moscad:
        drawRadioComputer(painter);
        break;
    case TreeImage::Station:
        drawStation(painter);
        break;
    }
    // The painter must release the pixmap before the icon takes it over.
    painter.end();
    return QIcon(pixmap);
}

} // namespace qm::confeditor
