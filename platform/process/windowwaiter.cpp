#include "platform/process/windowwaiter.h"

#include <QSocketNotifier>

namespace qm::process {

namespace {

// Without a change notice the waiter looks again this often.
constexpr std::chrono::milliseconds kLookInterval{50};

} // namespace

WindowWaiter::WindowWaiter(const QString &className, const QString &caption, std::chrono::milliseconds timeout,
                           QObject *parent)
    : QObject(parent), className_(className), caption_(caption)
{
    if (watch_.descriptor() >= 0) {
        changes_ = new QSocketNotifier(watch_.descriptor(), QSocketNotifier::Read, this);
        connect(changes_, &QSocketNotifier::activated, this, [this] {
            watch_.takeChanges();
            look();
        });
    } else {
        connect(&lookAgain_, &QTimer::timeout, this, &WindowWaiter::look);
        lookAgain_.start(kLookInterval);
    }
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer); // never give up before the whole wait
    connect(&deadline_, &QTimer::timeout, this, [this] {
        finish();
        emit timedOut();
    });
    deadline_.start(timeout);
    // The window may be there already; say so from the event loop.
    QTimer::singleShot(0, this, &WindowWaiter::look);
}

void WindowWaiter::look()
{
    if (done_)
        return;
    if (const winmsg::Hwnd hwnd = winmsg::FindWindow(className_, caption_)) {
        finish();
        emit found(hwnd);
    }
}

void WindowWaiter::finish()
{
    done_ = true;
    deadline_.stop();
    lookAgain_.stop();
    if (changes_)
        changes_->setEnabled(false);
}

} // namespace qm::process
