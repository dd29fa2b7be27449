/*
 * A small fixed-size window that mirrors a MainStatus. The constructor builds the labels,
 * subscribes to the status's change signal and draws the present state; later changes arrive
 * through that signal and redraw the texts, the size and the icon text together in showStatus. The
 * window keeps no copy of the status. Its own close, show and hide events go to the base class
 * first and are then passed on as signals.
 */
#include "adapter/ui/mainform.h"

#include "adapter/core/status.h"
#include "adapter/ui/style.h"
#include "adapter/ui/texts.h"
#include "common/captions.h"
#include "platform/ui/showcommand.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::adapter::ui {

namespace {

constexpr QSize kClientSize(232, 70);
// How much wider the window grows while it names a busy table.
constexpr int kNoticeWidth = 360;

QString timeText(const QDateTime &at)
{
    return at.toString(QStringLiteral("hh:mm:ss"));
}

// One line for each busy table and a last one for the table that came free, joined without a
// trailing break. With neither, the result is empty, which showStatus takes as the sign to hide
// the label and shrink the window.
QString tableNotice(const MainStatus &status)
{
    QStringList lines;
    // Both values go in through one arg call, so a percent sign inside a table name is not taken
    // for a placeholder.
    for (const MainStatus::BusyTable &table : status.longBusy())
        lines.append(QString::fromUtf16(text::kTableBusy).arg(table.name, timeText(table.since)));
    // Here the time is %1 and the name %2, the reverse of the busy text, so the arguments are
    // swapped.
    if (!status.freedTable().isEmpty())
        lines.append(QString::fromUtf16(text::kTableFree).arg(timeText(status.freedAt()), status.freedTable()));
    return lines.join(QLatin1Char('\n'));
}

QLabel *statusLabel(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setFont(windowFont(true));
    setTextColour(label, kRed);
    return label;
}

} // namespace

MainForm::MainForm(MainStatus &status, QWidget *parent)
    : QWidget(parent), Label3_(statusLabel(QStringLiteral("Label3"))), Label1_(statusLabel(QStringLiteral("Label1"))),
      TableNotice_(new QLabel), Button1_(new QPushButton(QString::fromUtf16(text::kFindHoles)))
{
    setWindowTitle(QString::fromUtf16(Caption::Adapter));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFont(windowFont());
    setBackground(this, kTeal);

    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    Button1_->setObjectName(QStringLiteral("Button1"));
    Button1_->hide();
    auto *labels = new QVBoxLayout(panel);
    TableNotice_->setObjectName(QStringLiteral("TableNotice"));
    TableNotice_->setWordWrap(true);
    TableNotice_->hide();
    TableNotice_->setFont(windowFont(true));
    // Red on the teal, as the key and the outcome, is hard to read at length.
    setTextColour(TableNotice_, kYellow);
    // The labels and the button were made without a parent; adding them to the panel's layout
    // gives them to the panel, which the window owns in turn.
    labels->addWidget(Label3_);
    labels->addWidget(Label1_);
    labels->addWidget(TableNotice_);
    labels->addWidget(Button1_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // The size is fixed before centring, since centreOnScreen works from the window's current
    // rectangle.
    setFixedSize(kClientSize);
    centreOnScreen(this);

    // The status is held by reference. With the window as context object, the connection ends when
    // the window is destroyed.
    connect(&status, &MainStatus::changed, this, [this, &status] { showStatus(status); });
    // The signal tells only of later changes, so the first state is drawn here.
    showStatus(status);
}

void MainForm::apply(winmsg::ShowCommand command)
{
    qm::ui::applyShowCommand(this, command);
}

void MainForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // An ignored close event leaves the window open, so closed() goes out only for an accepted
    // one.
    if (event->isAccepted())
        emit closed();
}

void MainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when the user minimises or restores the
    // window; they are not reported as a change of visibility.
    if (!event->spontaneous())
        emit visibilityChanged(true);
}

void MainForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit visibilityChanged(false);
}

void MainForm::showStatus(const MainStatus &status)
{
    Label3_->setText(status.keyText());
    Label1_->setText(status.failed() ? QString::fromUtf16(text::kFailed) : QString());
    const QString notice = tableNotice(status);
    TableNotice_->setText(notice);
    TableNotice_->setVisible(!notice.isEmpty());
    if (notice.isEmpty()) {
        setFixedSize(kClientSize);
    } else {
        // The height is asked for after the new text is set, at the width 360 - 22 = 338. If the
        // wrapped text needs 30 pixels there, the window becomes 360 by 70 + 30 + 6 = 106.
        setFixedSize(kNoticeWidth, kClientSize.height() + TableNotice_->heightForWidth(kNoticeWidth - 22) + 6);
    }
    setWindowIconText(status.title());
}

} // namespace qm::adapter::ui
