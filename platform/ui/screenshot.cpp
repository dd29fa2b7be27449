/*
 * Renders a widget into a PNG in the screenshot directory, and tells whether an image is one flat
 * colour.
 */
#include "platform/ui/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace qm::ui {

QString screenshotDir()
{
    const QByteArray fromEnv = qgetenv("QUELMAR_SCREENSHOT_DIR");
    // A variable that is set but empty counts as unset, here and for the source directory below,
    // which then gives way to the current directory.
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    const QByteArray source = qgetenv("QUELMAR_SOURCE_DIR");
    return QDir(source.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(source))
        .filePath(QStringLiteral("docs/screenshots"));
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    if (!widget->isVisible())
        widget->show();
    // Lets the pending show and layout events run first, so that a window shown just now is
    // grabbed as it settles.
    QApplication::processEvents();
    const QString dir = screenshotDir();
    if (!QDir().mkpath(dir))
        return {};
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path, "PNG") ? path : QString();
}

bool looksBlank(const QImage &image)
{
    // A null image has no pixel at (0, 0) to compare the others with, so it counts as blank before
    // one is read.
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

} // namespace qm::ui
