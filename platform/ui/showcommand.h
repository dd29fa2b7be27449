#pragma once

#include "platform/winmsg/winmsg.h"

#include <functional>

class QWidget;

namespace qm::ui {

// Shows, hides, minimises or brings forward a program's window as another
// program asked with WM_SHOWWINDOW.
void applyShowCommand(QWidget *window, winmsg::ShowCommand command);

// Calls `then` from the event loop once `window` has been painted for the first
// time, so that work which can wait leaves the window's first appearance alone.
// Never when the window goes before it is painted.
void afterFirstPaint(QWidget *window, std::function<void()> then);

} // namespace qm::ui
