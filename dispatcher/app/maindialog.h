#pragma once

#include "common/config/ombrel.h"
#include "common/config/tarvenix.h"
#include "dispatcher/clock.h"
#include "dispatcher/requestqueuewindow.h"
#include "dispatcher/triggerlistener.h"
#include "platform/winmsg/window.h"

#include <QDialog>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QTabWidget;

namespace qm::dispatcher::app {

class GroupPollPage;
class ManualPollPage;
class OutsidePrograms;

// Pace of the dialog and deadlines on its partners.
struct DialogTimings {
    QueueTimings queues{};
    TriggerTimings trigger{};
    std::chrono::milliseconds clockStep{1000};
    std::chrono::milliseconds outsideWindowWait{30000}; // the request-transfer program and the file copier
};

// The dispatcher's main dialog "Teskar" (class "#32770", dialog 102): the manual
// and the group poll page, automatic mode and the queue lock, the queue count, the
// clock and the trigger listener's address. Its window takes the scanner's channel
// map and notices, the queue control of outside programs and the file copier's
// states. It lives as long as the program; only its close button ends it.
class PollMainDialog : public QDialog {
    Q_OBJECT

  public:
    PollMainDialog(ombrel::Ombrel ini, tarvenix::Tarvenix viewerIni, LocalClock clock = systemLocalTime,
                   DialogTimings timings = {}, QWidget *parent = nullptr);
    ~PollMainDialog() override;

    // The rest of the start: asks a running scanner for its channel map (the trees
    // are filled when this returns) or starts the scanner, and keeps it running
    // until the end; then, when the scanner is there or started, the outside
    // programs the settings ask for and the trigger listener.
    void StartPartners();

    RequestQueueWindow &queues() { return m_queues; }
    winmsg::Window &window() { return m_window; }
    ManualPollPage *manualPage() const { return m_manualPage; }
    GroupPollPage *groupPage() const { return m_groupPage; }

    // WM_COPIER_STATUS: the copy marker and a box per state.
    void OnCopierStatus(std::uint32_t state, std::uint32_t files);
    // "&Сброс": the scanner resets its channels and sends its map again.
    void OnResetClicked();
    // Enter: queues the selected item of the page shown.
    void QueueSelection();
    void ShowAbout();

  protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override {}

  private:
    std::int32_t handle(const winmsg::Message &message);
    void build();
    void restorePosition();
    void OnChannelMap();
    void ShowClock();
    void showBox(const QString &text, const QString &caption);
    void End();

    ombrel::Ombrel m_ini;
    tarvenix::Tarvenix m_viewerIni;
    LocalClock m_clock;
    DialogTimings m_timings;
    winmsg::Window m_window;
    RequestQueueWindow m_queues;
    QTabWidget *m_tabs = nullptr;
    ManualPollPage *m_manualPage = nullptr;
    GroupPollPage *m_groupPage = nullptr;
    QCheckBox *m_autoMode = nullptr;
    QCheckBox *m_queueLock = nullptr;
    QLabel *m_queued = nullptr;
    QLabel *m_dateTime = nullptr;
    QLabel *m_listenerAddress = nullptr;
    QLabel *m_copyMarker = nullptr;
    QTimer m_clockTimer;
    OutsidePrograms *m_outside = nullptr;
    std::unique_ptr<TriggerListener> m_trigger;
    bool m_ended = false;
};

} // namespace qm::dispatcher::app
