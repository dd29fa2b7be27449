#pragma once

#include "platform/winmsg/watch.h"
#include "platform/winmsg/winmsg.h"

#include <QObject>
#include <QTimer>

#include <chrono>

class QSocketNotifier;

namespace qm::process {

// Waits for a window of this class and caption without holding up the event
// loop: for a UI thread whose loop runs (WaitForWindow blocks). Emits found() or
// timedOut() once, never from within the constructor.
//
//   auto *waiter = new WindowWaiter(QString(), QString::fromUtf16(Caption::Viewer), 30s, this);
//   connect(waiter, &WindowWaiter::found, this, &Dispatcher::sendReportRequest);
class WindowWaiter : public QObject {
    Q_OBJECT

  public:
    WindowWaiter(const QString &className, const QString &caption, std::chrono::milliseconds timeout,
                 QObject *parent = nullptr);

  signals:
    void found(qm::winmsg::Hwnd hwnd);
    void timedOut();

  private:
    void look();
    void finish();

    QString className_;
    QString caption_;
    winmsg::WindowWatch watch_;
    QSocketNotifier *changes_ = nullptr;
    QTimer lookAgain_;
    QTimer deadline_;
    bool done_ = false;
};

} // namespace qm::process
