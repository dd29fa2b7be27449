#include "emulators/standins/launcher.h"

#include "platform/winmsg/winmsg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

namespace qm::standin {

namespace {

QString shellQuoted(const QString &word)
{
    QString quoted = word;
    // Inside single quotes a quote has to close the string, stand escaped and open it again: it's
    // becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

QString program()
{
    return QStringLiteral(QUELMAR_STANDIN);
}

bool installLauncher(const QString &folder, const QString &name, const QStringList &arguments)
{
    QString script = QStringLiteral("#!/bin/sh\nexec ") + shellQuoted(program());
    for (const QString &argument : arguments)
        script += QLatin1Char(' ') + shellQuoted(argument);
    // Arguments of the starter follow the configured ones.
    script += QStringLiteral(" \"$@\"\n");
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(script.toUtf8()) < 0)
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void endWindowOwners(const QString &caption)
{
    for (const winmsg::WindowInfo &window : winmsg::EnumWindows({}, caption))
        ::kill(window.pid, SIGKILL);
    // The signal does not wait for the process to end, so the windows are polled, for five seconds
    // at most; then the function returns either way.
    QElapsedTimer waited;
    waited.start();
    while (winmsg::FindWindow({}, caption) != 0 && waited.elapsed() < 5000)
        QThread::msleep(10);
}

} // namespace qm::standin
