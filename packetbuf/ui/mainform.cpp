/*
 * Turns what the packet buffer signals into the text of one label. Each show method stores its own
 * part of the state and calls showStatus, which builds the whole text anew and picks a width;
 * fitToText then sizes the window. watch() makes the connections and fills in the first count, so
 * it is called once the buffer exists. The window minimises itself after its first showing and
 * passes its showing, hiding and closing on as signals.
 */
#include "packetbuf/ui/mainform.h"

#include "common/captions.h"
#include "packetbuf/texts.h"
#include "platform/ui/messagebox.h"

#include "packetbuf/ringrecords.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QFrame>
#include <QTime>
#include <QVBoxLayout>

namespace qm::packetbuf {

namespace {

// The size is also a floor: 241 is the width while only dead letters are told, and 79 the least
// height fitToText gives.
constexpr QRect kGeometry(76, 853, 241, 79);
// The width while it tells more than its dead letters.
constexpr int kNoticeWidth = 480;
constexpr std::chrono::milliseconds kMinimiseAfter(10);
// The ends of waiting that the window keeps, the oldest going first.
constexpr int kEndsKept = 10;

QString timeNow()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

// Ends the set-aside line. NoneWaits shares the text of Now: showStatus asks only when letters
// wait, and the count can be newer than the plan. With no default branch, a compiler can warn of
// an enumerator left out.
QString whenOffered(const DrainThread::OfferPlan &plan)
{
    switch (plan.when) {
    case DrainThread::OfferPlan::At:
        return QString::fromUtf16(Text::OfferedAt).arg(plan.at.toString(QStringLiteral("hh:mm:ss")));
    case DrainThread::OfferPlan::AfterEarlierRecords:
        return QString::fromUtf16(Text::OfferedAfterEarlier);
    case DrainThread::OfferPlan::NoneWaits:
    case DrainThread::OfferPlan::Now:
        break;
    }
    return QString::fromUtf16(Text::OfferedNow);
}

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
    // Wrapping makes the label's height depend on its width, which fitToText relies on.
    status_->setWordWrap(true);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(status_);

    auto *offer = new QAction(QString::fromUtf16(Text::OfferDeadLetters), this);
    offer->setObjectName(QStringLiteral("OfferDeadLetters"));
    connect(offer, &QAction::triggered, this, &TFormMain::offerDeadLettersRequested);
    addAction(offer);
    // With this policy Qt builds the context menu from the widget's actions, so addAction above is
    // all the menu needs.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    Timer1.setSingleShot(true);
    Timer1.setInterval(kMinimiseAfter);
    connect(&Timer1, &QTimer::timeout, this, &TFormMain::Timer1Timer);
}

// The buffer is held by reference in the lambdas and must outlive the window's use of them.
void TFormMain::watch(PacketBuffer &buffer)
{
    const auto showDeadLetters = [this, &buffer] {
        const DeadLetters::Summary summary = buffer.deadLetterSummary();
        this->showDeadLetters(summary.count, summary.lastReason);
        // The summary brings no plan, so the last one told is passed back in.
        showSetAside(summary.setAside, offerPlan_);
    };
    // Signals tell only changes; letters that are there already are shown by this first call.
    showDeadLetters();
    // Told per letter by the drain: the count is read once the events of a moment are in.
    auto *recount = new QTimer(this);
    recount->setSingleShot(true);
    recount->setInterval(100);
    connect(recount, &QTimer::timeout, this, showDeadLetters);
    // The timer is the context object, so the lambda runs in the timer's thread even if the signal
    // comes from another. A running timer is not restarted: forty signals within 100 ms give one
    // count, and a steady flow cannot put it off.
    connect(&buffer, &PacketBuffer::deadLettersChanged, recount, [recount] {
        if (!recount->isActive())
            recount->start();
    });
    connect(&buffer, &PacketBuffer::offerPlanned, this, [this, &buffer](const DrainThread::OfferPlan &plan) {
        showSetAside(buffer.deadLetterSummary().setAside, plan);
    });
    connect(&buffer, &PacketBuffer::storageRefusing, this, &TFormMain::showStorageRefusing);
    connect(&buffer, &PacketBuffer::ringFull, this, &TFormMain::showRingFull);
    connect(&buffer, &PacketBuffer::streamsWaiting, this, &TFormMain::showStreamsWaiting);
    connect(this, &TFormMain::offerDeadLettersRequested, &buffer, &PacketBuffer::offerDeadLetters);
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
    // Zero is told as well, so deadLetters_ is empty only before the first call.
    deadLetters_ = QString::fromUtf16(Text::DeadLetterCount).arg(count);
    if (count > 0 && !lastReason.isEmpty())
        deadLetters_ += QLatin1Char('\n') + QString::fromUtf16(Text::DeadLetterReason).arg(lastReason);
    showStatus();
}

void TFormMain::showSetAside(int waiting, const DrainThread::OfferPlan &plan)
{
    setAside_ = waiting;
    offerPlan_ = plan;
    showStatus();
}

void TFormMain::showStorageRefusing(bool refusing, const QString &why)
{
    // The empty string stands for "not refusing"; showStatus drops it.
    refusing_ = refusing ? QString::fromUtf16(Text::StorageRefusing).arg(why) : QString();
    showStatus();
}

// Each ring has one line, replaced and not removed: once a ring takes packets again, the line
// tells when, until it next fills.
void TFormMain::showRingFull(Ring ring, bool full, int refused)
{
    const QString name = QString::fromLatin1((ring == Ring::Rtv ? kRtvRing : kScnRing).fileName);
    // Chained arg() fills the lowest number left, so the name becomes %1 and the count %2. In the
    // other branch the two-argument arg() fills %1 and %2 at once and leaves %3 for the count.
    if (full)
        ringFull_[ring] = QString::fromUtf16(ring == Ring::Rtv ? Text::RtvRingFull : Text::ScnRingFull).arg(name).arg(refused);
    else
        ringFull_[ring] = QString::fromUtf16(Text::RingTakesAgain).arg(timeNow(), name).arg(refused);
    showStatus();
}

// The list is the ring's whole current state, not a change. With A and B waiting before and B and
// C now, A is reported as ended and B and C are kept.
void TFormMain::showStreamsWaiting(Ring ring, const QStringList &streams)
{
    QStringList done = waiting_.value(ring);
    for (const QString &stream : streams)
        done.removeAll(stream);
    if (!done.isEmpty())
        noLongerWaiting_.append(
            QString::fromUtf16(Text::StreamsNoLongerWaiting).arg(timeNow(), done.join(QStringLiteral(", "))));
    while (noLongerWaiting_.size() > kEndsKept)
        noLongerWaiting_.removeFirst();
    waiting_[ring] = streams;
    showStatus();
}

// The order of the lines is fixed here: refusal, full rings, waiting streams, ended waits,
// set-aside letters, and the dead letters last.
void TFormMain::showStatus()
{
    QStringList waiting;
    for (const QStringList &streams : std::as_const(waiting_))
        waiting += streams;
    QStringList lines{refusing_};
    lines += ringFull_.values();
    if (!waiting.isEmpty())
        lines.append(QString::fromUtf16(Text::StreamsWaiting).arg(waiting.join(QStringLiteral(", "))));
    lines += noLongerWaiting_;
    if (setAside_ > 0)
        lines.append(QString::fromUtf16(Text::SetAsideWaiting).arg(setAside_).arg(whenOffered(offerPlan_)));
    // Has to come before the width is chosen: an empty refusing_ would otherwise count as a line
    // and keep the window wide.
    lines.removeAll(QString());
    // Telling more than its dead letters, the window grows to show every line.
    const int width = lines.isEmpty() ? kGeometry.width() : kNoticeWidth;
    if (!deadLetters_.isEmpty())
        lines.append(deadLetters_);
    status_->setText(lines.join(QLatin1Char('\n')));
    // Kept for changeEvent, which fits the window again without a new text.
    fitWidth_ = width;
    fitToText();
}

// A minimised window keeps the size it had: it is fitted again when restored.
void TFormMain::fitToText()
{
    // Zero means that nothing has been told yet. A text that needs 130 pixels at width 480 gives
    // 480 by 130; a single short line of dead letters keeps 241 by 79.
    if (fitWidth_ > 0 && !isMinimized())
        resize(fitWidth_, std::max(kGeometry.height(), layout()->totalHeightForWidth(fitWidth_)));
}

void TFormMain::changeEvent(QEvent *event)
{
    // Qt sends this event after the state has changed, so on restoring isMinimized() is already
    // false and the fit goes through.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        fitToText();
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
        // Set before the timer fires, so a window hidden and shown again stays open.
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
    // Qt hides the window after this handler returns, so closed() goes out before
    // visibilityChanged(false).
    event->accept();
    emit closed();
}

} // namespace qm::packetbuf
