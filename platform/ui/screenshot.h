#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Screenshots of windows for the documentation: tests render a window and store
// it as docs/screenshots/<name>.png (or under $QUELMAR_SCREENSHOT_DIR).
namespace qm::ui {

QString screenshotDir();

// Renders `widget` (shown first when hidden) and saves it; the saved path, or an
// empty text when it could not be written.
QString saveScreenshot(QWidget *widget, const QString &name);

// True when every pixel has one colour: a window that drew nothing.
bool looksBlank(const QImage &image);

} // namespace qm::ui
