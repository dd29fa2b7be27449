/*
 * Warns that the flow of a pipe is out of its bounds. The constructor lays out the labels once,
 * and each violation then only replaces the texts and brings the window forward. The history
 * button opens the separate history window.
 */
#include "adapter/ui/desk.h"

#include "adapter/ui/brow.h"
#include "adapter/ui/style.h"
#include "adapter/ui/texts.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::adapter::ui {

namespace {

// Decimals of the flow shown: 12.5 appears as 12.500.
constexpr int kFlowDecimals = 3;

} // namespace

// `history` is kept by reference and must outlive this window.
TDesk::TDesk(TBrow &history, QWidget *parent) : QWidget(parent), history_(history)
{
    setWindowTitle(QString::fromUtf16(text::kDeskCaption));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFont(windowFont());
    setBackground(this, kGreen);

    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    setBackground(panel, kSilver);

    auto *grid = new QGridLayout(panel);
    // The pipe's labels start at row 0; the flow follows in row 3 and the warning in row 4.
    pipe_ = PipeLabels::addRows(grid, 0);
    Rasxod_ = valueLabel(QStringLiteral("Rasxod"));
    setTextColour(Rasxod_, kRed);
    Rasxod_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The width is set for seven digits and three decimals, so the layout does not shift as values
    // change.
    Rasxod_->setFixedWidth(Rasxod_->fontMetrics().horizontalAdvance(QStringLiteral("0000000.000")));
    grid->addWidget(captionLabel(QString::fromUtf16(text::kFlow)), 3, 0);
    auto *flow = new QHBoxLayout;
    flow->addWidget(Rasxod_);
    flow->addWidget(captionLabel(QString::fromUtf16(text::kFlowUnit)));
    flow->addStretch();
    grid->addLayout(flow, 3, 1);
    auto *outOfBounds = valueLabel(QStringLiteral("OutOfBounds"), QString::fromUtf16(text::kOutOfBounds));
    setTextColour(outOfBounds, kRed);
    grid->addWidget(outOfBounds, 4, 0, 1, 2, Qt::AlignHCenter);

    auto *historyButton = new QPushButton(QString::fromUtf16(text::kHistory));
    historyButton->setObjectName(QStringLiteral("History"));
    connect(historyButton, &QPushButton::clicked, &history_, &TBrow::showHistory);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(historyButton, 0, Qt::AlignHCenter);
    // Must come after all widgets are added, because the size hint is taken once and then fixed.
    setFixedSize(sizeHint());
}

void TDesk::showViolation(const FlowViolation &violation)
{
    pipe_.show(violation.N_QorNit, violation.Dat);
    Rasxod_->setText(QString::number(violation.Rasx, 'f', kFlowDecimals));
    showNormal();
    raise();
    activateWindow();
}

void TDesk::changeEvent(QEvent *event)
{
    // Qt sends this event both on gaining and on losing activation; without the second test the
    // window would raise itself when the user leaves it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        raise();
    QWidget::changeEvent(event);
}

} // namespace qm::adapter::ui
