#include "scanner/app/scannerwindows.h"

#include "scanner/app/channelwindowoutput.h"
#include "scanner/channel/groupoptions.h"

namespace qm::scanner::app {

ScannerWindows::ScannerWindows(const ombrel::Ombrel &ini, LocalClock clock, std::function<qint64()> shownComputer)
    : cycle(ini, std::move(clock), std::move(shownComputer)), requestList(ini), m_ini(ini),
      m_offerDump(readGroupOptions(ini).showDump), m_channels(kScannerChannels)
{
}

ChannelWindow &ScannerWindows::channel(int index)
{
    std::unique_ptr<ChannelWindow> &window = m_channels.at(static_cast<std::size_t>(index));
    if (!window) {
        window = std::make_unique<ChannelWindow>(index, m_ini, m_offerDump);
        if (m_bind)
            m_bind(*window);
    }
    return *window;
}

void ScannerWindows::bindEachChannel(std::function<void(ChannelWindow &)> bind)
{
    m_bind = std::move(bind);
    for (ChannelWindow *window : madeChannels())
        m_bind(*window);
}

std::vector<ChannelWindow *> ScannerWindows::madeChannels() const
{
    std::vector<ChannelWindow *> made;
    for (const std::unique_ptr<ChannelWindow> &window : m_channels) {
        if (window)
            made.push_back(window.get());
    }
    return made;
}

ScannerChannels::OutputFactory windowOutputs(ScannerWindows &windows, ScannerLogFile &logFile, ui::UiBridge &bridge)
{
    return [&windows, &logFile, &bridge](int index) -> std::shared_ptr<ChannelOutput> {
        return std::make_shared<ChannelWindowOutput>(windows, index, logFile, bridge);
    };
}

} // namespace qm::scanner::app
