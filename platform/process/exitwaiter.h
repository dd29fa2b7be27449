#pragma once

#include <QObject>

#include <sys/types.h>

class QSocketNotifier;

namespace qm::process {

// Waits for a started program to end without holding up the event loop, and
// without a deadline: for a partner program that the operator works in for as
// long as he needs. Emits ended() once, never from within the constructor. The
// program need not be our child (start() detaches what it starts).
//
//   const Started started = startCommandLine(commandLine);
//   auto *waiter = new ExitWaiter(started.pid, this);
//   connect(waiter, &ExitWaiter::ended, this, &MainWindow::showAgain);
class ExitWaiter : public QObject {
    Q_OBJECT

  public:
    explicit ExitWaiter(pid_t pid, QObject *parent = nullptr);
    ~ExitWaiter() override;

  signals:
    void ended();

  private:
    void finish();

    int pidFd_ = -1;
    QSocketNotifier *exit_ = nullptr;
    bool done_ = false;
};

} // namespace qm::process
