/*
 * Shows a watched alarm in a blinking, beeping window until it is acknowledged. showAlarm() fills
 * the labels and starts the blinker. The reset button acknowledges the alarm in the work database,
 * then either shows the alarm that remains or stops the blinking and closes the window.
 */
#include "adapter/ui/diagn.h"

#include "adapter/declarations/log.h"
#include "adapter/ui/style.h"
#include "adapter/ui/texts.h"
#include "platform/tables/error.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::adapter::ui {

namespace {

constexpr std::chrono::milliseconds kBlinkInterval{500};
constexpr int kAlarmTextLines = 3;

} // namespace

TDiagn::TDiagn(QWidget *parent) : QWidget(parent), TColor_(this, kBlinkInterval)
{
    setWindowTitle(QString::fromUtf16(text::kDiagnCaption));
    setFont(windowFont());
    // Starting from red, the first tick turns the window green, half a second after the start.
    setBackground(this, kRed);

    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    setBackground(panel, kSilver);

    auto *grid = new QGridLayout(panel);
    pipe_ = PipeLabels::addRows(grid, 0);
    Label3_ = valueLabel(QStringLiteral("Label3"));
    grid->addWidget(valueLabel(QStringLiteral("AlarmWithCode"), QString::fromUtf16(text::kAlarmWithCode)), 3, 0);
    grid->addWidget(Label3_, 3, 1);
    Label4_ = valueLabel(QStringLiteral("Label4"));
    setTextColour(Label4_, kRed);
    Label4_->setAlignment(Qt::AlignCenter);
    Label4_->setWordWrap(true);
    // Room for three lines is kept from the start, so a short text does not shrink the label.
    Label4_->setMinimumHeight(Label4_->fontMetrics().lineSpacing() * kAlarmTextLines);
    grid->addWidget(Label4_, 4, 0, 1, 2);

    auto *resetButton = new QPushButton(QString::fromUtf16(text::kReset));
    resetButton->setObjectName(QStringLiteral("Reset"));
    connect(resetButton, &QPushButton::clicked, this, &TDiagn::reset);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(resetButton, 0, Qt::AlignHCenter);
    resize(320, sizeHint().height());
}

void TDiagn::useWorkDatabase(const tables::Database &work)
{
    work_ = work;
}

void TDiagn::showAlarm(const WatchedAlarm &alarm)
{
    fill(alarm);
    showNormal();
    raise();
    activateWindow();
    // When the timer already runs, this restarts its interval.
    TColor_.start();
}

void TDiagn::reset()
{
    // Stays empty when no alarm remains and also when there is no work database; in both cases the
    // window closes.
    std::optional<WatchedAlarm> remaining;
    try {
        if (work_)
            remaining = acknowledgeWatchedAlarm(*work_);
    } catch (const tables::Error &error) {
        qCWarning(lcAdapter).noquote() << QStringLiteral("cannot acknowledge the alarm: %1").arg(error.message());
        // The alarm is not acknowledged, so it stays on show and keeps blinking, and the operator
        // can press the button again.
        return;
    }
    if (!remaining) {
        TColor_.stop();
        close();
        return;
    }
    // The blinker is left running, since the next alarm needs attention too.
    fill(*remaining);
}

void TDiagn::fill(const WatchedAlarm &alarm)
{
    pipe_.show(alarm.N_QorNit, alarm.Dat);
    Label3_->setText(QString::number(alarm.cod));
    Label4_->setText(alarm.Avar);
}

} // namespace qm::adapter::ui
