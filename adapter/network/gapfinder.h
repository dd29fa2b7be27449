#pragma once

#include "adapter/core/clock.h"
#include "adapter/intake/livestore.h"
#include "adapter/network/taskrequests.h"
#include "common/config/ombrel.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>
#include <vector>

// The gap finder: flow computers that call in cannot be polled, so the adapter looks
// for what their runs have not delivered (static parameters while a run has no
// contract hour, missing days of sut38, missing hours of rour) and asks the network
// server to have them read again.
//
//   GapFinder finder(intake.store, intake.ombrel, intake.clock);
//   TaskSender sender(adapter.networkServerStart(), intake.ombrel);
//   GapScan scan(finder, sender, intake.clock);
//   scan.watch(&form);
namespace qm::adapter {

class GapFinder {
  public:
    GapFinder(LiveStore store, ombrel::Ombrel ombrel, LocalClock clock);

    // The requests of one scan of the network pipes' ident rows (FindHoles). The
    // rows of a flow computer without a section in ombrel.ini are deleted. No table
    // is open when it returns. Table errors reach the caller.
    std::vector<TaskRequest> findHoles() const;

    // Static parameters of every run of a flow computer that calls in (IPServ 1)
    // and has no ident row, or one without contract hour.
    std::vector<TaskRequest> missingStatics() const;

  private:
    struct NetworkPipe;
    struct Scan;

    std::vector<NetworkPipe> networkPipes() const;
    void forget(const NetworkPipe &pipe) const;
    void holesOf(const NetworkPipe &pipe, const ombrel::SectionReader<ombrel::Kind::Qor> &section, Scan &scan) const;
    bool dailyHoles(const NetworkPipe &pipe, Scan &scan) const;
    void hourlyHoles(const NetworkPipe &pipe, bool dailySeen, Scan &scan) const;
    std::vector<QDateTime> timesOf(const QString &table, const NetworkPipe &pipe) const;

    LiveStore store_;
    ombrel::Ombrel ombrel_;
    LocalClock clock_;
};

// When the gap finder runs: when the main window is first shown and whenever it
// is activated (statics first, then the holes), and on its 60-second timer, which
// scans in the last ten minutes of an hour after the hour of the last scan. The
// timer runs from the start, and its first tick makes the first scan when the
// window was never shown. A scan collects its requests and closes its tables
// before it sends them, so a packet handled during a send finds nothing of it.
class GapScan : public QObject {
    Q_OBJECT

  public:
    struct Options {
        std::chrono::milliseconds timerInterval{60000};
    };

    GapScan(const GapFinder &finder, TaskSender &sender, LocalClock clock, Options options);
    GapScan(const GapFinder &finder, TaskSender &sender, LocalClock clock);

    // FormActivate: the statics, then a scan.
    void FormActivate();
    // Timer1Timer.
    void Timer1Timer();
    // Button1Click: a scan.
    void Button1Click();
    // A scan; false when it ended on an error (logged).
    bool FindHoles();

    // First show and activations of the main window run FormActivate.
    void watch(QObject *mainWindow);
    std::optional<QDateTime> lastScan() const { return lastScan_; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool scan(bool withStatics);

    const GapFinder &finder_;
    TaskSender &sender_;
    LocalClock clock_;
    QTimer Timer1_;
    std::optional<QDateTime> lastScan_;
    bool activationQueued_ = false;
};

} // namespace qm::adapter
