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
// cycle-request dialog and the request-list window, all made hidden at start.
namespace qm::scanner::app {

struct ScannerWindows {
    // `shownComputer` is the computer number of the main dialog (see CycleRequestDialog).
    ScannerWindows(const ombrel::Ombrel &ini, LocalClock clock, std::function<qint64()> shownComputer);

    ChannelWindow &channel(int index) { return *channels[static_cast<std::size_t>(index)]; }

    std::vector<std::unique_ptr<ChannelWindow>> channels;
    CycleRequestDialog cycle;
    RequestListWindow requestList;
};

// Each channel writes into its window, and through it into the log file.
ScannerChannels::OutputFactory windowOutputs(ScannerWindows &windows, ScannerLogFile &logFile,
                                             ui::UiBridge &bridge);

} // namespace qm::scanner::app
