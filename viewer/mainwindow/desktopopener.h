#pragma once

#include <QUrl>

// Opens a link with the desktop's default program ("mailto:" in the mail program).
// Tests put their own in its place, so that no test starts an application.
namespace qm::viewer {

class DesktopOpener {
  public:
    virtual ~DesktopOpener() = default;
    virtual bool open(const QUrl &url) = 0;
};

// The desktop's own handler.
DesktopOpener &systemOpener();

} // namespace qm::viewer
