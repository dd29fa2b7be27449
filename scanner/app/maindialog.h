#pragma once

#include "common/config/ombrel.h"
#include "platform/winmsg/window.h"
#include "scanner/app/pollingengine.h"
#include "scanner/app/scannerwindows.h"

#include <QDialog>

#include <chrono>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

// The scanner's main dialog "Сканер" (dialog 102): the operator describes a
// request here and starts it, shows and hides the channel windows, and resets the
// channels after a change of the configuration. The dispatcher "Teskar" fills the
// same controls through its window messages and starts its requests here too.
namespace qm::scanner::app {

// How long the exit waits for the stopped requests to hand over what they
// collected, all channels together.
inline constexpr std::chrono::milliseconds kHandOverWait{20000};

class MainDialog : public QDialog {
    Q_OBJECT
public:
    // `adapterKnown`: the adapter window was found at start ("Запись в БД" ticked,
    // else disabled).
    MainDialog(const ombrel::Ombrel &ini, PollingEngine &engine, ScannerWindows &windows, ScannerLogFile &logFile,
               bool adapterKnown);
    ~MainDialog() override;

    winmsg::Window &window() { return m_window; }

    // WM_POLL_REQUEST: 0 while a reset runs or the computer's channel is busy (the
    // dispatcher offers it again), else 1, whether or not it started.
    std::int32_t AcceptPollRequest(std::uint32_t low, std::uint32_t high);
    // WM_RESET_POLLING and the reset button.
    void ResetAllChannels();
    // WM_SEND_CHANNEL_MAP: the map to "Teskar" when it runs.
    void SendChannelMap();
    // The start button.
    void StartRequest();
    // The request as the controls describe it.
    StartForm ReadForm() const;

    // Stops every request, lets each hand over what it collected (until `handOver`
    // has passed), closes the connections and the log file, keeps the window
    // positions and ends the event loop.
    void Exit(std::chrono::milliseconds handOver = kHandOverWait);

    // The channel of an index's show/hide box ("&1".."&8"), or null.
    QCheckBox *channelBox(int index) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override {}

private:
    std::int32_t handle(const winmsg::Message &message);
    void build();
    QWidget *buildRequestKinds();
    QWidget *buildChannelBoxes();
    void bindChannels();
    void bindChannel(ChannelWindow &window);
    void restorePosition();
    void savePositions();
    void reevaluatePeriod();
    void setPeriodEnabled(bool enabled);
    void selectKind(int id);
    int selectedKind() const;
    void stopEveryRequest(std::chrono::milliseconds handOver);
    QLineEdit *edit(int id) const;

    ombrel::Ombrel m_ini;
    PollingEngine &m_engine;
    ScannerWindows &m_windows;
    ScannerLogFile &m_logFile;
    winmsg::Window m_window;
    QButtonGroup *m_kinds = nullptr;
    QCheckBox *m_toDatabase = nullptr;
    QCheckBox *m_requestList = nullptr;
    QLabel *m_statePictures[8] = {};
    QCheckBox *m_channelBoxes[8] = {};
    bool m_resetting = false;
    bool m_exited = false;
};

} // namespace qm::scanner::app
