#include "platform/ui/showcommand.h"

#include <QWidget>

namespace qm::ui {

void applyShowCommand(QWidget *window, winmsg::ShowCommand command)
{
    switch (command) {
    case winmsg::ShowCommand::Hide:
        window->hide();
        break;
    case winmsg::ShowCommand::Minimize:
        window->showMinimized();
        break;
    case winmsg::ShowCommand::Restore:
        window->showNormal();
        window->raise();
        window->activateWindow();
        break;
    case winmsg::ShowCommand::ShowNormal:
    case winmsg::ShowCommand::Show:
        window->show();
        break;
    }
}

} // namespace qm::ui
