#pragma once

#include "common/config/ombrel.h"
#include "platform/process/programkeeper.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

#include <sys/types.h>

// Starting the network server when some flow computer calls in over IP.
namespace qm::adapter {

// True when a flow-computer section of ombrel.ini, walked in file order, has
// IPServ = 1 in the section "qor<its number>".
bool anyComputerCallsIn(const ombrel::Ombrel &ini);

// The network server's command line: [modules] halvorn, else "Halvorn".
QString networkServerCommand(const ombrel::Ombrel &ini);

// Starts the network server minimised when a flow computer calls in and no window
// "HALVORN" exists, and watches for its window without holding up the event loop.
// A start that fails, or a window that does not appear in time, is logged; the
// adapter works on without the server.
//
// The server is kept running (process::ProgramKeeper): one that ends, or cannot
// be started, is started again after a pause that doubles while it keeps dying
// young, also when it ends before its window appeared: only the adapter tells it
// to quit, and it stops watching first (stopWatching()). A server it finds
// running, which an earlier adapter started, is kept the same.
class NetworkServerStart : public QObject {
    Q_OBJECT

  public:
    using RestartPauses = process::ProgramKeeper::Pauses;

    explicit NetworkServerStart(std::chrono::milliseconds windowDeadline, QObject *parent = nullptr);
    NetworkServerStart(std::chrono::milliseconds windowDeadline, RestartPauses pauses, QObject *parent = nullptr);

    // The complex shuts down: a server that ends now stays ended.
    void stopWatching();

    // True when it started the server (its window may still be on its way).
    bool startIfNeeded(const ombrel::Ombrel &ini);
    // Starts the server minimised when its window is missing and no start of it is
    // on its way; true when a start is on its way, which ends in windowFound() or
    // failed().
    bool start(const ombrel::Ombrel &ini);

  signals:
    void windowFound();
    void failed(const QString &reason);
    // A server it started ended, or could not be started; a start follows after the pause.
    void restartPlanned(qint64 pauseMs);

  private:
    pid_t launch();
    void fail(const QString &reason);
    void endWindowWait();
    void serverEnded(pid_t pid);

    std::chrono::milliseconds windowDeadline_;
    process::ProgramKeeper keeper_;
    bool starting_ = false;
    QPointer<QObject> windowWaiter_; // of the start on its way
    std::optional<ombrel::Ombrel> ini_; // of the last start, for a restart
};

} // namespace qm::adapter
