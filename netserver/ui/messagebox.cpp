#include "netserver/ui/messagebox.h"

#include <QMessageBox>

namespace qm::netserver {

QMessageBox *showMessage(QWidget *parent, const QString &text, const QString &caption, bool information)
{
    // A lone carriage return breaks the line in the texts of the complex.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto *box = new QMessageBox(information ? QMessageBox::Information : QMessageBox::NoIcon, caption, shown,
                                QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        box->open();
    else
        box->show();
    return box;
}

} // namespace qm::netserver
