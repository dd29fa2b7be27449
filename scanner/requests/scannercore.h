#pragma once

#include "scanner/channel/channels.h"
#include "scanner/frames/frames.h"
#include "scanner/requests/pollhistory.h"
#include "scanner/requests/requestcontext.h"
#include "scanner/requests/requestworker.h"
#include "scanner/results/packetroad.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QtGlobal>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QTimer;

// The scanner without its windows: the channels, the start of requests on their
// worker threads, their stops and the connections kept after them. The main
// dialog and the dispatcher's messages drive it on the UI thread; the tests drive
// it the same way.
//
//   ScannerCore core(environment, outputs, road, history);
//   core.BuildChannelMap();
//   core.StartRequest(form);                 // returns at once
//   core.StopThread(channel);                // asks; the worker ends by itself
namespace qm::scanner {

// What the main dialog says about a request.
struct StartForm {
    qint64 number = 1; // edit 1024
    int run = 1;       // edit 1025
    char letter = 'i';
    bool writeToDatabase = false; // "Запись в БД"
    // The period edits; years as the operator types them.
    int beginYear = 2000, beginMonth = 1, beginDay = 1, beginHour = 0;
    int endYear = 2049, endMonth = 12, endDay = 31, endHour = 23;
    CycleRequestChoices cycle; // the cycle-request dialog; its interval comes from [windows]
};

// How a request into the database that found the adapter's table busy is started
// again, while its channel serves its other computers: `pause` after it ended, once
// the channel has been free for `idle` (longer than the dispatcher's step between
// its offers, so that the requests waiting in its queue for the channel go first),
// `tries` times in all at most.
struct BusyTableRetry {
    std::chrono::milliseconds pause{5000};
    std::chrono::milliseconds idle{2000};
    int tries = 30;
};

class ScannerCore : public QObject {
public:
    // The road's adapter window is the one found now.
    ScannerCore(std::shared_ptr<const ChannelEnvironment> environment, const ScannerChannels::OutputFactory &outputs,
                std::shared_ptr<PacketRoad> road, std::shared_ptr<CPollHistory> history,
                BusyTableRetry busyTableRetry = {});
    // Stops every request and waits for the workers, which wake on the stop.
    ~ScannerCore() override;

    ScannerChannels &channels() { return m_channels; }
    CChannel &channel(int index) { return m_channels.channel(index); }
    const std::shared_ptr<PacketRoad> &road() const { return m_road; }

    void BuildChannelMap() { m_channels.BuildChannelMap(); }

    // Checks the request and starts the worker of its computer's channel; refusals
    // go to the channel's status box or pass in silence. It takes the place of a
    // retry of the same request that waits.
    void StartRequest(const StartForm &form);
    // The channel window's buttons: stop and keep the connection for [groups]
    // watch ms, or stop and close it. Neither waits for the worker; both drop the
    // channel's retries.
    void StopThread(int index);
    void StopAndDisconnect(int index, bool keep);

    // Whether the connection of the channel is kept open by its timer.
    bool IsKeepingConnection(int index) const;
    // Waits until the channel's worker has ended and its end was handled; false
    // at the deadline. Handles the UI thread's events meanwhile.
    bool WaitUntilFree(int index, std::chrono::milliseconds deadline);

private:
    static constexpr std::size_t kChannels = kScannerChannels;

    // A request started again after its table was found busy `tries` times.
    struct BusyRetry {
        StartForm form;
        int channel = 0;
        int tries = 0;
        QDeadlineTimer due;
    };

    void startRequest(const StartForm &form, int busyTries);
    void requestEnded(int index, unsigned generation, const StartForm &form, int busyTries, const RequestEnd &end);
    void retryLater(int index, const StartForm &form, int busyTries, const QString &table);
    void startDueRetries();
    bool isIdle(int index) const;
    void dropRetries(const std::function<bool(const BusyRetry &)> &which);
    void keepConnection(int index);
    void disconnectIdle(int index);
    QTimer &keepTimer(int index);
    void joinWorker(int index);

    std::shared_ptr<const ChannelEnvironment> m_environment;
    ScannerChannels m_channels;
    std::shared_ptr<PacketRoad> m_road;
    std::shared_ptr<CPollHistory> m_history;
    std::array<std::thread, kChannels> m_workers;
    std::array<RequestContext, kChannels> m_contexts; // of the running requests
    std::array<unsigned, kChannels> m_generation{}; // requests started, for ends that arrive late
    std::array<QTimer *, kChannels> m_keepTimers{};
    BusyTableRetry m_busyTableRetry;
    std::vector<BusyRetry> m_busyRetries;
    std::array<QElapsedTimer, kChannels> m_freeSince; // since the end of the last request
    QTimer *m_retryTimer = nullptr;
};

} // namespace qm::scanner
