#pragma once

#include "common/channelmap.h"
#include "common/config/ombrel.h"
#include "common/pollrequest.h"
#include "dispatcher/channelqueue.h"
#include "dispatcher/channeltable.h"
#include "dispatcher/clock.h"
#include "dispatcher/partnerstart.h"
#include "dispatcher/pollgroup.h"
#include "dispatcher/scannerlink.h"
#include "platform/process/programkeeper.h"
#include "dispatcher/viewerlink.h"
#include "platform/winmsg/winmsg.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace qm::dispatcher {

// Pace of the queue and schedule steps and deadlines on the partner programs.
struct QueueTimings {
    std::chrono::milliseconds queueStep{1000};    // offers the queue heads to the scanner
    std::chrono::milliseconds scheduleStep{1000}; // looks at the schedules and the trigger
    std::chrono::milliseconds scannerAnswer{5000};
    std::chrono::milliseconds viewerAnswer{10000};
    PartnerStart::Pauses partnerStart{};                  // the viewer
    process::ProgramKeeper::Pauses scannerRestart{};
};

enum class EnqueueResult {
    Queued,
    AlreadyQueued, // an automatic request that waits already
    NotPolled,     // the scanner polls the flow computer on no channel: dropped
    Refused        // a field does not fit the request word: dropped and logged
};

// The dispatcher's request queues: one per scanner channel, offered to the scanner
// once a second; the poll groups with their schedules and the pending remote
// trigger; and the messages the scanner and outside programs send the dispatcher.
// It lives on the UI thread and has no window of its own: the main dialog passes
// it the messages of its window "Teskar" (HandleMessage).
class RequestQueueWindow : public QObject {
    Q_OBJECT

  public:
    // Reads [groups] `retry_manual` and `retry_auto` now; the groups come with the
    // first channel map.
    explicit RequestQueueWindow(ombrel::Ombrel ini, LocalClock clock = systemLocalTime, QueueTimings timings = {},
                                QObject *parent = nullptr);

    // Queues one request in the queue of its flow computer's channel. A manual
    // request (front) goes to the head and replaces a waiting copy of itself; an
    // automatic one goes to the tail unless a copy waits already.
    EnqueueResult EnqueueRequest(bool front, const PollRequest &request);

    // Takes the scanner's channel map (the WM_COPYDATA payload): replaces the
    // channel table, reads the poll groups again, runs the queue step unless the
    // queue is locked and re-applies automatic mode. The queued requests stay. A
    // payload that is no channel map changes nothing (false, logged).
    bool LoadChannelMap(const QByteArray &payload);

    // Removes every queued request of one flow computer; returns how many.
    int DropComputerRequests(std::uint32_t number);

    // A locked queue keeps its requests and offers none; unlocking offers them
    // again from the next step (once a channel map has come).
    void SetQueueLocked(bool locked);
    bool isQueueLocked() const { return m_locked; }

    int QueuedRequestCount() const;
    // The channel whose queue takes a flow computer's requests; nothing when the
    // scanner does not poll it.
    std::optional<int> channelOf(std::uint32_t number) const { return m_table.channelOf(number); }
    const ChannelQueue &channelQueue(int channel) const { return m_queues.at(static_cast<std::size_t>(channel)); }

    // The groups as last read, in [groups] `order`.
    const QList<PollGroup> &groups() const { return m_groups; }

    // On: arms every schedule and looks at the schedules and the trigger every
    // second. Off: neither schedules nor triggers fire.
    void SetAutoMode(bool on);
    bool autoMode() const { return m_autoMode; }

    // Queues the requests of group `group` (from 0): every member's runs times the
    // group's letters. Automatic requests go to the tails in the group's order;
    // manual ones to the heads, so that each queue starts with them in the
    // group's order. A manual fire may name one member (from 1) and one of its
    // runs (0: all its runs).
    void FireGroup(int group, bool manual, int member = 0, int run = 0);

    // The group name a remote trigger asked for; the next schedule step fires the
    // first group of that name. A later trigger replaces one not yet consumed.
    void SetPendingTriggerName(const QString &name) { m_pendingTriggerName = name; }
    const QString &PendingTriggerName() const { return m_pendingTriggerName; }

    // The messages of the dispatcher's window that belong here: the channel map
    // (WM_COPYDATA), WM_DROP_COMPUTER_REQUESTS, WM_REQUEST_DONE and
    // WM_QUEUE_CONTROL. Returns their result (0), or nothing for other messages.
    // The map and the drop notice count only from the program that owns the
    // window "Сканер".
    std::optional<std::int32_t> HandleMessage(const winmsg::Message &message);

    // One step of each timer, for the timers and for tests.
    void QueueStep();
    void ScheduleStep();

    // The scanner: its start and keeping, and the road of poll requests to it.
    ScannerLink &scanner() { return m_scanner; }
    bool isQueueStepRunning() const { return m_queueTimer.isActive(); }
    bool isScheduleStepRunning() const { return m_scheduleTimer.isActive(); }

  signals:
    // A channel map was taken: the pages show the new groups and computers.
    void channelMapLoaded();
    // An outside program locked or unlocked the queue (WM_QUEUE_CONTROL): the main
    // dialog ticks or clears its lock box.
    void queueLockChanged(bool locked);

  private:
    struct TickScanner {
        bool lookedUp = false;
        winmsg::Hwnd hwnd = 0;
    };

    bool SendQueueHead(ChannelQueue &queue, TickScanner &scanner);
    void updateQueueTimer();
    void queueControl(std::uint32_t command);
    bool fromScanner(const winmsg::Message &message) const;
    QList<PollRequest> groupRequests(const PollGroup &group, int member, int run) const;

    ombrel::Ombrel m_ini;
    LocalClock m_clock;
    int m_retryManual = 1;
    int m_retryAuto = 1;
    ChannelTable m_table;
    std::array<ChannelQueue, kScannerChannels> m_queues;
    std::uint64_t m_lastId = 0;
    bool m_mapLoaded = false;
    bool m_locked = false;
    bool m_autoMode = false;
    QList<PollGroup> m_groups;
    QString m_pendingTriggerName;
    std::optional<int> m_lastScheduleSecond;
    QTimer m_queueTimer;
    QTimer m_scheduleTimer;
    ScannerLink m_scanner;
    ViewerLink m_viewer;
};

} // namespace qm::dispatcher
