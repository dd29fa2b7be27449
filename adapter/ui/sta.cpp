/*
 * A stay-on-top window that collects status blocks in a list while it is open. A new block
 * restarts the blinker and shows the window; reset stops the blinker and closes it. Closing only
 * hides the widget, so the same object serves the next report.
 */
#include "adapter/ui/sta.h"

#include "adapter/ui/style.h"
#include "adapter/ui/texts.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::adapter::ui {

namespace {

constexpr std::chrono::milliseconds kBlinkInterval{1000};

} // namespace

TSta::TSta(QWidget *parent) : QWidget(parent), ListBox1_(new QListWidget), Timer1_(this, kBlinkInterval)
{
    setWindowTitle(QString::fromUtf16(text::kStaCaption));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFont(windowFont());
    setBackground(this, kGreen);

    ListBox1_->setObjectName(QStringLiteral("ListBox1"));
    auto *resetButton = new QPushButton(QString::fromUtf16(text::kReset));
    resetButton->setObjectName(QStringLiteral("Reset"));
    connect(resetButton, &QPushButton::clicked, this, &TSta::reset);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1_);
    layout->addWidget(resetButton, 0, Qt::AlignHCenter);
    setFixedSize(360, 260);
    centreOnScreen(this);
}

void TSta::addStatus(const QStringList &lines)
{
    // Asked before show(), or the old list would never be cleared. Two blocks of 3 lines make 6
    // entries while the window is open, but 3 if it was closed between them. A minimised window
    // still counts as visible.
    if (!isVisible())
        ListBox1_->clear();
    ListBox1_->addItems(lines);
    Timer1_.start();
    show();
}

void TSta::reset()
{
    Timer1_.stop();
    close();
}

} // namespace qm::adapter::ui
