// A partner program for the tests of window messages and program starts.
//
//   winmsg_peer --class C --caption T [--user N] [--visible] [--no-handler]
//               [--delay ms] [--greet hwnd] [--single-instance] [--report-start]
//               [--more N]
//
// --more first registers N further windows of the class, captioned "T 1" to "T N".
#include "platform/winmsg/tests/peer.h"
#include "platform/process/process.h"
#include "platform/process/singleinstance.h"
#include "platform/winmsg/window.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <memory>
#include <optional>
#include <vector>

using namespace qm;
using namespace qm::winmsg;

namespace {

// What the handler remembers from one message to the next. The window is borrowed from main, where
// it outlives the event loop; -1 in lastShow means that no show was requested yet.
struct State {
    Window *window = nullptr;
    std::int32_t lastShow = -1;
    std::int32_t sequenceCount = 0;
    bool sequenceBroken = false;
    bool workDone = false;
};

// The value returned is the answer to a sent message. Messages not listed go to the window's
// default handler, so closing and showing still work while this handler is set.
std::int32_t handle(State &state, const Message &m)
{
    switch (m.msg) {
    case peer::Echo:
        return std::int32_t(m.wParam + m.lParam);
    case peer::CallBack: {
        // The post leaves before the send, so the test can see that a sent message is handled
        // ahead of a waiting post. With lParam 5 the test's window answers (5 + 100) * 2 = 210,
        // and this returns 211.
        PostMessage(m.wParam, peer::Posted, 0, 0);
        const SendResult asked = SendMessage(m.wParam, peer::Ask, m.lParam, 0);
        return asked.answered() ? asked.result + 1 : -1;
    }
    case peer::CrossSend:
        SendMessage(m.wParam, peer::Ask, m.lParam, 0);
        return 0;
    case peer::ReplyEarly:
        // The sender goes on with wParam from here, so the 999 below must never reach it. The
        // sleep keeps this thread busy, and a WorkDone sent meanwhile is handled only after
        // workDone is set.
        ReplyMessage(std::int32_t(m.wParam));
        QThread::msleep(m.lParam);
        state.workDone = true;
        return 999;
    case peer::Hang:
        QThread::msleep(m.lParam);
        return 77;
    case peer::SenderPid:
        return std::int32_t(m.senderPid);
    case peer::Sequence:
        // The count is also the next number expected. After 0 and 1 it is 2, so a 3 marks the
        // sequence broken, and nothing clears that mark again.
        if (std::int32_t(m.wParam) != state.sequenceCount)
            state.sequenceBroken = true;
        ++state.sequenceCount;
        return 0;
    case peer::SequenceCheck:
        return state.sequenceBroken ? -1 : state.sequenceCount;
    case peer::LastShow:
        return state.lastShow;
    case peer::WorkDone:
        return state.workDone ? 1 : 0;
    case peer::Recaption:
        // Builds on the current caption, so repeated messages add up: "B" becomes "B-1" and then
        // "B-1-2".
        state.window->setCaption(state.window->caption() + QStringLiteral("-%1").arg(m.wParam));
        return 0;
    case WM_COPYDATA: {
        // Sends back while the original sender still waits for this answer, so that sender must
        // handle sent messages during its wait.
        const SendResult back = SendCopyData(m.wParam, 0, m.dwData, m.data);
        return back.answered() ? std::int32_t(m.data.size()) : -1;
    }
    default:
        return state.window->defaultHandler(m);
    }
}

// Leaves four lines in the current directory: that directory, QUELMAR_HOME, the show command as a
// number and the arguments joined by "|". An unset variable gives an empty line, so the later
// lines keep their places.
void reportStart(const QStringList &arguments)
{
    QFile file(QDir::current().filePath(QStringLiteral("started.txt")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QStringList lines = {QDir::currentPath(), qEnvironmentVariable("QUELMAR_HOME"),
                               QString::number(std::uint32_t(qm::process::startupShowCommand())),
                               arguments.join(QLatin1Char('|'))};
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption classOption(QStringLiteral("class"), {}, QStringLiteral("name"));
    const QCommandLineOption captionOption(QStringLiteral("caption"), {}, QStringLiteral("text"));
    const QCommandLineOption userOption(QStringLiteral("user"), {}, QStringLiteral("value"));
    const QCommandLineOption delayOption(QStringLiteral("delay"), {}, QStringLiteral("ms"));
    const QCommandLineOption greetOption(QStringLiteral("greet"), {}, QStringLiteral("hwnd"));
    const QCommandLineOption visibleOption(QStringLiteral("visible"));
    const QCommandLineOption noHandlerOption(QStringLiteral("no-handler"));
    const QCommandLineOption singleOption(QStringLiteral("single-instance"));
    const QCommandLineOption reportOption(QStringLiteral("report-start"));
    const QCommandLineOption moreOption(QStringLiteral("more"), {}, QStringLiteral("count"));
    parser.addOptions({classOption, captionOption, userOption, delayOption, greetOption, visibleOption, noHandlerOption,
                       singleOption, reportOption, moreOption});
    parser.process(app);

    const QString className = parser.value(classOption);
    const QString caption = parser.value(captionOption);
    // Done before the single instance check, so a second instance reports its start too.
    if (parser.isSet(reportOption))
        reportStart(app.arguments().mid(1));

    // Declared outside the if so that the object lives until main ends and not just for the check.
    std::optional<qm::process::SingleInstance> instance;
    if (parser.isSet(singleOption)) {
        instance.emplace(className, caption);
        if (!instance->isFirst()) {
            instance->bringFirstForward();
            return peer::SecondInstanceExit;
        }
    }
    // Without the option the value is empty and converts to 0, so there is no delay. Otherwise the
    // windows appear that much later than the process.
    QThread::msleep(parser.value(delayOption).toUInt());
    // The greeting goes out before this program has a window of its own, and the start waits until
    // the send returns.
    if (parser.isSet(greetOption))
        SendMessage(parser.value(greetOption).toUInt(), peer::Greet, 0, 0);

    std::vector<std::unique_ptr<Window>> more;
    for (int i = 1; i <= parser.value(moreOption).toInt(); ++i)
        more.push_back(std::make_unique<Window>(className, caption + QStringLiteral(" %1").arg(i)));
    Window window(className, caption);
    // A handle of 0 means there is no window to reach; exit code 2 keeps this apart from the 3 of
    // a second instance.
    if (window.hwnd() == 0)
        return 2;
    State state;
    state.window = &window;
    window.setUserValue(parser.value(userOption).toInt());
    window.setVisible(parser.isSet(visibleOption));
    // The handler has no case for show requests: they pass through defaultHandler and arrive here
    // as a signal, which LastShow later reports.
    QObject::connect(&window, &Window::showRequested,
                     [&state](ShowCommand command) { state.lastShow = std::int32_t(command); });
    // With --no-handler closing and quitting are left to the window's own behaviour.
    if (!parser.isSet(noHandlerOption))
        window.setHandler([&state](const Message &m) { return handle(state, m); });
    return app.exec();
}
