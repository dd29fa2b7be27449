/*
 * Hands links to the desktop through QDesktopServices, behind one shared opener that is built on
 * the first call and never replaced here.
 */
#include "viewer/mainwindow/desktopopener.h"

#include <QDesktopServices>

namespace qm::viewer {

namespace {

class SystemOpener : public DesktopOpener {
  public:
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

DesktopOpener &systemOpener()
{
    static SystemOpener opener;
    return opener;
}

} // namespace qm::viewer
