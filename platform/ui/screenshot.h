#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Screenshots of windows for the documentation: tests render a window and store
// it as <name>.png under $QUELMAR_SCREENSHOT_DIR (the test main points it into the
// build tree; scripts/screenshots points it at docs/screenshots), else under
// docs/screenshots of the source tree.
namespace qm::ui {

QString screenshotDir();

// Renders `widget` (shown first when hidden) and saves it; the saved path, or an
// empty text when it could not be written.
QString saveScreenshot(QWidget *widget, const QString &name);

// True when every pixel has one colour: a window that drew nothing.
bool looksBlank(const QImage &image);

} // namespace qm::ui
