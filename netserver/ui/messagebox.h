#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace qm::netserver {

// A message box with an OK button that does not hold up the event loop: the
// connections and the window go on while it is open. It deletes itself when
// closed. Empty caption: the program's own message box.
QMessageBox *showMessage(QWidget *parent, const QString &text, const QString &caption = {}, bool information = false);

} // namespace qm::netserver
