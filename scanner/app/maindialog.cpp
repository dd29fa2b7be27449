/*
 * Shows the main form and turns both the operator's clicks and the dispatcher's messages into
 * calls of the polling engine. A dispatcher request is unpacked into the form's controls and then
 * started by the same StartRequest as the start button, so ReadForm is the one place where a
 * request is gathered. Channel windows report back by signals, which keep the check boxes and
 * state pictures in step. Exit stops the workers first, then closes the log, saves the positions
 * and ends the event loop.
 */
#include "scanner/app/maindialog.h"

#include "common/captions.h"
#include "common/pollrequest.h"
#include "platform/paths/paths.h"
#include "platform/ui/showcommand.h"
#include "scanner/app/pictures.h"
#include "scanner/app/requestkinds.h"
#include "scanner/app/windowtexts.h"
#include "scanner/channel/groupoptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::scanner::app {

namespace {

// A position is restored only when both coordinates are smaller than this in magnitude.
constexpr int kUnplaced = 3000;
// The period edits are numbered in a row: 1016 to 1019 hold the begin as year, month, day and
// hour, and 1020 to 1023 hold the end in the same order. Loops and tables below rely on this.
constexpr int kFirstPeriodEdit = 1016;
constexpr int kLastPeriodEdit = 1023;
// The channels that have a check box, a state picture and a tray icon. The remaining ones have a
// window but nothing in this dialog.
constexpr int kShownChannels = 8;

// The name under which edit finds a control again by its number.
QString idName(int id) { return QStringLiteral("id%1").arg(id); }

template <typename W>
W *named(W *widget, int id)
{
    widget->setObjectName(idName(id));
    return widget;
}

// "&1".."&8": 1026..1029 for channels 1..4, 1031..1034 for 5..8 (1030 is the start button).
int channelBoxId(int index) { return index < 4 ? 1026 + index : 1027 + index; }

QLineEdit *numberEdit(int id, const QString &value, int width)
{
    auto *e = named(new QLineEdit(value), id);
    e->setFixedWidth(width);
    return e;
}

QPushButton *pictureButton(int id, const QPixmap &picture, QStringView tip)
{
    auto *button = named(new QPushButton, id);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setToolTip(tip.toString());
    // Push buttons in a dialog are auto-default otherwise, and Enter in an edit could press one of
    // them.
    button->setAutoDefault(false);
    return button;
}

QLabel *buddyLabel(QStringView text, QWidget *buddy)
{
    auto *label = new QLabel(text.toString());
    label->setBuddy(buddy);
    return label;
}

// The word's fields as the scanner reads them: bit k of the 64-bit word.
unsigned bits(std::uint64_t word, int low, int count) { return (word >> low) & ((1u << count) - 1); }

} // namespace

MainDialog::MainDialog(const ombrel::Ombrel &ini, PollingEngine &engine, ScannerWindows &windows,
                       ScannerLogFile &logFile, bool adapterKnown)
    : m_ini(ini), m_engine(engine), m_windows(windows), m_logFile(logFile),
      m_window(QString(), QString::fromUtf16(Caption::Scanner))
{
    setObjectName(QStringLiteral("scanner"));
    setWindowTitle(text::kMainTemplateCaption.toString());
    build();
    setWindowTitle(QString::fromUtf16(Caption::Scanner));
    restorePosition();
    setWindowIcon(pictures::mainIcon());
    // With no adapter known the box is cleared and locked, so the operator cannot ask for database
    // writing.
    m_toDatabase->setChecked(adapterKnown);
    m_toDatabase->setEnabled(adapterKnown);
    selectKind(1000);
    setPeriodEnabled(false);

    bindChannels();
    m_engine.BuildChannelMap();
    // The handler is set before the channel map goes out, because the dispatcher may offer
    // requests as soon as it has the map.
    m_window.setHandler([this](const winmsg::Message &message) { return handle(message); });
    connect(&m_window, &winmsg::Window::closeRequested, this, [this] { Exit(); });
    connect(&m_window, &winmsg::Window::showRequested, this,
            [this](winmsg::ShowCommand command) { ui::applyShowCommand(this, command); });
    SendChannelMap();
    // The log is opened only when the group options ask for it.
    if (readGroupOptions(m_ini).log && !m_logFile.open(paths::homeDir(), QDate::currentDate()))
        m_logFile.close();
}

MainDialog::~MainDialog() = default;

void MainDialog::build()
{
    auto *number = numberEdit(1024, QStringLiteral("1"), 90);
    auto *run = numberEdit(1025, QStringLiteral("1"), 40);
    auto *target = new QGridLayout;
    target->addWidget(buddyLabel(text::kComputer, number), 0, 0);
    target->addWidget(number, 0, 1);
    target->addWidget(buddyLabel(text::kRun, run), 1, 0);
    target->addWidget(run, 1, 1);
    target->setColumnStretch(2, 1);
    m_toDatabase = named(new QCheckBox(text::kWriteToDatabase.toString()), 1050);
    // clicked comes from the operator alone, not from setChecked. Code that sets this box must
    // therefore set the period's state itself, as AcceptPollRequest does.
    connect(m_toDatabase, &QCheckBox::clicked, this, &MainDialog::reevaluatePeriod);

    // Period: begin 2000-01-01 00, end 2049-12-31 23.
    const int initial[] = {2000, 1, 1, 0, 2049, 12, 31, 23};
    auto *period = new QGridLayout;
    const QStringView columns[] = {text::kYear, text::kMonth, text::kDay, text::kHour};
    for (int c = 0; c < 4; ++c)
        period->addWidget(new QLabel(columns[c].toString()), 0, c + 1, Qt::AlignCenter);
    QLineEdit *rowStarts[2] = {};
    for (int id = kFirstPeriodEdit; id <= kLastPeriodEdit; ++id) {
        // Edit 1022, for example, falls in row 2 and, with (1022 - 1016) % 4 = 2, in the day
        // column; its initial value is entry 6, which is 31.
        const int row = id < 1020 ? 1 : 2;
        const int column = (id - kFirstPeriodEdit) % 4;
        QLineEdit *e = numberEdit(id, QString::number(initial[id - kFirstPeriodEdit]), column == 0 ? 52 : 36);
        period->addWidget(e, row, column + 1);
        if (column == 0)
            rowStarts[row - 1] = e;
    }
    period->addWidget(buddyLabel(text::kPollBegin, rowStarts[0]), 1, 0);
    period->addWidget(buddyLabel(text::kPollEnd, rowStarts[1]), 2, 0);

    auto *reset = pictureButton(1055, pictures::stopDisconnectButton(), text::kResetOnConfigChange);
    connect(reset, &QPushButton::clicked, this, &MainDialog::ResetAllChannels);
    m_requestList = named(new QCheckBox(text::kRequestWindow.toString()), 1176);
    connect(m_requestList, &QCheckBox::clicked, this,
            [this](bool shown) { m_windows.requestList.setVisible(shown); });
    // Closing the list by its own window must clear the box too, or the box would claim that the
    // list is still shown.
    connect(&m_windows.requestList, &RequestListWindow::closedByOperator, this,
            [this] { m_requestList->setChecked(false); });
    auto *counters = new QGridLayout;
    counters->addWidget(new QLabel(text::kAcceptedRequests.toString()), 0, 0);
    counters->addWidget(named(new QLabel(QStringLiteral("0")), 1170), 0, 1);
    counters->addWidget(new QLabel(text::kBusyChannels.toString()), 1, 0);
    counters->addWidget(named(new QLabel(QStringLiteral("0")), 1171), 1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(reset);
    bottom->addWidget(m_requestList);
    bottom->addStretch();
    bottom->addLayout(counters);

    auto *left = new QVBoxLayout;
    left->addLayout(target);
    left->addWidget(m_toDatabase);
    left->addLayout(period);
    left->addWidget(buildChannelBoxes());
    left->addLayout(bottom);
    left->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(buildRequestKinds());
    // The dialog takes the size its layout asks for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget *MainDialog::buildChannelBoxes()
{
    auto *group = new QGroupBox(text::kChannels.toString());
    auto *grid = new QGridLayout(group);
    for (int k = 0; k < kShownChannels; ++k) {
        // Column 4 is left for the start button, so channel index 3 stays in column 3 while index
        // 4 moves to column 5.
        const int column = k < 4 ? k : k + 1;
        m_channelBoxes[k] = named(new QCheckBox(QStringLiteral("&%1").arg(k + 1)), channelBoxId(k));
        m_statePictures[k] = named(new QLabel, 1037 + k);
        m_statePictures[k]->setPixmap(pictures::idleState());
        grid->addWidget(m_statePictures[k], 0, column, Qt::AlignCenter);
        grid->addWidget(m_channelBoxes[k], 1, column);
        connect(m_channelBoxes[k], &QCheckBox::clicked, this,
                [this, k](bool shown) { m_windows.channel(k).setVisible(shown); });
    }
    auto *start = pictureButton(1030, pictures::startButton(), text::kStartPoll);
    connect(start, &QPushButton::clicked, this, &MainDialog::StartRequest);
    grid->addWidget(start, 0, 4, 2, 1, Qt::AlignCenter);
    return group;
}

QWidget *MainDialog::buildRequestKinds()
{
    auto *computers = new QGroupBox(text::kComputerKinds.toString());
    auto *controller = new QGroupBox(text::kControllerKinds.toString());
    auto *computerLayout = new QVBoxLayout(computers);
    auto *controllerLayout = new QVBoxLayout(controller);
    computerLayout->setSpacing(1);
    controllerLayout->setSpacing(1);
    // One group over the radio buttons alone: choosing a kind leaves every other box as it is.
    m_kinds = new QButtonGroup(this);
    m_kinds->setExclusive(true);
    const bool showConstants = readGroupOptions(m_ini).showConstants;
    for (const RequestKind &kind : kRequestKinds) {
        auto *button = named(new QRadioButton(kind.caption.toString()), kind.id);
        // The group uses the kind's own number as the button id, so checkedId gives back the kind
        // and selectKind can find its button.
        m_kinds->addButton(button, kind.id);
        (kind.controller ? controllerLayout : computerLayout)->addWidget(button);
        // A hidden button is still in the group, so a request from the dispatcher can select this
        // kind even when the operator cannot.
        if (kind.id == kConstantsKind)
            button->setVisible(showConstants);
    }
    // idClicked is not emitted for setChecked. A kind chosen by selectKind therefore skips this
    // handler, and AcceptPollRequest opens the cycle dialog and sets the period on its own.
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int id) {
        if (reevaluatesPeriod(id))
            reevaluatePeriod();
        if (id == kCycleByIndexKind)
            m_windows.cycle.show();
    });
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(computers);
    layout->addWidget(controller);
    layout->addStretch();
    return column;
}

void MainDialog::bindChannels()
{
    // Registered before the first windows are asked for below, so that they get their connections.
    m_windows.bindEachChannel([this](ChannelWindow &window) { bindChannel(window); });
    // The channels of the boxes and the tray have their windows from the start.
    for (int k = 0; k < kShownChannels; ++k)
        m_windows.channel(k);
}

// Stopping, disconnecting and the dump mode are connected for any channel; the tray icon and the
// two signals about boxes and pictures only for the shown ones.
void MainDialog::bindChannel(ChannelWindow &window)
{
    connect(&window, &ChannelWindow::stopKeepRequested, this, [this](int index) { m_engine.StopThread(index); });
    connect(&window, &ChannelWindow::stopDisconnectRequested, this,
            [this](int index) { m_engine.StopAndDisconnect(index, false); });
    connect(&window, &ChannelWindow::dumpModeChanged, this,
            [this](int index, int mode) { m_engine.channels().channel(index).SetDumpMode(mode); });
    // The handlers below index m_channelBoxes and m_statePictures, which have entries for the
    // shown channels alone.
    if (window.index() >= kShownChannels)
        return;
    window.addTrayIcon(pictures::idleTray(), pictures::busyTray());
    // setChecked does not emit clicked, so updating the box does not send the change back to the
    // window.
    connect(&window, &ChannelWindow::shownByOperator, this,
            [this](int index, bool shown) { m_channelBoxes[index]->setChecked(shown); });
    connect(&window, &ChannelWindow::busyChanged, this, [this](int index, bool busy) {
        m_statePictures[index]->setPixmap(busy ? pictures::busyState() : pictures::idleState());
    });
}

// Gives null for a channel without a box, so callers must test the result.
QCheckBox *MainDialog::channelBox(int index) const
{
    return index >= 0 && index < kShownChannels ? m_channelBoxes[index] : nullptr;
}

QLineEdit *MainDialog::edit(int id) const { return findChild<QLineEdit *>(idName(id)); }

std::int32_t MainDialog::handle(const winmsg::Message &message)
{
    switch (message.msg) {
    case WM_POLL_REQUEST:
        return AcceptPollRequest(message.wParam, message.lParam);
    case WM_RESET_POLLING:
        ResetAllChannels();
        return 0;
    case WM_SEND_CHANNEL_MAP:
        SendChannelMap();
        return 0;
    default:
        return m_window.defaultHandler(message);
    }
}

// Answers 0 when the request has to wait, during a reset or while its channel is busy. Answers 1
// when it is dealt with, which covers both a request passed to StartRequest and one whose
// computer, run or kind is unknown, where waiting would not help.
std::int32_t MainDialog::AcceptPollRequest(std::uint32_t low, std::uint32_t high)
{
    if (m_resetting)
        return 0;
    // The computer number sits above the lowest four bits of the high half. A high half of 1608
    // gives 1608 >> 4 = 100, and its bits 2 and 3, which are bits 34 and 35 of the word, give run
    // 2. The cast to a signed type keeps the sign of the number.
    const qint64 number = static_cast<std::int32_t>(high) >> 4;
    const std::optional<int> channel = m_engine.channels().computerMap().channelOf(number);
    if (!channel || *channel < 0 || *channel >= kScannerChannels)
        return 1;
    if (!m_engine.channels().channel(*channel).IsFree())
        return 0;
    const std::uint64_t word = PollRequestWord::fromHalves(low, high);
    // Two bits can hold 0 to 3, so 0 is the value turned away here.
    const int run = static_cast<int>(bits(word, 34, 2));
    if (run < 1 || run > 3)
        return 1;
    // The letter takes bits 26 to 33 and so crosses the border between the halves, which is why
    // they are joined first.
    const std::optional<RequestKind> kind = kindOfDispatcherLetter(static_cast<char>(bits(word, 26, 8)));
    if (!kind)
        return 1;

    // From here on the form itself is changed. The checks above come first, so a refused request
    // leaves the operator's entries alone.
    selectKind(kind->id);
    const bool toDatabase = bits(word, 25, 1) != 0;
    m_toDatabase->setChecked(toDatabase);
    edit(1024)->setText(QString::number(number));
    edit(1025)->setText(QString::number(run));
    if (kind->id == kCycleByIndexKind)
        m_windows.cycle.show();
    // A request that writes to the database leaves the period edits as they are and locks them.
    // Otherwise only a kind with fillsPeriod takes the begin from the word.
    if (toDatabase) {
        setPeriodEnabled(false);
    } else if (kind->fillsPeriod) {
        setPeriodEnabled(true);
        // Five bits count the years from 2000, so 19 means 2019 and the largest year is 2031. Only
        // the begin is sent; the end edits keep what they held.
        edit(1016)->setText(QString::number(2000 + bits(word, 11, 5)));
        edit(1017)->setText(QString::number(bits(word, 21, 4)));
        edit(1018)->setText(QString::number(bits(word, 16, 5)));
        edit(1019)->setText(QString::number(bits(word, 6, 5)));
    } else {
        setPeriodEnabled(false);
    }
    StartRequest();
    return 1;
}

void MainDialog::ResetAllChannels()
{
    // A running worker owns its channel: stop it and let it hand over first.
    stopEveryRequest(kHandOverWait);
    ScannerChannels &channels = m_engine.channels();
    for (int k = 0; k < kScannerChannels; ++k) {
        m_engine.StopAndDisconnect(k, false);
        // A worker that did not hand over within the wait still owns its channel, so that channel
        // is disconnected but not reset.
        if (channels.channel(k).IsFree())
            channels.channel(k).ResetChannel();
    }
    // Rebuilt before it is sent, so the dispatcher does not get the map from before the reset.
    m_engine.BuildChannelMap();
    // While the map is on its way the dispatcher may offer requests: they wait.
    m_resetting = true;
    SendChannelMap();
    m_resetting = false;
}

void MainDialog::SendChannelMap()
{
    // Without a running dispatcher nothing is sent; it can ask for the map later with
    // WM_SEND_CHANNEL_MAP.
    const winmsg::Hwnd dispatcher = winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Dispatcher));
    if (dispatcher == 0)
        return;
    // wParam 0: the dispatcher knows the scanner by its process, not by a handle it is sent.
    winmsg::SendCopyData(dispatcher, 0, 0, m_engine.channels().computerMap().channelMap().toBytes());
}

void MainDialog::StartRequest() { m_engine.StartRequest(ReadForm()); }

// Collects the form as it stands, without judging it: text that is not a number becomes 0. It also
// reads the period edits when they are disabled.
StartForm MainDialog::ReadForm() const
{
    StartForm form;
    form.number = edit(1024)->text().toLongLong();
    form.run = edit(1025)->text().toInt();
    const std::optional<RequestKind> kind = kindOfId(selectedKind());
    // The letter 0 tells the engine that no known kind is selected.
    form.letter = kind ? kind->letter : 0;
    form.writeToDatabase = m_toDatabase->isChecked();
    // The order must match the edit numbers from 1016 to 1023, because the loop pairs them by
    // position alone.
    int *fields[] = {&form.beginYear, &form.beginMonth, &form.beginDay, &form.beginHour,
                     &form.endYear,   &form.endMonth,   &form.endDay,   &form.endHour};
    for (int id = kFirstPeriodEdit; id <= kLastPeriodEdit; ++id)
        *fields[id - kFirstPeriodEdit] = edit(id)->text().toInt();
    form.cycle = m_windows.cycle.choices();
    return form;
}

// The period opens only when both hold: nothing is written to the database, and the selected kind
// works with a period.
void MainDialog::reevaluatePeriod() { setPeriodEnabled(!m_toDatabase->isChecked() && opensPeriod(selectedKind())); }

void MainDialog::setPeriodEnabled(bool enabled)
{
    for (int id = kFirstPeriodEdit; id <= kLastPeriodEdit; ++id)
        edit(id)->setEnabled(enabled);
}

// The number must belong to a button made in buildRequestKinds, since the lookup is not checked
// for null.
void MainDialog::selectKind(int id) { m_kinds->button(id)->setChecked(true); }

int MainDialog::selectedKind() const { return m_kinds->checkedId(); }

// Asks all busy channels to stop before waiting for any of them, so that they wind down at the
// same time.
void MainDialog::stopEveryRequest(std::chrono::milliseconds handOver)
{
    for (int k = 0; k < kScannerChannels; ++k)
        if (!m_engine.channels().channel(k).IsFree())
            m_engine.StopThread(k);
    // One deadline is shared by all channels. With 2000 ms in total, a first channel that takes
    // 1500 ms leaves 500 ms for the others together, rather than 2000 ms for each.
    const auto end = std::chrono::steady_clock::now() + handOver;
    for (int k = 0; k < kScannerChannels; ++k) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // Once the deadline has passed the difference is negative; it is raised to 0, so the
        // remaining channels are still checked but without waiting.
        m_engine.WaitUntilFree(k, std::max(left, std::chrono::milliseconds(0)));
    }
}

void MainDialog::Exit(std::chrono::milliseconds handOver)
{
    if (m_exited)
        return;
    // Set before the waits below, so a second call returns at once instead of stopping everything
    // again.
    m_exited = true;
    stopEveryRequest(handOver);
    for (int k = 0; k < kScannerChannels; ++k)
        m_engine.StopAndDisconnect(k, false);
    // Closed after the workers were given time to stop, so that their last lines can still reach
    // the file.
    m_logFile.close();
    savePositions();
    for (ChannelWindow *window : m_windows.madeChannels())
        window->hide();
    m_windows.cycle.hide();
    m_windows.requestList.hide();
    hide();
    // Hiding the windows does not end the program, because main turned off quitting on the last
    // closed window.
    QCoreApplication::quit();
}

// The event is ignored so that Qt does not close the dialog by itself; Exit hides it after the
// workers and the log are done.
void MainDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
    Exit();
}

// m_window receives messages in the dialog's place, so its visibility has to follow the dialog's.
void MainDialog::showEvent(QShowEvent *event)
{
    m_window.setVisible(true);
    QDialog::showEvent(event);
}

// A spontaneous hide comes from the window system, as when minimising, and leaves m_window
// visible. Only a hide made by the program itself marks it hidden.
void MainDialog::hideEvent(QHideEvent *event)
{
    // A minimised dialog is still there to be brought forward.
    if (!event->spontaneous())
        m_window.setVisible(false);
    QDialog::hideEvent(event);
}

// A slightly negative place such as -20 is restored, while 3000 or -3000 in either coordinate
// leaves the placing to the window system.
void MainDialog::restorePosition()
{
    const int left = m_ini.windows().read(ombrel::windows::x);
    const int top = m_ini.windows().read(ombrel::windows::y);
    if (std::abs(left) < kUnplaced && std::abs(top) < kUnplaced)
        move(left, top);
}

void MainDialog::savePositions()
{
    ombrel::Batch batch;
    batch.windows().write(ombrel::windows::x, x());
    batch.windows().write(ombrel::windows::y, y());
    // A channel window that was never shown is passed over, so its unused place does not replace a
    // stored one.
    for (const ChannelWindow *window : m_windows.madeChannels())
        if (window->wasShown())
            window->savePosition(batch);
    // Both keep their place in the same keys; the list window, destroyed last, wins.
    m_windows.cycle.savePosition(batch);
    m_windows.requestList.savePosition(batch);
    // All positions are applied together, after the last window has written into the batch.
    m_ini.apply(batch);
}

} // namespace qm::scanner::app
