/*
 * Turns a channel's output calls into changes of its window and lines of the log file. A window
 * change travels as a lambda through onWindow to ScannerWindows under the channel's index, while
 * log text is written at once by the calling thread. messageBox chooses its route by the thread it
 * runs in.
 */
#include "scanner/app/channelwindowoutput.h"

#include "platform/ui/bridge.h"
#include "platform/ui/messagebox.h"
#include "scanner/app/scannerwindows.h"

#include <QCoreApplication>
#include <QThread>

namespace qm::scanner::app {

ChannelWindowOutput::ChannelWindowOutput(ScannerWindows &windows, int index, ScannerLogFile &logFile,
                                         ui::UiBridge &bridge)
    : m_windows(windows), m_index(index), m_logFile(logFile), m_bridge(bridge)
{
}

void ChannelWindowOutput::onWindow(ScannerWindows::Change change)
{
    m_windows.change(m_index, std::move(change));
}

void ChannelWindowOutput::logLine(const QString &line)
{
    m_logFile.write(line);
    // The line is captured by value, because the change may run after the caller's string is gone.
    onWindow([line](ChannelWindow &w) { w.appendLog(line); });
}

void ChannelWindowOutput::statusLine(const QString &line)
{
    m_logFile.write(line);
    onWindow([line](ChannelWindow &w) { w.appendStatus(line); });
}

void ChannelWindowOutput::stateText(const QString &text)
{
    onWindow([text](ChannelWindow &w) { w.setState(text); });
}

void ChannelWindowOutput::label(int control, const QString &text)
{
    onWindow([control, text](ChannelWindow &w) { w.setLabel(control, text); });
}

void ChannelWindowOutput::busy(bool busy)
{
    onWindow([busy](ChannelWindow &w) { w.setBusy(busy); });
}

// For text that belongs in the file alone: no window change is made.
void ChannelWindowOutput::logFileText(const QString &text) { m_logFile.write(text); }

void ChannelWindowOutput::beforeDialog() { m_windows.takeChangesNext(); }

void ChannelWindowOutput::messageBox(const QString &text, const QString &caption)
{
    const ui::MessageBoxRequest request{text, caption, ui::MB_OK};
    // The UI thread never waits on itself; a worker waits for the operator's answer.
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        ui::openMessageBox(nullptr, request, UiLanguage::Russian, [](int) {});
    } else {
        // This comes before the bridge call, because the worker is held there until the answer.
        beforeDialog();
        m_bridge.messageBox(request, UiLanguage::Russian);
    }
}

} // namespace qm::scanner::app
