#pragma once

#include "platform/winmsg/winmsg.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <chrono>

namespace qm::process {
class WindowWaiter;
}

namespace qm::dispatcher {

// Starts a partner program whose window the dispatcher needs (the viewer, the
// outside programs) and waits for that window without holding up the event loop. A start
// that fails, or whose window does not come in time, is logged, and the next start
// waits for a pause that doubles with each failure in a row.
class PartnerStart : public QObject {
    Q_OBJECT

  public:
    struct Pauses {
        std::chrono::milliseconds windowWait{30000};
        std::chrono::milliseconds firstRetry{1000};
        std::chrono::milliseconds longestRetry{60000};
    };

    PartnerStart(QString caption, Pauses pauses, QObject *parent = nullptr);

    // Starts the program of the command line and waits for its window. False, and
    // nothing begun, while a start is under way or the pause after a failure lasts,
    // and when the program cannot be started.
    bool start(const QString &commandLine);
    bool isStarting() const { return m_waiter != nullptr; }

  signals:
    void windowFound(qm::winmsg::Hwnd hwnd);
    void windowMissing();

  private:
    void fail(const QString &what);
    void endWait();

    QString m_caption;
    Pauses m_pauses;
    process::WindowWaiter *m_waiter = nullptr;
    std::chrono::milliseconds m_retryPause{0};
    QDeadlineTimer m_retryAt; // expired: a start may begin
};

} // namespace qm::dispatcher
