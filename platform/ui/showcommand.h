#pragma once

#include "platform/winmsg/winmsg.h"

class QWidget;

namespace qm::ui {

// Shows, hides, minimises or brings forward a program's window as another
// program asked with WM_SHOWWINDOW.
void applyShowCommand(QWidget *window, winmsg::ShowCommand command);

} // namespace qm::ui
