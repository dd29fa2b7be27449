#pragma once

#include "platform/winmsg/winmsg.h"
#include "scanner/channel/channels.h"
#include "scanner/requests/scannercore.h"

#include <chrono>
#include <functional>

// What the scanner's windows ask of the polling side: its channels, the start of
// a request described by the main dialog, the stops of the channel windows, and
// the wait for a stopped worker to hand over what it collected. The program runs
// it over the scanner core; the window tests put in a recorder.
namespace qm::scanner::app {

class PollingEngine {
public:
    virtual ~PollingEngine() = default;

    virtual ScannerChannels &channels() = 0;
    virtual void BuildChannelMap() = 0;
    // Returns at once; refusals go to the channel's status box.
    virtual void StartRequest(const StartForm &form) = 0;
    virtual void StopThread(int channel) = 0;
    virtual void StopAndDisconnect(int channel, bool keep) = 0;
    // False when the channel's worker had not ended by the deadline.
    virtual bool WaitUntilFree(int channel, std::chrono::milliseconds deadline) = 0;
    // The adapter window found last, at start or by a last-record query; 0: none.
    virtual winmsg::Hwnd AdapterWindow() const = 0;
};

// The scanner core behind the windows. `mapRead` hears the [groups] options each
// time the channel map is read with them.
class CoreEngine : public PollingEngine {
public:
    using MapRead = std::function<void(const GroupOptions &options)>;
    explicit CoreEngine(ScannerCore &core, MapRead mapRead = {}) : m_core(core), m_mapRead(std::move(mapRead)) {}

    ScannerChannels &channels() override { return m_core.channels(); }
    void BuildChannelMap() override
    {
        m_core.BuildChannelMap();
        if (m_mapRead)
            m_mapRead(m_core.channels().options());
    }
    void StartRequest(const StartForm &form) override { m_core.StartRequest(form); }
    void StopThread(int channel) override { m_core.StopThread(channel); }
    void StopAndDisconnect(int channel, bool keep) override { m_core.StopAndDisconnect(channel, keep); }
    bool WaitUntilFree(int channel, std::chrono::milliseconds deadline) override
    {
        return m_core.WaitUntilFree(channel, deadline);
    }
    winmsg::Hwnd AdapterWindow() const override { return m_core.road()->AdapterWindow(); }

private:
    ScannerCore &m_core;
    MapRead m_mapRead;
};

} // namespace qm::scanner::app
