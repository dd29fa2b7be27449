#include "scanner/app/scannerwindows.h"

#include "scanner/app/channelwindowoutput.h"
#include "scanner/channel/groupoptions.h"

namespace qm::scanner::app {

ScannerWindows::ScannerWindows(const ombrel::Ombrel &ini, LocalClock clock, std::function<qint64()> shownComputer)
    : cycle(ini, std::move(clock), std::move(shownComputer)), requestList(ini)
{
    const bool offerDump = readGroupOptions(ini).showDump;
    channels.reserve(kScannerChannels);
    for (int index = 0; index < kScannerChannels; ++index)
        channels.push_back(std::make_unique<ChannelWindow>(index, ini, offerDump));
}

ScannerChannels::OutputFactory windowOutputs(ScannerWindows &windows, ScannerLogFile &logFile, ui::UiBridge &bridge)
{
    return [&windows, &logFile, &bridge](int index) -> std::shared_ptr<ChannelOutput> {
        return std::make_shared<ChannelWindowOutput>(&windows.channel(index), logFile, bridge);
    };
}

} // namespace qm::scanner::app
