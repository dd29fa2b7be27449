#include "platform/process/singleinstance.h"

#include "platform/posix/workfile.h"
#include "platform/winmsg/registry.h"
#include "platform/winmsg/winmsg.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::process {

namespace {

// Window names match without case, so the claim does too.
QString lockPath(const QString &folder, const QString &className, const QString &caption)
{
    const QByteArray name = (className.toLower() + QChar(0) + caption.toLower()).toUtf8();
    const QByteArray key = QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(20);
    return folder + QStringLiteral("/instance-%1.lock").arg(QString::fromLatin1(key));
}

QList<winmsg::WindowInfo> othersWindows(const QString &className, const QString &caption)
{
    QList<winmsg::WindowInfo> windows = winmsg::EnumWindows(className, caption);
    windows.removeIf([](const winmsg::WindowInfo &window) { return window.pid == ::getpid(); });
    return windows;
}

} // namespace

SingleInstance::SingleInstance(const QString &className, const QString &caption)
    : className_(className), caption_(caption)
{
    // Without the folder nobody could see a second copy: a keeper would start one
    // after another.
    const QString folder = winmsg::registry::folder();
    if (folder.isEmpty()) {
        cannotRun_ = true;
        first_ = false;
        return;
    }
    // The lock settles two programs that start at the same moment; the window
    // check also sees a program that shows such a window without the lock.
    lockFd_ = posix::openInWorkspace(lockPath(folder, className, caption), O_RDWR | O_CREAT).release();
    if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        first_ = false;
    }
    if (first_)
        first_ = othersWindows(className, caption).isEmpty();
}

SingleInstance::~SingleInstance()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

void SingleInstance::bringFirstForward() const
{
    for (const winmsg::WindowInfo &window : othersWindows(className_, caption_)) {
        if (window.visible) {
            winmsg::ShowWindow(window.hwnd, winmsg::ShowCommand::Restore);
            return;
        }
    }
}

} // namespace qm::process
