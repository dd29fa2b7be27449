/*
 * Gives a window its record in the registry and its place in the Hub, and handles what arrives for
 * it. The constructor starts the hub, creates the record, which supplies the handle, and only then
 * attaches; a failure on the way leaves the handle at 0, and later changes then stay in memory.
 * The setters alter info_ and write the whole record again through saveRecord(). Messages pass
 * through handle() to the handler that was set, or to defaultHandler() when there is none.
 */
#include "platform/winmsg/window.h"

#include "platform/winmsg/hub.h"
#include "platform/winmsg/log.h"
#include "platform/winmsg/registry.h"

#include <QCoreApplication>
#include <QMetaMethod>

#include <optional>

namespace qm::winmsg {

namespace {

std::optional<ShowCommand> showCommandOf(std::uint32_t value)
{
    // The value comes out of a message, so it is checked: 9 gives Restore, while 3 matches no case
    // and gives nullopt, and then no signal is emitted.
    switch (ShowCommand(value)) {
    case ShowCommand::Hide:
    case ShowCommand::ShowNormal:
    case ShowCommand::Show:
    case ShowCommand::Minimize:
    case ShowCommand::Restore:
        return ShowCommand(value);
    }
    return std::nullopt;
}

} // namespace

Window::Window(const QString &className, const QString &caption, QObject *parent)
    : Window(className, caption, 0, parent)
{
}

Window::Window(const QString &className, const QString &caption, std::int32_t userValue, QObject *parent)
    : QObject(parent)
{
    info_.className = className;
    info_.caption = caption;
    info_.userValue = userValue;
    info_.pid = registry::currentProcess().pid;
    Hub &hub = Hub::instance();
    if (!hub.start())
        return;
    registry::Record record{info_, registry::currentProcess(), 0};
    if (!registry::create(record)) {
        qCCritical(lcWinmsg) << "cannot register the window" << className << caption;
        // The hub was started for this window, which will not be attached now.
        hub.stopWhenIdle();
        return;
    }
    info_.hwnd = record.info.hwnd;
    created_ = record.created;
    hub.attach(info_.hwnd, this);
}

Window::~Window()
{
    if (info_.hwnd == 0)
        return;
    // The record goes first, so that others stop finding the window before the hub lets go of it.
    registry::remove(info_.hwnd);
    Hub::instance().detach(info_.hwnd);
}

void Window::setCaption(const QString &caption)
{
    info_.caption = caption;
    saveRecord();
}

void Window::setUserValue(std::int32_t value)
{
    info_.userValue = value;
    saveRecord();
}

void Window::setVisible(bool visible)
{
    if (info_.visible == visible)
        return;
    info_.visible = visible;
    saveRecord();
}

void Window::setHandler(Handler handler)
{
    handler_ = std::move(handler);
}

std::int32_t Window::defaultHandler(const Message &message)
{
    switch (message.msg) {
    case WM_CLOSE:
        if (isSignalConnected(QMetaMethod::fromSignal(&Window::closeRequested)))
            emit closeRequested();
        else
            QCoreApplication::quit();
        break;
    case WM_QUIT:
        QCoreApplication::exit(0);
        break;
    case WM_SHOWWINDOW:
        if (const std::optional<ShowCommand> command = showCommandOf(message.wParam))
            emit showRequested(*command);
        break;
    default:
        break;
    }
    return 0;
}

std::int32_t Window::handle(const Message &message)
{
    if (!handler_)
        return defaultHandler(message);
    // A copy: the handler may destroy this window.
    const Handler handler = handler_;
    return handler(message);
}

void Window::saveRecord()
{
    if (info_.hwnd == 0)
        return;
    // created_ repeats the value that registry::create() gave, so an update does not put back the
    // 0 of a new record.
    if (!registry::update(registry::Record{info_, registry::currentProcess(), created_}))
        qCWarning(lcWinmsg) << "cannot update the record of window" << info_.hwnd;
}

} // namespace qm::winmsg
