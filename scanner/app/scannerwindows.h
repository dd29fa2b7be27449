#pragma once

#include "scanner/app/channelwindow.h"
#include "scanner/app/cycledialog.h"
#include "scanner/app/logfile.h"
#include "scanner/app/requestlistwindow.h"
#include "scanner/channel/channels.h"

#include <memory>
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
    // Where a worker's change of a channel window is queued, so that it runs on the
    // UI thread, and only while the windows last.
    QObject &uiContext() { return m_uiContext; }

    CycleRequestDialog cycle;
    RequestListWindow requestList;

private:
    const ombrel::Ombrel m_ini;
    const bool m_offerDump;
    std::function<void(ChannelWindow &)> m_bind;
    std::vector<std::unique_ptr<ChannelWindow>> m_channels; // null until made
    QObject m_uiContext;
};

// Each channel writes into its window, and through it into the log file.
ScannerChannels::OutputFactory windowOutputs(ScannerWindows &windows, ScannerLogFile &logFile,
                                             ui::UiBridge &bridge);

} // namespace qm::scanner::app
