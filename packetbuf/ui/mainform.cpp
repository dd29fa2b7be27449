#include "packetbuf/ui/mainform.h"

#include "common/captions.h"
#include "packetbuf/texts.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QVBoxLayout>

namespace qm::packetbuf {

namespace {

constexpr QRect kGeometry(76, 853, 241, 79);
constexpr std::chrono::milliseconds kMinimiseAfter(10);

} // namespace

TFormMain::TFormMain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QString::fromUtf16(Caption::PacketBuffer));
    setGeometry(kGeometry);
    auto *Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    status_ = new QLabel(Panel1);
    status_->setObjectName(QStringLiteral("StatusLabel"));
    status_->setWordWrap(true);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(status_);

    auto *offer = new QAction(QString::fromUtf16(Text::OfferDeadLetters), this);
    offer->setObjectName(QStringLiteral("OfferDeadLetters"));
    connect(offer, &QAction::triggered, this, &TFormMain::offerDeadLettersRequested);
    addAction(offer);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    Timer1.setSingleShot(true);
    Timer1.setInterval(kMinimiseAfter);
    connect(&Timer1, &QTimer::timeout, this, &TFormMain::Timer1Timer);
}

void TFormMain::showProblem(const QString &text, const QString &caption, bool information)
{
    QString shown = text;
    // A lone carriage return breaks the line in the texts of the complex.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ui::messageBox(nullptr, shown, caption, information ? ui::MB_ICONINFORMATION : ui::MB_OK);
}

void TFormMain::showDeadLetters(int count, const QString &lastReason)
{
    deadLetters_ = QString::fromUtf16(Text::DeadLetterCount).arg(count);
    if (count > 0 && !lastReason.isEmpty())
        deadLetters_ += QLatin1Char('\n') + QString::fromUtf16(Text::DeadLetterReason).arg(lastReason);
    showStatus();
}

void TFormMain::showStorageRefusing(bool refusing, const QString &why)
{
    refusing_ = refusing ? QString::fromUtf16(Text::StorageRefusing).arg(why) : QString();
    showStatus();
}

void TFormMain::showStatus()
{
    QStringList lines{refusing_, deadLetters_};
    lines.removeAll(QString());
    status_->setText(lines.join(QLatin1Char('\n')));
}

void TFormMain::Timer1Timer()
{
    showMinimized();
}

void TFormMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit visibilityChanged(true);
    // Only the first showing gets out of the way by itself.
    if (!minimisedOnce_) {
        minimisedOnce_ = true;
        Timer1.start();
    }
}

void TFormMain::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit visibilityChanged(false);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

} // namespace qm::packetbuf
