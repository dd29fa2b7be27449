/*
 * Turns feedback calls into an information box with an OK button and into an application-wide wait
 * cursor.
 */
#include "viewer/core/messageboxfeedback.h"

#include "platform/ui/messagebox.h"
#include "viewer/core/apptitle.h"

#include <QCursor>
#include <QGuiApplication>

namespace qm::viewer {

MessageBoxFeedback::MessageBoxFeedback(QWidget *parent, UiLanguage language) : parent_(parent), language_(language) {}

void MessageBoxFeedback::inform(const QString &text)
{
    if (text.isEmpty())
        return;
    ui::messageBox(parent_, text, QString::fromUtf16(text::ApplicationTitle), ui::MB_OK | ui::MB_ICONINFORMATION,
                   language_);
}

void MessageBoxFeedback::waiting(bool busy)
{
    // Qt stacks override cursors, so each waiting(true) needs one waiting(false), or the wait
    // cursor stays.
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace qm::viewer
