/*
 * Paints small pictures with QPainter at run time, so no image files are loaded. Each public
 * function goes through drawn, which prepares the pixmap and hands a drawing function the painter
 * and the inner rectangle; the lamps share one more step, lamp, and differ in size and colour
 * only. Nothing is cached, so each call paints anew. QPixmap needs a running QGuiApplication, so
 * call these only after it exists.
 */
#include "scanner/app/pictures.h"

#include "platform/ui/fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace qm::scanner::app::pictures {

namespace {

constexpr int kButtonSize = 24;
constexpr int kStateSize = 16;

// The drawing function gets the square less 2 pixels on each side, which leaves room for outlines:
// size 24 gives a rectangle from 2 to 22, 20 wide.
QPixmap drawn(int size, const std::function<void(QPainter &, const QRectF &)> &draw)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels, so it must be cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(0, 0, size, size).adjusted(2, 2, -2, -2));
    return pixmap;
}

QPixmap lamp(int size, const QColor &colour)
{
    // Capturing the colour by reference is enough because drawn calls the function before it
    // returns.
    return drawn(size, [&](QPainter &p, const QRectF &r) {
        p.setPen(QPen(colour.darker(160), 1));
        p.setBrush(colour);
        p.drawEllipse(r);
    });
}

} // namespace

QPixmap startButton()
{
    return drawn(kButtonSize, [](QPainter &p, const QRectF &r) {
        QPainterPath arrow;
        arrow.moveTo(r.left() + 3, r.top());
        arrow.lineTo(r.right(), r.center().y());
        arrow.lineTo(r.left() + 3, r.bottom());
        arrow.closeSubpath();
        p.setPen(QPen(QColor(0, 100, 0), 1));
        p.setBrush(QColor(40, 170, 40));
        p.drawPath(arrow);
    });
}

QPixmap stopKeepButton()
{
    return drawn(kButtonSize, [](QPainter &p, const QRectF &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 60, 160));
        // The width divides into half a bar, a bar, half a bar, a bar and half a bar, 3.5 in all.
        // With a width of 20 a bar is about 5.7, and the margins and the gap are about 2.9 each.
        const qreal bar = r.width() / 3.5;
        p.drawRect(QRectF(r.left() + bar * 0.5, r.top(), bar, r.height()));
        p.drawRect(QRectF(r.right() - bar * 1.5, r.top(), bar, r.height()));
    });
}

QPixmap stopDisconnectButton()
{
    return drawn(kButtonSize, [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(QColor(120, 0, 0), 1));
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(r.adjusted(2, 2, -2, -2));
    });
}

QPixmap dumpBox()
{
    return drawn(kButtonSize, [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 210));
        p.drawRect(r);
        QFont font = ui::designFont(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("0x"));
    });
}

QPixmap idleState() { return lamp(kStateSize, QColor(160, 160, 160)); }

QPixmap busyState() { return lamp(kStateSize, QColor(230, 40, 30)); }

QIcon idleTray() { return QIcon(lamp(32, QColor(40, 170, 40))); }

QIcon busyTray() { return QIcon(lamp(32, QColor(230, 40, 30))); }

QIcon mainIcon()
{
    return QIcon(drawn(32, [](QPainter &p, const QRectF &r) {
        p.setPen(QPen(QColor(20, 60, 120), 2));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(r);
        p.drawLine(r.center(), QPointF(r.right() - 5, r.top() + 7));
    }));
}

} // namespace qm::scanner::app::pictures
