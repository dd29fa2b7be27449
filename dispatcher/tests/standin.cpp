// A stand-in for the scanner or the viewer, started by the dispatcher in tests.
// Its role is the name it was started by ("scanner" or "virdane", through a link
// in the programs folder). It writes what it gets, one line each, into
// <role>.log in its current (home) folder:
//   started <arguments>
//   poll <wParam> <lParam>        (scanner; answers 1)
//   report <wParam> <lParam>      (viewer; answers 1)
// It adds its process id to <role>.pid there, for the test to end it.
// DISPATCHER_STANDIN_DELAY (ms) holds back its window; DISPATCHER_STANDIN_SLOW (ms)
// holds back each answer.
#include "common/captions.h"
#include "common/messages.h"
#include "platform/winmsg/window.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace qm;

namespace {

void logLine(const QString &role, const QString &line, const QString &suffix = QStringLiteral(".log"))
{
    QFile file(role + suffix);
    if (file.open(QIODevice::Append))
        file.write((line + u'\n').toUtf8());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString role = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    const bool scanner = role == QLatin1String(Program::Scanner);
    if (!scanner && role != QLatin1String(Program::Viewer))
        return 2;
    logLine(role, QString::number(QCoreApplication::applicationPid()), QStringLiteral(".pid"));
    logLine(role, QStringLiteral("started ") + app.arguments().mid(1).join(u' '));
    QThread::msleep(qEnvironmentVariableIntValue("DISPATCHER_STANDIN_DELAY"));

    winmsg::Window window(scanner ? QString() : QString::fromUtf16(Caption::ViewerClass),
                          QString::fromUtf16(scanner ? Caption::Scanner : Caption::Viewer));
    if (window.hwnd() == 0)
        return 3;
    const std::uint32_t expected = scanner ? WM_POLL_REQUEST : WM_AUTO_REPORT;
    const QString kind = scanner ? QStringLiteral("poll") : QStringLiteral("report");
    const int slow = qEnvironmentVariableIntValue("DISPATCHER_STANDIN_SLOW");
    window.setHandler([&](const winmsg::Message &m) -> std::int32_t {
        if (m.msg != expected)
            return window.defaultHandler(m);
        QThread::msleep(slow);
        logLine(role, QStringLiteral("%1 %2 %3").arg(kind).arg(m.wParam).arg(m.lParam));
        return 1;
    });
    return app.exec();
}
