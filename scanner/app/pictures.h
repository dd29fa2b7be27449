#pragma once

#include <QIcon>
#include <QPixmap>

// The scanner's pictures, drawn at start: the buttons of the main dialog and the
// channel windows, the state pictures of channels 1..8 and the tray icons.
namespace qm::scanner::app::pictures {

QPixmap startButton();
QPixmap stopKeepButton();
// Also the picture of the main dialog's reset button.
QPixmap stopDisconnectButton();
QPixmap dumpBox();
QPixmap idleState();
QPixmap busyState();
QIcon idleTray();
QIcon busyTray();
QIcon mainIcon();

} // namespace qm::scanner::app::pictures
