/*
 * Paints the icons in code, with no image files to load. A helper prepares a transparent pixmap
 * and hands a painter and an inset rectangle to a lambda, which places its shapes relative to that
 * rectangle. The link kinds share one computer shape and differ only in the colour passed; the two
 * group pictures share a folder, with or without a clock. Nothing is cached, so each call paints
 * anew, and as QPixmap needs it, the application object must exist first.
 */
#include "dispatcher/app/pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace qm::dispatcher::app::pictures {

namespace {

constexpr int kImageSize = 16;

QPixmap drawn(int size, const std::function<void(QPainter &, const QRectF &)> &draw)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content, so it must be filled before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps outlines off the pixmap's edge: size 16 leaves a 13 × 13 rectangle from 1.5
    // to 14.5.
    draw(painter, QRectF(0, 0, size, size).adjusted(1.5, 1.5, -1.5, -1.5));
    return pixmap;
}

// A flow computer: a case with a display, its colour telling the link kind.
QPixmap computer(const QColor &link)
{
    return drawn(kImageSize, [&](QPainter &p, const QRectF &r) {
        p.setPen(QPen(link.darker(170), 1));
        p.setBrush(link);
        p.drawRoundedRect(r, 2, 2);
        p.setBrush(QColor(210, 240, 210));
        p.drawRect(QRectF(r.left() + 2, r.top() + 2, r.width() - 4, r.height() / 2 - 1));
    });
}

QPixmap folder(bool clock)
{
    return drawn(kImageSize, [&](QPainter &p, const QRectF &r) {
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(r.left(), r.top() + 3, r.width(), r.height() - 3));
        p.drawRect(QRectF(r.left(), r.top() + 1, r.width() / 2, 2));
        if (!clock)
            return;
        // The face covers the lower right corner, 6.5 to 14.5 both ways, over the folder already
        // painted. Its hands point up and right, to three o'clock.
        const QRectF face(r.right() - 8, r.bottom() - 8, 8, 8);
        p.setPen(QPen(QColor(30, 60, 160), 1));
        p.setBrush(Qt::white);
        p.drawEllipse(face);
        p.drawLine(face.center(), QPointF(face.center().x(), face.top() + 1.5));
        p.drawLine(face.center(), QPointF(face.right() - 1.5, face.center().y()));
    });
}

QPixmap pipe()
{
    return drawn(kImageSize, [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(170, 170, 190));
        p.drawRect(QRectF(r.left(), r.center().y() - 3, r.width(), 6));
        p.setBrush(QColor(90, 90, 110));
        // Both flanges stand 3 in from the ends, at 4.5 and 9.5, and reach 2 above and below the
        // pipe.
        p.drawRect(QRectF(r.left() + 3, r.center().y() - 5, 2, 10));
        p.drawRect(QRectF(r.right() - 5, r.center().y() - 5, 2, 10));
    });
}

QPixmap root()
{
    return drawn(kImageSize, [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(QColor(20, 70, 20), 1));
        p.setBrush(QColor(60, 150, 60));
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(r.left() + 3, r.center().y()), QPointF(r.right() - 3, r.center().y()));
        p.drawLine(QPointF(r.center().x(), r.top() + 3), QPointF(r.center().x(), r.bottom() - 3));
    });
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 32}) {
        icon.addPixmap(drawn(size, [](QPainter &p, const QRectF &r) {
            p.setPen(QPen(QColor(20, 40, 110), 1));
            p.setBrush(QColor(50, 90, 190));
            p.drawRoundedRect(r, r.width() / 6, r.width() / 6);
            p.setPen(QPen(Qt::white, r.width() / 10));
            // Lines sit at quarters of the height: for size 16 the step is 3.25, giving 4.75, 8
            // and 11.25. The middle line ends 1.8 steps from the right edge instead of one.
            const qreal step = r.height() / 4;
            for (int line = 1; line <= 3; ++line)
                p.drawLine(QPointF(r.left() + step, r.top() + step * line),
                           QPointF(r.right() - step * (line == 2 ? 1.8 : 1), r.top() + step * line));
        }));
    }
    return icon;
}

QIcon treeImage(TreeImage image)
{
    switch (image) {
    case TreeImage::Root:
        return QIcon(root());
    case TreeImage::Group:
        return QIcon(folder(false));
    case TreeImage::ScheduledGroup:
        return QIcon(folder(true));
    case TreeImage::Direct:
        return QIcon(computer(QColor(120, 120, 120)));
    case TreeImage::Phone:
        return QIcon(computer(QColor(60, 110, 200)));
    case TreeImage::Adapter:
        return QIcon(computer(QColor(150, 90, 40)));
    case TreeImage::RadioPad:
        return QIcon(computer(QColor(200, 60, 60)));
    case TreeImage::Run:
        return QIcon(pipe());
    case TreeImage::Moscad:
        return QIcon(computer(QColor(130, 60, 160)));
    case TreeImage::RadioAdapter:
        return QIcon(computer(QColor(220, 130, 30)));
    case TreeImage::Tcp:
        return QIcon(computer(QColor(30, 140, 130)));
    }
    // Reached only by a value that matches no case; the caller then gets a null icon.
    return {};
}

} // namespace qm::dispatcher::app::pictures
