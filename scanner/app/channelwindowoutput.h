#pragma once

#include "scanner/app/channelwindow.h"
#include "scanner/app/scannerwindows.h"
#include "scanner/app/logfile.h"
#include "scanner/channel/channeloutput.h"

namespace qm::ui {
class UiBridge;
}

// A channel's lines as its window shows them. Worker threads write here as well as
// the UI thread: the window changes on the UI thread, in the order the lines came,
// and a line reaches the daily log file at once, from the thread that wrote it.
namespace qm::scanner::app {

class ChannelWindowOutput : public ChannelOutput {
public:
    ChannelWindowOutput(ScannerWindows &windows, int index, ScannerLogFile &logFile, ui::UiBridge &bridge);

    void logLine(const QString &line) override;
    void statusLine(const QString &line) override;
    void stateText(const QString &text) override;
    void label(int control, const QString &text) override;
    void busy(bool busy) override;
    void logFileText(const QString &text) override;
    void beforeDialog() override;
    void messageBox(const QString &text, const QString &caption) override;

private:
    void onWindow(ScannerWindows::Change change);

    ScannerWindows &m_windows;
    const int m_index;
    ScannerLogFile &m_logFile;
    ui::UiBridge &m_bridge;
};

} // namespace qm::scanner::app
