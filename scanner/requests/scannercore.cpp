#include "scanner/requests/scannercore.h"

#include "common/captions.h"
#include "platform/tsan/handover.h"
#include "scanner/links/linkreply.h"
#include "scanner/paging/pagingread.h"
#include "scanner/requests/requesttexts.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace qm::scanner {

namespace {

using namespace std::chrono_literals;

// Letters a Tarvenix-family computer does not have.
bool isMissingOnTarvenix(char letter) { return QByteArrayView("rknftLK").contains(letter); }

// The period edits of a read that only views its records: two-digit years.
RequestPeriod periodOf(const StartForm &form)
{
    RequestPeriod period;
    period.beginMonth = form.beginMonth;
    period.beginDay = form.beginDay;
    period.beginYear = form.beginYear % 100;
    period.beginHour = form.beginHour;
    period.endMonth = form.endMonth;
    period.endDay = form.endDay;
    period.endYear = form.endYear % 100;
    period.endHour = form.endHour;
    return period;
}

// Requests the computer's device cannot serve; the refusal is its status line.
bool refused(CChannel &channel, char letter)
{
    const int firmware = channel.settings().facts.firmware;
    const int number = channel.computerNumber();
    if (letter == 'k' && firmware > 44) {
        channel.PrintStatus(text::kCycleNotSupported.toString().arg(number));
        return true;
    }
    if (channel.IsTarvenix() && isMissingOnTarvenix(letter))
        return true;
    if (letter == 'O' && !channel.HasB163Bit40() && firmware <= 44) {
        channel.PrintStatus(text::kOperativeStaticNotSupported.toString().arg(number));
        return true;
    }
    return false;
}

} // namespace

ScannerCore::ScannerCore(std::shared_ptr<const ChannelEnvironment> environment,
                         const ScannerChannels::OutputFactory &outputs, std::shared_ptr<PacketRoad> road,
                         std::shared_ptr<CPollHistory> history, BusyTableRetry busyTableRetry)
    : m_environment(environment), m_channels(std::move(environment), outputs), m_road(std::move(road)),
      m_history(std::move(history)), m_busyTableRetry(busyTableRetry), m_retryTimer(new QTimer(this))
{
    // Requests that ask the adapter nothing send their records to the window found now.
    m_road->SetAdapterWindow(winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Adapter)));
    m_retryTimer->setInterval(std::max(10ms, std::min(busyTableRetry.pause, busyTableRetry.idle) / 4));
    connect(m_retryTimer, &QTimer::timeout, this, &ScannerCore::startDueRetries);
}

ScannerCore::~ScannerCore()
{
    for (int i = 0; i < kScannerChannels; ++i)
        m_channels.channel(i).StopThread();
    for (int i = 0; i < kScannerChannels; ++i)
        joinWorker(i);
}

void ScannerCore::StartRequest(const StartForm &form) { startRequest(form, 0); }

void ScannerCore::startRequest(const StartForm &form, int busyTries)
{
    CChannel *channel = m_channels.ChannelForStart(form.number);
    if (channel == nullptr || !channel->IsFree())
        return;
    // Else the request would vanish without a word while the dispatcher counts it taken.
    if (!channel->ReadComputerSettings(static_cast<int>(form.number))) {
        channel->PrintStatus(text::kLinkSettingsRefused.toString().arg(form.number));
        return;
    }
    if (form.run < 1 || form.run > 3 || refused(*channel, form.letter))
        return;
    const bool archive = IsArchiveLetter(form.letter);
    // A read into the database takes its period from the database, on the worker.
    const RequestPeriod period = archive && !form.writeToDatabase ? periodOf(form) : RequestPeriod{};
    channel->SetRequest(form.run, form.letter, form.writeToDatabase, period);
    if (archive)
        channel->work().archiveIndex = 0;
    channel->work().firstIndex = 0;
    if (!(archive && form.writeToDatabase))
        channel->PrepareRequest();
    const int index = channel->index();
    joinWorker(index);
    if (!channel->MarkBusy())
        return;
    dropRetries([&form](const BusyRetry &retry) {
        return retry.form.number == form.number && retry.form.run == form.run && retry.form.letter == form.letter;
    });
    // The program opens them after its window is on screen; a request may come first.
    if (m_environment->linkReplies)
        m_environment->linkReplies->OpenEndpoints();
    keepTimer(index).stop();
    const unsigned generation = ++m_generation[static_cast<std::size_t>(index)];
    RequestContext &context = m_contexts[static_cast<std::size_t>(index)];
    context = RequestContext{m_road, m_history, m_channels.options(), form.cycle};
    ReadCycleInterval(m_environment->ini, context.cycle);
    m_workers[static_cast<std::size_t>(index)] = std::thread([this, channel, &context, index, generation, form,
                                                              busyTries] {
        RequestWorker(*channel, context, [this, index, generation, &form, busyTries](const RequestEnd &end) {
            postCall(this, [this, index, generation, form, busyTries, end] {
                requestEnded(index, generation, form, busyTries, end);
            });
        });
    });
}

void ScannerCore::StopThread(int index)
{
    dropRetries([index](const BusyRetry &retry) { return retry.channel == index; });
    CChannel &channel = m_channels.channel(index);
    channel.StopThread();
    // A running worker starts the keep time as it ends.
    if (channel.IsFree())
        keepConnection(index);
}

void ScannerCore::StopAndDisconnect(int index, bool keep)
{
    dropRetries([index](const BusyRetry &retry) { return retry.channel == index; });
    keepTimer(index).stop();
    m_channels.channel(index).StopAndDisconnect(keep);
}

bool ScannerCore::IsKeepingConnection(int index) const
{
    const QTimer *timer = m_keepTimers[static_cast<std::size_t>(index)];
    return timer != nullptr && timer->isActive();
}

bool ScannerCore::WaitUntilFree(int index, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    const CChannel &channel = m_channels.channel(index);
    while (!channel.IsFree()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(2ms);
    }
    joinWorker(index);
    QCoreApplication::processEvents();
    return true;
}

// On the UI thread. An end that arrives after the next request started is old news
// for the channel, not for the retry of a request that found its table busy.
void ScannerCore::requestEnded(int index, unsigned generation, const StartForm &form, int busyTries,
                               const RequestEnd &end)
{
    if (end.busyTable)
        retryLater(index, form, busyTries, *end.busyTable);
    if (generation != m_generation[static_cast<std::size_t>(index)] || !m_channels.channel(index).IsFree())
        return;
    m_freeSince[static_cast<std::size_t>(index)].start();
    if (end.keepOpen)
        keepConnection(index);
}

// The request is put back: the channel goes on with its other computers, and the
// request starts again once its pause has passed and the channel is idle.
void ScannerCore::retryLater(int index, const StartForm &form, int busyTries, const QString &table)
{
    CChannel &channel = m_channels.channel(index);
    const QString caption = QString::fromUtf16(Caption::Adapter);
    const QString named = table.isEmpty() ? QString() : QLatin1Char(' ') + table;
    const int tries = busyTries + 1;
    if (tries >= m_busyTableRetry.tries) {
        channel.PrintLog(pagingLine(text::kAdapterTableStaysBusy, channel).arg(caption, named));
        return;
    }
    if (tries == 1)
        channel.PrintLog(pagingLine(text::kAdapterTableBusy, channel).arg(caption, named));
    m_busyRetries.push_back({form, index, tries, QDeadlineTimer(m_busyTableRetry.pause)});
    m_retryTimer->start();
}

void ScannerCore::startDueRetries()
{
    for (;;) {
        const auto due = std::find_if(m_busyRetries.begin(), m_busyRetries.end(), [this](const BusyRetry &retry) {
            return retry.due.hasExpired() && isIdle(retry.channel);
        });
        if (due == m_busyRetries.end())
            break;
        const BusyRetry retry = *due;
        m_busyRetries.erase(due);
        startRequest(retry.form, retry.tries);
    }
    if (m_busyRetries.empty())
        m_retryTimer->stop();
}

bool ScannerCore::isIdle(int index) const
{
    const QElapsedTimer &freeSince = m_freeSince[static_cast<std::size_t>(index)];
    return m_channels.channel(index).IsFree() &&
           (!freeSince.isValid() || freeSince.elapsed() >= m_busyTableRetry.idle.count());
}

void ScannerCore::dropRetries(const std::function<bool(const BusyRetry &)> &which)
{
    std::erase_if(m_busyRetries, which);
}

void ScannerCore::keepConnection(int index)
{
    keepTimer(index).start(std::max(m_channels.options().watch, 0));
}

void ScannerCore::disconnectIdle(int index)
{
    CChannel &channel = m_channels.channel(index);
    if (channel.IsFree())
        channel.StopAndDisconnect(true);
}

QTimer &ScannerCore::keepTimer(int index)
{
    QTimer *&timer = m_keepTimers[static_cast<std::size_t>(index)];
    if (timer == nullptr) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, index] { disconnectIdle(index); });
    }
    return *timer;
}

// Called for a channel that is free, whose worker has nothing left to do, or
// after a stop, which its waits wake on.
void ScannerCore::joinWorker(int index)
{
    std::thread &worker = m_workers[static_cast<std::size_t>(index)];
    if (worker.joinable())
        worker.join();
}

} // namespace qm::scanner
