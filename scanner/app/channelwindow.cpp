/*
 * Builds and runs the window of one scanner channel. Incoming text goes to the two log boxes, the
 * state line or a label looked up by its control number, and the operator's clicks leave as
 * signals carrying the channel's zero-based index. Closing only hides the window, so its logs keep
 * filling and the tray can bring it back. The position is read from ombrel.ini on construction and
 * written back through a batch supplied by the caller.
 */
#include "scanner/app/channelwindow.h"

#include "platform/ui/fonts.h"
#include "platform/ui/trayicon.h"
#include "scanner/app/appendlog.h"
#include "scanner/app/pictures.h"
#include "scanner/app/windowtexts.h"
#include "scanner/channel/channeloutput.h"
#include "scanner/requests/requesttexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::scanner::app {

namespace {

// A stored coordinate with this value means that no position is set; see restorePosition.
constexpr int kUnplaced = 3000;
constexpr int kFirstValue = 1044;
constexpr int kLastValue = 1049;

// Object names built here are the keys setLabel searches by, so creation and lookup must both go
// through this function.
QString idName(int id) { return QStringLiteral("id%1").arg(id); }

// With id 0 the label gets no object name, and setLabel cannot reach it; fixed captions are made
// this way.
QLabel *label(const QString &text, int id = 0)
{
    auto *l = new QLabel(text);
    if (id != 0)
        l->setObjectName(idName(id));
    return l;
}

QLabel *valueLabel(int id)
{
    QLabel *l = label(QString(), id);
    l->setMinimumWidth(150);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPlainTextEdit *box(int id)
{
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(idName(id));
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setFont(ui::designFont(QStringLiteral("Courier New"), 8));
    return edit;
}

QPushButton *pictureButton(int id, const QPixmap &picture, QStringView tip)
{
    auto *button = new QPushButton;
    button->setObjectName(idName(id));
    button->setIcon(QIcon(picture));
    // Without this the style's default icon size would apply and could shrink the picture.
    button->setIconSize(picture.size());
    button->setToolTip(tip.toString());
    return button;
}

// Value labels show a tab between number and name; a label has no tab stops.
QString shown(const QString &text)
{
    QString copy = text;
    return copy.replace(QLatin1Char('\t'), QLatin1String("  "));
}

} // namespace

ChannelWindow::ChannelWindow(int index, const ombrel::Ombrel &ini, bool offerDump) : m_index(index)
{
    setObjectName(QStringLiteral("channel%1").arg(index + 1));
    setWindowTitle(text::kChannelCaption.toString().arg(index + 1));
    build(offerDump);
    restorePosition(ini);
}

// Defined here because the header only forward-declares TrayIcon, and destroying the unique_ptr
// needs the complete type.
ChannelWindow::~ChannelWindow() = default;

// Widgets are created without a parent; installing the outer layout on the window makes them its
// children, which findChild in setLabel depends on.
void ChannelWindow::build(bool offerDump)
{
    m_log = box(1031);
    m_status = box(1035);
    m_state = label(scanner::text::kChannelFree.toString(), 1043);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setFrameShape(QFrame::StyledPanel);

    auto *values = new QGridLayout;
    int row = 0;
    const auto addRow = [&](QLabel *caption, int valueId, QLabel *alternative = nullptr) {
        values->addWidget(caption, row, 0);
        // Both captions occupy the same cell, so only one should be visible at a time; setLabel
        // hides the one whose text is emptied.
        if (alternative != nullptr)
            values->addWidget(alternative, row, 0);
        values->addWidget(valueLabel(valueId), row, 1);
        ++row;
    };
    addRow(label(text::kComputerLabel.toString(), 1082), 1024);
    addRow(label(text::kRunLabel.toString(), 1083), 1025);
    QLabel *increment = label(text::kIncrementLabel.toString(), 1081);
    // An explicit hide survives the showing of the parent, so the caption stays out of sight until
    // setLabel gives it text.
    increment->hide();
    addRow(label(text::kDifferenceLabel.toString(), 1080), 1044, increment);
    addRow(label(text::kPressureLabel.toString()), 1045);
    addRow(label(text::kTemperatureLabel.toString()), 1046);
    addRow(label(text::kHourlyLabel.toString()), 1047);
    addRow(label(text::kSinceDayLabel.toString()), 1048);
    addRow(label(text::kDailyLabel.toString()), 1049);
    const QStringView ipTexts[] = {text::kIpAddress, u"", text::kIpPort, u""};
    for (int id = 1159; id <= 1162; ++id) {
        QLabel *ip = label(ipTexts[id - 1159].toString(), id);
        ip->hide();
        // Fills two rows of two below the values: 1159 and 1160 go to the first row, 1161 and 1162
        // to the second.
        values->addWidget(ip, row + (id - 1159) / 2, (id - 1159) % 2);
    }

    QPushButton *stopKeep = pictureButton(1033, pictures::stopKeepButton(), text::kStopKeep);
    QPushButton *stopDisconnect = pictureButton(1034, pictures::stopDisconnectButton(), text::kStopDisconnect);
    auto *dump = new QCheckBox;
    dump->setObjectName(idName(1041));
    dump->setIcon(QIcon(pictures::dumpBox()));
    dump->setIconSize(pictures::dumpBox().size());
    dump->setToolTip(text::kShowExchange.toString());
    dump->setVisible(offerDump);
    connect(stopKeep, &QPushButton::clicked, this, [this] { emit stopKeepRequested(m_index); });
    connect(stopDisconnect, &QPushButton::clicked, this, [this] { emit stopDisconnectRequested(m_index); });
    connect(dump, &QCheckBox::toggled, this, [this](bool on) { emit dumpModeChanged(m_index, on ? 2 : 0); });

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(stopKeep);
    buttons->addWidget(stopDisconnect);
    buttons->addWidget(dump);
    buttons->addStretch();

    auto *top = new QHBoxLayout;
    top->addLayout(values, 1);
    top->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_state);
    layout->addLayout(top);
    layout->addWidget(m_log, 3);
    layout->addWidget(m_status, 2);
    resize(460, 520);
}

void ChannelWindow::appendLog(const QString &line) { AppendLog(*m_log, line); }

void ChannelWindow::appendStatus(const QString &line) { AppendLog(*m_status, line); }

void ChannelWindow::setState(const QString &text) { m_state->setText(text); }

void ChannelWindow::setLabel(int control, const QString &text)
{
    // An unknown control number is ignored.
    auto *target = findChild<QLabel *>(idName(control));
    if (target == nullptr)
        return;
    target->setText(shown(text));
    // The numbers of the enum's captions must stay contiguous, with DifferenceCaption lowest and
    // RunCaption highest, for this range test to hold. Value labels fall outside it and stay
    // visible even when empty.
    const bool caption = control >= static_cast<int>(ChannelLabel::DifferenceCaption)
                         && control <= static_cast<int>(ChannelLabel::RunCaption);
    if (caption)
        target->setVisible(!text.isEmpty());
}

void ChannelWindow::setBusy(bool busy)
{
    // A window without a tray icon still reports the change through the signal.
    if (m_tray)
        m_tray->setBusy(busy);
    emit busyChanged(m_index, busy);
}

void ChannelWindow::addTrayIcon(const QIcon &idle, const QIcon &busy)
{
    // A second call would replace the icon and destroy the earlier one, which also ends its
    // connections.
    m_tray = std::make_unique<ui::TrayIcon>(idle, busy, text::kTrayTip.toString().arg(m_index + 1));
    connect(m_tray.get(), &ui::TrayIcon::leftPressed, this, &ChannelWindow::showFromTray);
    connect(m_tray.get(), &ui::TrayIcon::rightPressed, this, &ChannelWindow::hideFromTray);
}

void ChannelWindow::showFromTray()
{
    // show() alone may leave the window behind others, so it is also raised and activated.
    show();
    raise();
    activateWindow();
    emit shownByOperator(m_index, true);
}

void ChannelWindow::hideFromTray()
{
    hide();
    emit shownByOperator(m_index, false);
}

void ChannelWindow::savePosition(ombrel::Batch &batch) const
{
    // Keys are numbered from 1, as in restorePosition. x() and y() include the window frame, as
    // move() does, so a saved position comes back without drift.
    batch.windows().write(ombrel::windows::x_n, m_index + 1, x());
    batch.windows().write(ombrel::windows::y_n, m_index + 1, y());
}

void ChannelWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the dialog from closing by itself; hideFromTray then hides it and
    // sends the signal that the main dialog's box follows.
    event->ignore();
    hideFromTray();
}

void ChannelWindow::showEvent(QShowEvent *event)
{
    // Set on the first showing by whatever route and never cleared, so hiding the window later
    // does not lose its claim to a saved position.
    m_wasShown = true;
    QDialog::showEvent(event);
}

void ChannelWindow::restorePosition(const ombrel::Ombrel &ini)
{
    const int left = ini.windows().read(ombrel::windows::x_n, m_index + 1);
    const int top = ini.windows().read(ombrel::windows::y_n, m_index + 1);
    // One unset coordinate is enough to leave the placement to the window system: 3000 and 200
    // moves nothing.
    if (left != kUnplaced && top != kUnplaced)
        move(left, top);
}

} // namespace qm::scanner::app
