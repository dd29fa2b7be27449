#pragma once

#include <QString>

class QWidget;

namespace qm::ui {

// Tells the operator, in a message box, that an ini file the program works with
// is not text: its settings are the defaults, and nothing is written into it.
// Nothing when the file is text or missing.
void warnIfNotText(const QString &iniPath, QWidget *parent = nullptr);

} // namespace qm::ui
