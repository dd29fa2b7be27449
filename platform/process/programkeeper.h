#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

#include <sys/types.h>

namespace qm::process {

class ExitWaiter;

// Keeps a partner program of the complex running, found by the caption of its
// window: watches the process that owns the window and, when it ends (killed,
// crashed, closed by hand), starts the program again after a pause, unless its
// window is back by then (another program started it), which is then watched
// instead. The pause doubles while the program keeps ending young or cannot be
// started, up to the longest, and is the first again after a long life: a partner
// that cannot start is tried now and then, never in a storm.
//
// Only whoever tells the partner to quit stops keeping it, and does so first
// (stop()). Lives on a thread with an event loop; waits for nothing.
//
//   ProgramKeeper keeper(QStringLiteral("the adapter"), adapterCaption, [] { return start({"kalmet"}).pid; },
//                        {}, lcPacketBuffer());
//   keeper.keep(); // watches the adapter that runs, or starts it
class ProgramKeeper : public QObject {
    Q_OBJECT

  public:
    struct Pauses {
        std::chrono::milliseconds first{1000};
        std::chrono::milliseconds longest{60000};
        std::chrono::milliseconds youngLife{60000}; // a program that ends sooner ended young
    };
    // Starts the program; its process, or 0 when it could not start (logged by it).
    using Start = std::function<pid_t()>;

    // `name` says what the program is in the log lines ("the network server").
    ProgramKeeper(QString name, QString caption, Start start, Pauses pauses, const QLoggingCategory &log,
                  QObject *parent = nullptr);

    // Keeps the program from now on: watches the process that owns its window, or
    // starts the program when there is none and no start of it is on its way.
    // False when it could not be started now, or its pause after an end is still
    // running (it is tried again after the pause).
    bool keep();
    // Watches a process started for the program elsewhere; it may still be coming up.
    void watch(pid_t pid);
    // From now on a program that ends stays ended, until keep().
    void stop();
    bool isKeeping() const { return keeping_; }

  signals:
    // The watched process ended.
    void ended(pid_t pid);
    // The program is started again after this pause.
    void restartPlanned(qint64 pauseMs);

  private:
    void processEnded(pid_t pid);
    void planRestart(std::chrono::milliseconds lived, const QString &why);

    QString name_;
    QString caption_;
    Start start_;
    Pauses pauses_;
    const QLoggingCategory &log_;
    bool keeping_ = false;
    pid_t watched_ = 0; // 0: none; else it runs, or its end is still to be told
    QPointer<ExitWaiter> waiter_;
    QElapsedTimer alive_;
    std::chrono::milliseconds pause_{0};
    QTimer restart_;
};

} // namespace qm::process
