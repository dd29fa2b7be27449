#include "scanner/requests/scannercore.h"

#include "common/captions.h"
#include "platform/tsan/handover.h"
#include "scanner/links/linkreply.h"
#include "scanner/requests/requesttexts.h"
#include "scanner/requests/requestworker.h"

#include <QCoreApplication>
#include <QTimer>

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
                         std::shared_ptr<CPollHistory> history)
    : m_environment(environment), m_channels(std::move(environment), outputs), m_road(std::move(road)),
      m_history(std::move(history))
{
    // Requests that ask the adapter nothing send their records to the window found now.
    m_road->SetAdapterWindow(winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Adapter)));
}

ScannerCore::~ScannerCore()
{
    for (int i = 0; i < kScannerChannels; ++i)
        m_channels.channel(i).StopThread();
    for (int i = 0; i < kScannerChannels; ++i)
        joinWorker(i);
}

void ScannerCore::StartRequest(const StartForm &form)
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
    // The program opens them after its window is on screen; a request may come first.
    if (m_environment->linkReplies)
        m_environment->linkReplies->OpenEndpoints();
    keepTimer(index).stop();
    const unsigned generation = ++m_generation[static_cast<std::size_t>(index)];
    RequestContext &context = m_contexts[static_cast<std::size_t>(index)];
    context = RequestContext{m_road, m_history, m_channels.options(), form.cycle};
    ReadCycleInterval(m_environment->ini, context.cycle);
    m_workers[static_cast<std::size_t>(index)] = std::thread([this, channel, &context, index, generation] {
        RequestWorker(*channel, context, [this, index, generation](bool keepOpen) {
            postCall(this, [this, index, generation, keepOpen] { requestEnded(index, generation, keepOpen); });
        });
    });
}

void ScannerCore::StopThread(int index)
{
    CChannel &channel = m_channels.channel(index);
    channel.StopThread();
    // A running worker starts the keep time as it ends.
    if (channel.IsFree())
        keepConnection(index);
}

void ScannerCore::StopAndDisconnect(int index, bool keep)
{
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

// On the UI thread. An end that arrives after the next request started is old news.
void ScannerCore::requestEnded(int index, unsigned generation, bool keepOpen)
{
    if (generation != m_generation[static_cast<std::size_t>(index)] || !m_channels.channel(index).IsFree())
        return;
    if (keepOpen)
        keepConnection(index);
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
