#pragma once

#include <QString>

class QWidget;

namespace qm::test {

// Saves the widget's picture under `name` (platform/ui/screenshot.h) and checks
// that it was written and shows something.
void expectScreenshot(QWidget *widget, const QString &name);

} // namespace qm::test
