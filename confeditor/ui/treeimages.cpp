#include "confeditor/ui/treeimages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qm::confeditor {

namespace {

constexpr int kSize = 16;

void drawFolder(QPainter &p)
{
    p.setPen(QColor(0x9a, 0x6b, 0x00));
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    QPainterPath tab;
    tab.moveTo(1.5, 4.5);
    tab.lineTo(1.5, 2.5);
    tab.lineTo(6.5, 2.5);
    tab.lineTo(8.0, 4.5);
    p.drawPath(tab);
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
}

void drawPipe(QPainter &p)
{
    p.setPen(QColor(0x2f, 0x4f, 0x6f));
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
    p.drawPolygon(roof);
    p.setBrush(QColor(0x40, 0x60, 0x90)); // door
    p.drawRect(QRectF(6.5, 10.5, 3, 4));
}

} // namespace

QIcon treeImage(TreeImage image)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case TreeImage::Group:
        drawFolder(painter);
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
    painter.end();
    return QIcon(pixmap);
}

} // namespace qm::confeditor
