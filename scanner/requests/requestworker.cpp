#include "scanner/requests/requestworker.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/exchange.h"
#include "scanner/links/link.h"
#include "scanner/paging/pagingread.h"
#include "scanner/requests/executor.h"
#include "scanner/requests/lastrecordquery.h"
#include "scanner/requests/requesttexts.h"
#include "scanner/results/devicefacts.h"
#include "scanner/results/resultoutput.h"

#include <memory>

namespace qm::scanner {

namespace {

constexpr long long kRecentDailySeconds = 172800; // two days after the midnight of the last stored day
constexpr int kIndexKindDailyAlarms = 6;
constexpr int kLastValueLabel = static_cast<int>(ChannelLabel::Difference) + 5;

class Worker {
public:
    Worker(CChannel &channel, const RequestContext &context) : m_channel(channel), m_context(context) {}

    // False when the request does not go on; the channel stays as it was shown.
    bool settlePeriod();
    // The table the adapter named busy when settlePeriod() said no.
    const std::optional<QString> &busyTable() const { return m_busyTable; }
    // Shows the request; false when the daily read is skipped as recent enough.
    bool begin();
    bool connect();
    void runRequest();
    void secondPass();
    void handOverCollected();

private:
    char letter() const { return m_channel.request().letter; }
    bool writes() const { return m_channel.request().writeToDatabase; }
    bool stopped() const { return m_channel.stopSignal().requested(); }
    int firmware() const { return firmwareOf(m_channel); }
    int board() const { return m_channel.settings().facts.board; }

    // One executor call with `letter`; true when it succeeded and no stop came.
    bool execute(char letter, HandOver handOver = HandOver::No);
    bool executeFamily(HandOver handOver);

    void showComputerLabels();
    bool isRecentDaily() const;
    bool inIndexGroup() const;

    void runMirelda();
    void cycleByInterval();
    void identification();
    void dailyAlarmsByIndex();
    void dailyAlarmsAfterDaily();
    void viewedDailyAlarms();

    CChannel &m_channel;
    const RequestContext &m_context;
    std::unique_ptr<ResultOutput> m_output; // of the last executor call
    std::optional<QString> m_busyTable;
};

bool Worker::settlePeriod()
{
    RequestWork &work = m_channel.work();
    work.chain = RequestChain{};
    if (!IsArchiveLetter(letter()) || !writes())
        return true;
    const LastRecordQuestion question{m_channel.computerNumber(), m_channel.GetRun(), letter(),
                                      m_channel.IsMireldaProtocol(), firmware(), board()};
    const LastRecord last = QueryLastRecord(m_channel, *m_context.road, question);
    if (last.outcome == LastRecord::Outcome::NoIdentification)
        m_channel.PrintStatus(text::kNoIdentificationInDatabase.toString().arg(m_channel.computerNumber()));
    // A stopped request is not started again.
    if (last.outcome == LastRecord::Outcome::TableBusy && !stopped())
        m_busyTable = last.busyTable;
    if (last.outcome != LastRecord::Outcome::Go)
        return false;
    work.noIndexYet = last.noIndexYet;
    work.archiveIndex = static_cast<std::uint32_t>(last.period.beginSecond);
    m_channel.SetRequest(m_channel.GetRun(), letter(), true, last.period);
    work.beginIsPipeStart = last.beginIsPipeStart;
    m_channel.PrepareRequest();
    return true;
}

bool Worker::begin()
{
    m_channel.output().busy(true);
    showComputerLabels();
    if (isOneOf(letter(), "RHcw"))
        ReadRunGasComposition(m_channel);
    if (isRecentDaily()) {
        NotifyRequestDone(m_channel);
        return false;
    }
    return true;
}

// The value labels stay while the same run of the same computer is read again.
void Worker::showComputerLabels()
{
    const int address = m_channel.GetComputerNumber();
    const int run = m_channel.GetRun();
    const QString addressTab = QStringLiteral("%1\t").arg(address);
    const QString runTab = QStringLiteral("%1\t").arg(run);
    if (!m_channel.computerLabel().startsWith(addressTab) || !m_channel.runLabel().startsWith(runTab)) {
        for (int label = static_cast<int>(ChannelLabel::Difference); label <= kLastValueLabel; ++label)
            m_channel.ShowLabel(label, QString());
    }
    const ComputerNames &names = m_channel.settings().names;
    m_channel.ShowLabel(ChannelLabel::ComputerValue, addressTab + names.computer);
    const QString runName = run >= 1 && run <= 3 ? names.runs[static_cast<std::size_t>(run - 1)] : QString();
    m_channel.ShowLabel(ChannelLabel::RunValue, runTab + runName);
}

// [groups] request: a daily read into the database is skipped while the last
// stored day ended less than a day ago.
bool Worker::isRecentDaily() const
{
    if (!m_context.options.skipRecentDaily || letter() != 'd' || !writes())
        return false;
    const RequestPeriod &p = m_channel.period();
    const QDateTime lastDay = normalisedDeviceTime(p.beginYear, p.beginMonth, p.beginDay);
    if (!lastDay.isValid())
        return false;
    const QDateTime local = m_channel.environment().clock();
    const QDateTime now(local.date(), local.time(), Qt::UTC);
    return lastDay.secsTo(now) <= kRecentDailySeconds;
}

bool Worker::connect()
{
    if (m_channel.link().Connect())
        return true;
    // A calling-in controller hands its tasks to the network server all the same.
    if (m_channel.IsInitiativeController())
        executeFamily(HandOver::No);
    return false;
}

bool Worker::execute(char letter, HandOver handOver)
{
    if (stopped())
        return false;
    m_channel.request().letter = letter;
    m_output = std::make_unique<ResultOutput>(m_context.road, m_context.options.onePageToDb);
    const int result = m_channel.IsPelmark() ? ExecuteControllerRequest(m_channel, m_context, *m_output, handOver)
                                             : ExecuteRequest(m_channel, m_context, *m_output, handOver);
    return result == 1 && !stopped();
}

bool Worker::executeFamily(HandOver handOver) { return execute(letter(), handOver); }

void Worker::runRequest()
{
    m_channel.work().acceptAllRecords = !m_context.options.recent;
    if (m_channel.IsMireldaProtocol())
        runMirelda();
    else
        executeFamily(HandOver::Yes);
}

void Worker::runMirelda()
{
    const char requested = letter();
    if (requested == 'K' && board() == 21 && !m_context.cycle.lastRecords)
        cycleByInterval();
    else if (requested == 'i')
        identification();
    else if (requested == 'L' && inIndexGroup() && (!writes() || m_channel.work().noIndexYet))
        dailyAlarmsByIndex();
    else if (requested == 'L' && firmware() >= 40 && firmware() <= 44 && writes() && m_channel.work().noIndexYet)
        dailyAlarmsAfterDaily();
    else if (requested == 'L' && firmware() >= 40 && !writes())
        viewedDailyAlarms();
    else
        executeFamily(HandOver::Yes);
}

// Two hourly reads find the archive indexes of the interval's ends; the cycle
// records between them follow.
void Worker::cycleByInterval()
{
    RequestChain &chain = m_channel.work().chain;
    chain.cycleFirstHourly = true;
    execute('r');
    if (stopped() || letter() != 'r')
        return;
    chain.cycleSecondHourly = true;
    execute('r');
    if (!stopped() && letter() == 'r')
        execute('K');
}

// The version first, then identification, fixed configuration and the
// configuration of the measuring channels.
void Worker::identification()
{
    execute('V');
    if (stopped())
        return;
    if (letter() == 'V')
        execute('i', HandOver::Yes);
    if (stopped() || (letter() != 'V' && letter() != 'i'))
        return;
    execute('N');
    if (stopped())
        return;
    m_channel.ReadComputerSettings(m_channel.computerNumber());
    execute('f', HandOver::Yes);
}

bool Worker::inIndexGroup() const
{
    const int v = firmware();
    return v > 44 || m_channel.IsVersion37Platform21() || m_channel.IsVersion37Platform26To29() || board() == 22
        || board() == 24;
}

// The first index of the archive, then the daily alarms from it; their pages go
// to the database as they come.
void Worker::dailyAlarmsByIndex()
{
    m_channel.work().chain.indexKind = kIndexKindDailyAlarms;
    if (execute('X') && letter() == 'X' && inIndexGroup() && (!writes() || m_channel.work().noIndexYet))
        execute('L');
}

// No daily alarm stored yet: the daily read of yesterday at this hour tells the
// archive index to start from.
void Worker::dailyAlarmsAfterDaily()
{
    const QDateTime now = m_channel.environment().clock();
    const QDate yesterday = now.date().addDays(-1);
    RequestPeriod &period = m_channel.period();
    period.beginMonth = yesterday.month();
    period.beginDay = yesterday.day();
    period.beginYear = yesterday.year() - 2000;
    period.beginHour = now.time().hour();
    period.beginMinute = 0;
    period.beginSecond = 0;
    const bool read = execute('d');
    RequestWork &work = m_channel.work();
    const int ring = m_channel.settings().facts.dailyAlarmRing;
    if (ring > 0 && work.archiveIndex > static_cast<std::uint32_t>(ring))
        work.archiveIndex %= static_cast<std::uint32_t>(ring);
    if (read && letter() == 'd')
        execute('L');
}

// A view of daily alarms reads the daily archive first, which finds the archive
// index; the alarms up to the end of the period follow.
void Worker::viewedDailyAlarms()
{
    RequestChain &chain = m_channel.work().chain;
    chain.dailyAlarmDaily = true;
    const bool read = execute('d');
    chain.dailyAlarmDaily = false;
    if (!read || letter() != 'd')
        return;
    const RequestPeriod &p = m_channel.period();
    chain.dailyAlarmEnd = normalisedDeviceTime(p.endYear, p.endMonth, p.endDay, p.endHour);
    execute('L');
}

// A Tarvenix archive that begins before 2000 is read once more from 2000.
void Worker::secondPass()
{
    if (stopped() || !m_channel.request().secondPass)
        return;
    RequestPeriod &period = m_channel.period();
    const RequestPeriod whole = WholeArchivePeriod(m_channel.environment().clock());
    period.beginMinute = whole.beginMinute;
    period.beginSecond = whole.beginSecond;
    period.beginMonth = whole.beginMonth;
    period.beginDay = whole.beginDay;
    period.beginYear = whole.beginYear;
    period.beginHour = whole.beginHour;
    period.endYear = 49;
    m_channel.work().acceptAllRecords = true;
    executeFamily(HandOver::Yes);
}

// After a stop: whatever the read collected goes to the database.
void Worker::handOverCollected()
{
    if (!stopped() || !m_output || !writes() || m_channel.GetArchiveSize() == 0)
        return;
    if (m_channel.IsPelmark()) {
        if (isOneOf(letter(), "ADHMQU"))
            m_output->SendControllerResults(m_channel);
    } else if (IsArchiveLetter(letter()) || letter() == 'K') {
        m_output->SendArchiveResults(m_channel);
    }
}

} // namespace

bool IsArchiveLetter(char letter) { return letter != 0 && isOneOf(letter, "dhaubpFrkLAUQMHD"); }

void RequestWorker(CChannel &channel, const RequestContext &context, const std::function<void(const RequestEnd &)> &ended)
{
    Worker worker(channel, context);
    bool keepTimer = false;
    if (worker.settlePeriod()) {
        if (worker.begin()) {
            keepTimer = true;
            if (worker.connect()) {
                worker.runRequest();
                worker.secondPass();
            }
            worker.handOverCollected();
        }
        channel.output().stateText(text::kChannelFree.toString());
        channel.output().busy(false);
    }
    const bool open = channel.FinishRequest();
    ended({keepTimer && open, worker.busyTable()});
}

} // namespace qm::scanner
