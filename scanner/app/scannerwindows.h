#pragma once

#include "scanner/app/channelwindow.h"
#include "scanner/app/cycledialog.h"
#include "scanner/app/logfile.h"
#include "scanner/app/requestlistwindow.h"
#include "scanner/channel/channels.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qm::ui {
class UiBridge;
}

// The scanner's windows beside its main dialog: the 254 channel windows, the
// cycle-request dialog and the request-list window, all hidden at start. A channel
// window is made when it is first asked for: building 254 of them was most of the
// scanner's start, and most channels of a site never poll.
namespace qm::scanner::app {

class ScannerWindows {
public:
    // `shownComputer` is the computer number of the main dialog (see CycleRequestDialog).
    ScannerWindows(const ombrel::Ombrel &ini, LocalClock clock, std::function<qint64()> shownComputer);

    // The window of a channel; made now if it was not yet. UI thread.
    ChannelWindow &channel(int index);
    // Calls `bind` with every channel window made so far and with each one made later.
    void bindEachChannel(std::function<void(ChannelWindow &)> bind);
    // The channel windows made so far.
    std::vector<ChannelWindow *> madeChannels() const;
    using Change = std::function<void(ChannelWindow &)>;
    // A change of a channel window: made at once on the UI thread, after those the
    // workers queued before it; queued from a worker, which need not wait for it.
    // The UI thread takes the queued changes in one go, in the order they came, and
    // then takes no more for kChangeBatch: a poll's lines wake it a few times a
    // second, not for every frame. Changes left when the windows go are dropped.
    void change(int index, Change change);
    // From a worker: the queued changes are made before anything the worker asks of
    // the UI thread after this (a message box shows over the lines before it).
    void takeChangesNext();

    CycleRequestDialog cycle;
    RequestListWindow requestList;

    static constexpr std::chrono::milliseconds kChangeBatch{40};

private:
    struct Queued {
        int index;
        Change change;
    };
    void makeQueued();
    void makeQueuedNow();
    void make(std::vector<Queued> &taken);

    const ombrel::Ombrel m_ini;
    const bool m_offerDump;
    std::function<void(ChannelWindow &)> m_bind;
    std::vector<std::unique_ptr<ChannelWindow>> m_channels; // null until made
    std::mutex m_queueMutex;
    std::vector<Queued> m_queued;
    bool m_takeScheduled = false; // a take is posted or its batch timer runs
    QTimer m_batchTimer;
    QObject m_uiContext; // last: the posted takes die before what they use
};

// Each channel writes into its window, and through it into the log file.
ScannerChannels::OutputFactory windowOutputs(ScannerWindows &windows, ScannerLogFile &logFile,
                                             ui::UiBridge &bridge);

} // namespace qm::scanner::app
