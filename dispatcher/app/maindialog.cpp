/*
 * Builds the main dialog and links the two poll pages, the request queues and the partner
 * programs. Messages from other programs arrive at m_window and pass through handle(), where the
 * queues look first; a loaded channel map then leads to OnChannelMap(), which fills both trees and
 * starts the clock. The constructor only builds and connects, and StartPartners() has to follow
 * it, because the scanner's answer needs the handler in place. End() is the way out: it saves the
 * settings, drops the trigger listener and stops keeping the scanner before the partners are
 * closed.
 */
#include "dispatcher/app/maindialog.h"

#include "common/captions.h"
#include "common/messages.h"
#include "dispatcher/app/controlid.h"
#include "dispatcher/app/grouppage.h"
#include "dispatcher/app/manualpage.h"
#include "dispatcher/app/partners.h"
#include "dispatcher/app/pictures.h"
#include "dispatcher/app/texts.h"
#include "dispatcher/log.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/showcommand.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace qm::dispatcher::app {

namespace {

// [windows] dx and dy at or beyond this distance: the dialog has no place of its own yet.
constexpr int kUnplaced = 3000;

// The file copier's states.
enum CopierState : std::uint32_t {
    // These values arrive from another program in WM_COPIER_STATUS, so the numbers are fixed. A
    // number not listed here falls into the default branch of OnCopierStatus() and changes
    // nothing.
    CopyStarted = 1,
    CopyDone = 2,
    CopierCannotStart = 11,
    CopyFailed = 12,
    NewAlarms = 13
};

// Tab indexes, which must match the order of the addTab() calls in build().
enum Tab { ManualTab = 0, GroupTab = 1 };

} // namespace

// Members are initialised in the order of their declaration: m_ini and m_clock come before
// m_queues, which is built from the members and not from the parameters already moved from.
PollMainDialog::PollMainDialog(ombrel::Ombrel ini, tarvenix::Tarvenix viewerIni, LocalClock clock,
                               DialogTimings timings, QWidget *parent)
    : QDialog(parent), m_ini(std::move(ini)), m_viewerIni(std::move(viewerIni)), m_clock(std::move(clock)),
      m_timings(timings),
      m_window(QString::fromUtf16(Caption::DispatcherClass), QString::fromUtf16(Caption::Dispatcher)),
      m_queues(m_ini, m_clock, timings.queues), m_outside(new OutsidePrograms(timings.outsideWindowWait, this))
{
    // A window of its own on the taskbar, with a minimise button and no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Has to run before the lines below, which use m_tabs and m_autoMode.
    build();
    setWindowIcon(pictures::programIcon());
    setWindowTitle(QString::fromUtf16(Caption::Dispatcher));
    restorePosition();
    m_tabs->setCurrentIndex(GroupTab);
    m_autoMode->setChecked(m_ini.groups().read(ombrel::groups::auto_) != 0);
    // setChecked() does not emit clicked(), the signal build() connects to, so the queues must be
    // told the stored mode here.
    m_queues.SetAutoMode(m_autoMode->isChecked());

    // Set only after build(), since a message may lead to the trees or the copy marker.
    m_window.setHandler([this](const winmsg::Message &message) { return handle(message); });
    connect(&m_window, &winmsg::Window::showRequested, this,
            [this](winmsg::ShowCommand command) { ui::applyShowCommand(this, command); });
    connect(&m_queues, &RequestQueueWindow::channelMapLoaded, this, &PollMainDialog::OnChannelMap);
    // The lock can also change from the queues' side. Setting the check mark emits no clicked(),
    // so the change does not run back into SetQueueLocked().
    connect(&m_queues, &RequestQueueWindow::queueLockChanged, this, [this](bool locked) {
        m_queueLock->setChecked(locked);
        m_queueLock->show();
    });
    // Only prepared here: OnChannelMap() starts the timer, so the time and the queue count stay
    // blank until the first map.
    m_clockTimer.setInterval(timings.clockStep);
    connect(&m_clockTimer, &QTimer::timeout, this, &PollMainDialog::ShowClock);
}

PollMainDialog::~PollMainDialog() = default;

void PollMainDialog::build()
{
    // Both pages hold a reference to the same m_queues, so manual and group polls go into one set
    // of queues.
    m_manualPage = new ManualPollPage(m_ini, m_queues);
    m_groupPage = new GroupPollPage(m_ini, m_queues);
    m_tabs = withId(new QTabWidget, 1002);
    m_tabs->addTab(m_manualPage, text::kManualTab.toString());
    m_tabs->addTab(m_groupPage, text::kGroupTab.toString());

    m_autoMode = withId(new QCheckBox(text::kAutoMode.toString()), 1001);
    connect(m_autoMode, &QCheckBox::clicked, this, [this](bool on) { m_queues.SetAutoMode(on); });
    m_queueLock = withId(new QCheckBox(text::kQueueLock.toString()), 1003);
    connect(m_queueLock, &QCheckBox::clicked, this, [this](bool locked) { m_queues.SetQueueLocked(locked); });
    m_queued = withId(new QLabel, 1010);
    m_queued->setMinimumWidth(40);
    m_dateTime = withId(new QLabel, 1009);
    m_dateTime->setMinimumWidth(140);
    m_listenerAddress = withId(new QLabel, 1034);
    m_listenerAddress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Hidden until the copier reports CopyStarted; OnCopierStatus() hides it again when the copy
    // ends or fails.
    m_copyMarker = withId(new QLabel, 1035);
    m_copyMarker->setFixedSize(12, 13);
    m_copyMarker->setAutoFillBackground(true);
    m_copyMarker->setStyleSheet(QStringLiteral("background-color: black;"));
    m_copyMarker->hide();
    auto *reset = withId(new QPushButton(text::kReset.toString()), 1012);
    // An auto-default button that has the focus takes Enter as a click. Without this, Enter could
    // reset the polling instead of reaching keyPressEvent() and queueing the selection.
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &PollMainDialog::OnResetClicked);

    auto *status = new QHBoxLayout;
    status->addWidget(m_autoMode);
    status->addWidget(m_queueLock);
    status->addStretch();
    auto *queuedCaption = new QLabel(text::kQueuedRequests.toString());
    queuedCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(queuedCaption);
    status->addWidget(m_queued);
    status->addWidget(m_dateTime);
    status->addWidget(m_listenerAddress, 1);
    status->addWidget(m_copyMarker);
    status->addWidget(reset);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(status);
    resize(760, 470);
}

void PollMainDialog::restorePosition()
{
    // Both distances must lie below the limit, in either direction: -1200 and 50 are used, as on a
    // screen to the left, while 100 and 3000 leave the placing to the system.
    const int left = m_ini.windows().read(ombrel::windows::dx);
    const int top = m_ini.windows().read(ombrel::windows::dy);
    if (std::abs(left) < kUnplaced && std::abs(top) < kUnplaced)
        move(left, top);
}

void PollMainDialog::StartPartners()
{
    if (const winmsg::Hwnd scanner = winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Scanner))) {
        // The scanner answers with its map inside this send.
        const winmsg::SendResult sent =
            winmsg::SendMessage(scanner, WM_SEND_CHANNEL_MAP, 0, 0, m_timings.queues.scannerAnswer);
        // Silence is only logged; the start goes on with keep().
        if (!sent.answered())
            qCWarning(lcDispatcher, "the scanner did not answer the request for its channel map");
    }
    // A scanner started now, or again later, sends its map as it starts.
    if (!m_queues.scanner().keep()) {
        // Without a scanner the start stops at the return below: no outside program and no trigger
        // listener, though the dialog stays open.
        ui::openMessageBox(this,
                           {text::kModuleNotFound.toString(), m_queues.scanner().startCommand(),
                            ui::MB_OK | ui::MB_ICONINFORMATION},
                           UiLanguage::Russian, [](int) {});
        return;
    }
    // Both conditions are needed: a nonzero NetWork with an empty Zapr starts nothing.
    if (m_viewerIni.read(tarvenix::view::NetWork) != 0 && !m_viewerIni.read(tarvenix::view::Zapr).isEmpty())
        m_outside->startRequestTransfer();
    // The copier is given the handle of m_window, the window whose handler takes WM_COPIER_STATUS.
    if (m_ini.groups().read(ombrel::groups::FTP_conn) != 0)
        m_outside->startFileCopier(m_window.hwnd());
    m_trigger = StartTriggerListener(m_ini, m_timings.trigger);
    // The listener may be absent; then the address label stays blank and no trigger name reaches
    // the queues.
    if (m_trigger) {
        connect(m_trigger.get(), &TriggerListener::triggered, &m_queues, &RequestQueueWindow::SetPendingTriggerName);
        m_listenerAddress->setText(m_trigger->statusText());
    }
}

std::int32_t PollMainDialog::handle(const winmsg::Message &message)
{
    // The optional separates "handled with result 0" from "not handled", so a result of 0 also
    // ends the handling here.
    if (const std::optional<std::int32_t> result = m_queues.HandleMessage(message))
        return *result;
    switch (message.msg) {
    case WM_COPIER_STATUS:
        OnCopierStatus(message.wParam, message.lParam);
        return 0;
    case WM_CLOSE:
        // As Escape: the dispatcher ends only by its close button.
        return 0;
    default:
        return m_window.defaultHandler(message);
    }
}

void PollMainDialog::OnChannelMap()
{
    // Runs for each map, also after a scanner restart, so the lock shown in the check box is
    // applied again before the trees are rebuilt.
    m_queues.SetQueueLocked(m_queueLock->isChecked());
    m_manualPage->FillComputerTree();
    m_groupPage->FillGroupTree();
    // start() on a running timer would begin its interval anew, so a map arriving late in a second
    // would delay the next tick.
    if (!m_clockTimer.isActive())
        m_clockTimer.start();
}

void PollMainDialog::ShowClock()
{
    // The clock is read once, so date and time belong to the same moment; two reads around
    // midnight could pair the old date with 00:00:00.
    const QDateTime now = m_clock();
    const QDate date = now.date();
    const QTime time = now.time();
    m_dateTime->setText(QString::asprintf(text::kClockFormat, date.day(), date.month(), date.year(), time.hour(),
                                          time.minute(), time.second()));
    // The count is refreshed only with the clock, so it can trail the queues by one clockStep,
    // 1000 ms by default.
    m_queued->setText(QString::number(m_queues.QueuedRequestCount()));
}

void PollMainDialog::OnCopierStatus(std::uint32_t state, std::uint32_t files)
{
    const QString count = QString::number(files);
    switch (state) {
    case CopyStarted:
        m_copyMarker->show();
        break;
    case CopyDone:
        m_copyMarker->hide();
        showBox(text::kCopyDone.toString().arg(count), QString());
        break;
    case CopierCannotStart:
        m_copyMarker->hide();
        showBox(text::kCopierCannotStart.toString(), text::kErrorCaption.toString());
        break;
    case CopyFailed:
        m_copyMarker->hide();
        showBox(text::kCopyFailed.toString().arg(count), text::kErrorCaption.toString());
        break;
    case NewAlarms:
        // New alarms do not end a copy, so the marker is left as it is.
        showBox(text::kNewAlarms.toString(), text::kAlarmsCaption.toString());
        break;
    default:
        break;
    }
}

// Without a modal loop: the copier's message is answered at once.
void PollMainDialog::showBox(const QString &text, const QString &caption)
{
    ui::openMessageBox(this, {text, caption, ui::MB_OK}, UiLanguage::Russian, [](int) {});
}

// Without a scanner window the click does nothing. No tree is touched here; OnChannelMap()
// rebuilds them when the new map arrives.
void PollMainDialog::OnResetClicked()
{
    // Posted: the scanner stops its requests first, and its map comes back by itself.
    if (const winmsg::Hwnd scanner = winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Scanner)))
        winmsg::PostMessage(scanner, WM_RESET_POLLING, 0, 0);
}

void PollMainDialog::QueueSelection()
{
    if (m_tabs->currentIndex() == ManualTab)
        m_manualPage->QueueManualRequest();
    else
        m_groupPage->QueueGroupSelection();
}

void PollMainDialog::ShowAbout()
{
    ui::messageBox(this, text::kAboutText.toString(), text::kAboutCaption.toString(),
                   ui::MB_OK | ui::MB_ICONINFORMATION);
}

void PollMainDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape are kept from QDialog, which would press a default button or reject the
    // dialog.
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        QueueSelection();
        break;
    case Qt::Key_Escape:
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

// The window manager owns the title bar's menu: the about box is offered here.
void PollMainDialog::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(text::kAboutItem.toString(), this, &PollMainDialog::ShowAbout);
    menu.exec(event->globalPos());
}

void PollMainDialog::closeEvent(QCloseEvent *event)
{
    // Ignored so that Qt does not close the dialog itself; it goes away through done(0) in End().
    event->ignore();
    End();
}

void PollMainDialog::End()
{
    // A second close request returns here, so the settings are saved and the partners closed only
    // once.
    if (m_ended)
        return;
    m_ended = true;
    // The three values are gathered and written by one apply(). x() and y() include the window
    // frame, as move() does in restorePosition(), so the dialog does not creep from one start to
    // the next.
    ombrel::Batch batch;
    batch.groups().write(ombrel::groups::auto_, m_autoMode->isChecked() ? 1 : 0);
    batch.windows().write(ombrel::windows::dx, x());
    batch.windows().write(ombrel::windows::dy, y());
    // A failed write is logged and does not hold up the end.
    if (!m_ini.apply(batch))
        qCWarning(lcDispatcher, "cannot write the automatic mode and the position into %s", qPrintable(m_ini.path()));
    // Dropped before the partners are closed, so no remote trigger reaches the queues during the
    // shutdown.
    m_trigger.reset();
    // Closed by the dispatcher, the scanner stays closed.
    m_queues.scanner().stopKeeping();
    ClosePartners();
    done(0);
}

void PollMainDialog::showEvent(QShowEvent *event)
{
    m_window.setVisible(true);
    QDialog::showEvent(event);
}

void PollMainDialog::hideEvent(QHideEvent *event)
{
    // A minimised dialog is still there to be brought forward.
    if (!event->spontaneous())
        m_window.setVisible(false);
    QDialog::hideEvent(event);
}

} // namespace qm::dispatcher::app
