/*
 * Compares the daily and hourly rows stored for each network run with the span they should cover
 * and turns what is missing into task requests. GapFinder reads the runs from ident, settles where
 * the wanted archive of each begins, then walks the days and after them the hours; a Scan carries
 * the start and the requests from one step to the next. GapScan decides when this happens:
 * activation, timer and button all end in scan(), which collects everything first and sends it
 * afterwards. The time of the last successful scan steers the timer.
 */
#include "adapter/network/gapfinder.h"

#include "adapter/declarations/log.h"
#include "adapter/declarations/pipeconfig.h"
#include "common/wallclock.h"
#include "platform/tables/query.h"

#include <QEvent>

#include <algorithm>
#include <stdexcept>

namespace qm::adapter {

namespace {

namespace key = ombrel::qor;

constexpr int kMaxRun = 3;
// Below this firmware generation the wanted archive starts at the configuration
// date; from it on, at the start of the device's hourly archive.
constexpr int kArchiveStartFirmware = 35;
// Below this IniType the device reads one day a task.
constexpr int kRangeIniType = 2;
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;
// Hours further apart than this leave a hole.
constexpr qint64 kHourGap = kHour + 61;
constexpr int kTimerMinute = 50;

// Drops minutes and seconds, so 13:47:20 becomes 13:00 and hourly rows can be compared by whole
// hours.
QDateTime wholeHour(const QDateTime &time)
{
    return wallClock(time.date(), QTime(time.time().hour(), 0));
}

QDateTime atTime(const QDateTime &time, QTime clock)
{
    return wallClock(time.date(), clock);
}

QString tableOf(const char *name)
{
    return QString::fromLatin1(name);
}

void add(std::vector<TaskRequest> &requests, std::optional<TaskRequest> request)
{
    if (request)
        requests.push_back(std::move(*request));
}

// A device date of the section as the start of the wanted archive: a year below
// 2000 counts from 2000 and none lies after this one; a month outside 1..12 is 1.
std::optional<QDateTime> deviceStart(const QorSection &section, const ombrel::qor::DateKeys &keys, QDate today,
                                     std::optional<QTime> clock)
{
    const ombrel::DeviceDate date = section.read(keys, {today.year(), today.month(), 1, 1});
    // Only the month is repaired. A day that the month does not have, such as 31 April, gives no
    // valid date and the function returns nothing, which holesOf() reports for a fixed start.
    const int month = date.month < 1 || date.month > 12 ? 1 : date.month;
    const QDateTime start =
        wallClock(QDate(std::min(date.year, today.year()), month, date.day), clock ? *clock : QTime(date.hour, 0));
    if (!start.isValid())
        return std::nullopt;
    return start;
}

} // namespace

// One ident row with a run number. The contract hour stays empty while the row has none, and such
// a run gets a request for statics instead of a search for holes.
struct GapFinder::NetworkPipe {
    std::uint32_t serial = 0;
    int run = 0;
    std::optional<QTime> contractHour;
    int firmware = 0;
};

// What one pipe's scan works with.
struct GapFinder::Scan {
    QDateTime now;
    int depth = 0;
    bool fixedStart = false; // BaseDepth 1 or 2
    bool ranges = false;     // IniType 2 and above
    QTime contractHour;
    // Set by holesOf() for a fixed start. Otherwise it becomes the oldest stored day and then, if
    // there are hourly rows, the oldest stored hour.
    std::optional<QDateTime> start; // S
    std::vector<TaskRequest> requests;

    // The days strictly between two days, one request a day or one range.
    void requestDays(const NetworkPipe &pipe, const QDateTime &after, const QDateTime &before)
    {
        // Both ends are left out: after 10 March and before 13 March asks for the 11th and 12th.
        // Neighbouring days or the same day twice make first later than last, so duplicate rows
        // ask for nothing.
        const QDate first = after.date().addDays(1);
        const QDate last = before.date().addDays(-1);
        if (first > last)
            return;
        // The range request gets the two outer days as they came in, the later one first.
        if (ranges)
            return add(requests, requestDaysRange(pipe.serial, pipe.run, before, after));
        // A single day is asked for by midnight of the day before it: for 11 March the request
        // carries 10 March 00:00.
        for (QDate day = first; day <= last; day = day.addDays(1))
            add(requests, requestDay(pipe.serial, pipe.run, wallClock(day.addDays(-1), QTime(0, 0))));
    }

    // The last day whose record is due: today at the contract hour once it came.
    QDateTime lastDueDay() const
    {
        const QDateTime today = wallClock(now.date(), contractHour);
        // With a contract hour of 10:00, 5 May 09:30 gives 4 May and 5 May 10:00 gives 5 May. The
        // callers pass the result as the end that requestDays() leaves out.
        return now < today ? wallClock(now.date().addDays(-1), contractHour) : today;
    }
};

GapFinder::GapFinder(LiveStore store, ombrel::Ombrel ombrel, LocalClock clock)
    : store_(std::move(store)), ombrel_(std::move(ombrel)), clock_(std::move(clock))
{
}

std::vector<TaskRequest> GapFinder::findHoles() const
{
    // Without an ident table there are no runs to check; unlike missingStatics(), this does not
    // create it.
    if (!store_.database().exists(tableOf("ident")))
        return {};
    // Without the file every section would look missing, and every network pipe
    // would lose its ident rows.
    const ombrel::Ombrel ini = ombrel_.snapshot();
    if (!ini.exists())
        throw std::runtime_error("ombrel.ini cannot be read");
    // The upgrade has to precede networkPipes(), whose query names the Nitka column.
    store_.live().upgrade(tableOf("ident"), upgrades::nitka);
    const QDateTime now = clock_();
    std::vector<TaskRequest> requests;
    // The rows are already copied into a vector, so forget() can delete from ident inside the loop
    // without disturbing an open query.
    for (const NetworkPipe &pipe : networkPipes()) {
        const QorSection section = ini.qor(int(pipe.serial));
        if (!section.exists()) {
            forget(pipe);
            continue;
        }
        // Without a contract hour neither the days nor their due time can be placed, so holes of
        // this run wait for a scan after its statics have come.
        if (!pipe.contractHour) {
            requests.push_back(requestStatics(pipe.serial, pipe.run));
            continue;
        }
        Scan scan;
        scan.now = now;
        scan.contractHour = *pipe.contractHour;
        holesOf(pipe, section, scan);
        requests.insert(requests.end(), scan.requests.begin(), scan.requests.end());
    }
    return requests;
}

std::vector<TaskRequest> GapFinder::missingStatics() const
{
    { // made when missing
        // The inner block closes the table again before the upgrade below.
        const tables::Table ident = store_.openUsable(tableOf("ident"));
    }
    store_.live().upgrade(tableOf("ident"), upgrades::nitka);
    const std::vector<NetworkPipe> pipes = networkPipes();
    const ombrel::Ombrel ini = ombrel_.snapshot();
    std::vector<TaskRequest> requests;
    for (const int number : ini.computerNumbers()) {
        const QorSection section = ini.qor(number);
        if (section.read(key::IPServ) != 1)
            continue;
        const auto serial = std::uint32_t(number);
        // A section that names 5 runs is cut to 3; zero or a negative number skips the loop.
        const int runs = std::min(section.read(key::nrun), kMaxRun);
        for (int run = 1; run <= runs; ++run) {
            // A row without a contract hour does not count as known, so its statics are asked for
            // again.
            const bool known = std::any_of(pipes.begin(), pipes.end(), [&](const NetworkPipe &pipe) {
                return pipe.serial == serial && pipe.run == run && pipe.contractHour;
            });
            if (!known)
                requests.push_back(requestStatics(serial, run));
        }
    }
    return requests;
}

std::vector<GapFinder::NetworkPipe> GapFinder::networkPipes() const
{
    // Rows without a run belong to polled flow computers.
    tables::Query rows(store_.database(),
                       QStringLiteral("SELECT N_QorNit, Nitka, KontrH, TypDan FROM {ident} WHERE Nitka > 0 "
                                      "ORDER BY rowid"));
    rows.open();
    std::vector<NetworkPipe> pipes;
    for (bool more = rows.first(); more; more = rows.next()) {
        // The firmware generation is TypDan without its last digit: 349 gives 34, below the limit
        // of kArchiveStartFirmware, and 352 gives 35, which reaches it.
        NetworkPipe pipe{std::uint32_t(rows.field(0).asInt64()), rows.field(1).asInt(), std::nullopt,
                         rows.field(3).asInt() / 10};
        if (!rows.field(2).isNull())
            pipe.contractHour = rows.field(2).asTime();
        pipes.push_back(pipe);
    }
    return pipes;
}

// Removes the row of this one run from ident; its daily and hourly rows are not touched.
void GapFinder::forget(const NetworkPipe &pipe) const
{
    tables::Query(store_.database(), QStringLiteral("DELETE FROM {ident} WHERE N_QorNit = ? AND Nitka = ?"),
                  {qint64(pipe.serial), pipe.run})
        .exec();
    qCInfo(lcAdapter).noquote() << QStringLiteral("the ident row of %1 run %2 is deleted: ombrel.ini has no [qor%1]")
                                       .arg(pipe.serial)
                                       .arg(pipe.run);
}

void GapFinder::holesOf(const NetworkPipe &pipe, const QorSection &section, Scan &scan) const
{
    const QDate today = scan.now.date();
    scan.depth = section.read(key::BaseDepth);
    scan.fixedStart = scan.depth == 1 || scan.depth == 2;
    scan.ranges = section.read(key::IniType) >= kRangeIniType;
    if (scan.depth == 1) {
        scan.start = pipe.firmware < kArchiveStartFirmware
                         ? deviceStart(section, key::configDate, today, std::nullopt)
                         : deviceStart(section, key::hourlyArchiveBegin, today, scan.contractHour);
        // Moves a start that lies too far back up to HourBase months before now. With HourBase 3
        // on 20 June 14:25, an older start becomes 20 March 14:25.
        const QDateTime kept = scan.now.addMonths(-section.read(key::HourBase));
        if (scan.start && *scan.start < kept)
            scan.start = kept;
    } else if (scan.depth == 2) {
        if (const std::optional<PipeStart> start = pipeStart(section, today))
            scan.start = wallClock(start->date, scan.contractHour);
    }
    // Only a fixed start must be known by now; for other depths the stored rows supply it later.
    if (scan.fixedStart && !scan.start) {
        qCWarning(lcAdapter).noquote() << QStringLiteral(
                                              "no holes of %1 run %2 are looked for: the start in [qor%1] is no date")
                                              .arg(pipe.serial)
                                              .arg(pipe.run);
        return;
    }
    // The days go first because the hourly search uses both their result and the start they may
    // have set.
    const bool dailySeen = dailyHoles(pipe, scan);
    hourlyHoles(pipe, dailySeen, scan);
}

// Returns true when the run has at least one daily row, even if all of them lie before the start.
bool GapFinder::dailyHoles(const NetworkPipe &pipe, Scan &scan) const
{
    const QString sut38 = tableOf("sut38");
    if (!store_.database().exists(sut38))
        return false;
    store_.live().upgrade(sut38, upgrades::nitka);
    const std::vector<QDateTime> days = timesOf(sut38, pipe);
    if (days.empty()) {
        // The day before the start is passed because requestDays() leaves out its ends and the
        // start day itself is wanted.
        if (scan.fixedStart)
            scan.requestDays(pipe, scan.start->addDays(-1), scan.lastDueDay());
        return false;
    }
    if (!scan.fixedStart)
        scan.start = days.front();
    // The binary search relies on timesOf() returning the times in ascending order. With a start
    // taken from the rows it finds the first row, so the branch below is for a fixed start later
    // than every row.
    const auto first = std::lower_bound(days.begin(), days.end(), *scan.start);
    if (first == days.end()) {
        if (scan.fixedStart)
            scan.requestDays(pipe, scan.start->addDays(-1), scan.lastDueDay());
        return true;
    }
    // Rows are moved to the contract hour of their date, so a record stamped at another time still
    // counts for its day.
    QDateTime previous = atTime(*first, scan.contractHour);
    // With a start of 1 March 10:00 and a first row of 4 March, the 1st, 2nd and 3rd are asked
    // for.
    if (previous > *scan.start)
        scan.requestDays(pipe, scan.start->addDays(-1), previous);
    for (auto day = first + 1; day != days.end(); ++day) {
        const QDateTime next = atTime(*day, scan.contractHour);
        scan.requestDays(pipe, previous, next);
        previous = next;
    }
    scan.requestDays(pipe, previous, scan.lastDueDay());
    return true;
}

void GapFinder::hourlyHoles(const NetworkPipe &pipe, bool dailySeen, Scan &scan) const
{
    const QString rour = tableOf("rour");
    if (!store_.database().exists(rour))
        return;
    store_.live().upgrade(rour, upgrades::nitka);
    const std::vector<QDateTime> hours = timesOf(rour, pipe);
    // The oldest hour replaces the start taken from the days; without hourly rows that start is
    // kept.
    if (!hours.empty() && !scan.fixedStart)
        scan.start = hours.front();
    if (!scan.start)
        return;
    const auto first = std::lower_bound(hours.begin(), hours.end(), *scan.start);
    if (first == hours.end()) {
        // Nothing is asked for until more than a day has passed since the start. The range then
        // opens 25 hours before it: a start of 10 March 10:00 gives 9 March 09:00.
        if ((scan.fixedStart || dailySeen) && scan.start->secsTo(scan.now) > kDay)
            add(scan.requests, requestHoursRange(pipe.serial, pipe.run, scan.now, scan.start->addSecs(-kDay - kHour)));
        return;
    }
    QDateTime previous = wholeHour(*first);
    // The hour before the start stands where the later requests pass the last stored hour. For a
    // start at 10:00, a first row of 11:00 asks for nothing, while 12:00 asks for the range from
    // 09:00 to 12:00.
    if (scan.start->secsTo(previous) > kHour)
        add(scan.requests, requestHoursRange(pipe.serial, pipe.run, previous, scan.start->addSecs(-kHour)));
    for (auto hour = first + 1; hour != hours.end(); ++hour) {
        const QDateTime next = wholeHour(*hour);
        // Both times are whole hours: 10:00 to 11:00 is 3600 seconds and no hole, 10:00 to 12:00
        // is 7200 and leaves out 11:00. Duplicate rows within an hour have distance 0.
        if (previous.secsTo(next) > kHourGap && next.addSecs(-kHour) >= previous.addSecs(kHour))
            add(scan.requests, requestHoursRange(pipe.serial, pipe.run, next, previous));
        previous = next;
    }
    const QDateTime current = wholeHour(scan.now);
    // At 14:20 a last row of 13:00 is enough; one of 12:00 asks for the range up to 14:00.
    if (previous.secsTo(current) > kHourGap)
        add(scan.requests, requestHoursRange(pipe.serial, pipe.run, current, previous));
}

std::vector<QDateTime> GapFinder::timesOf(const QString &table, const NetworkPipe &pipe) const
{
    // The table name is put into the text, while serial and run are bound as parameters. The order
    // by Dat is what the callers' front() and lower_bound() depend on.
    tables::Query rows(store_.database(),
                       QStringLiteral("SELECT Dat FROM {%1} WHERE N_QorNit = ? AND Nitka = ? AND Dat IS NOT NULL "
                                      "ORDER BY Dat")
                           .arg(table),
                       {qint64(pipe.serial), pipe.run});
    rows.open();
    std::vector<QDateTime> times;
    for (bool more = rows.first(); more; more = rows.next())
        times.push_back(wallClock(rows.field(0).asDateTime()));
    return times;
}

GapScan::GapScan(const GapFinder &finder, TaskSender &sender, LocalClock clock)
    : GapScan(finder, sender, std::move(clock), Options{})
{
}

GapScan::GapScan(const GapFinder &finder, TaskSender &sender, LocalClock clock, Options options)
    : finder_(finder), sender_(sender), clock_(std::move(clock))
{
    Timer1_.setInterval(options.timerInterval);
    connect(&Timer1_, &QTimer::timeout, this, &GapScan::Timer1Timer);
    // A window that starts hidden or minimised may never be activated.
    Timer1_.start();
}

void GapScan::FormActivate()
{
    scan(true);
}

void GapScan::Timer1Timer()
{
    // Stopped during the scan, so no tick falls into it and the next interval counts from its end.
    Timer1_.stop();
    const QDateTime now = clock_();
    // Until a scan has succeeded, each tick tries again with the statics. Later ticks need a new
    // hour and minute 50 or more: after a scan at 10:05 the tick at 10:50 does nothing, and the
    // next timed scan comes from 11:50 on.
    if (!lastScan_)
        scan(true);
    else if (wholeHour(*lastScan_).secsTo(wholeHour(now)) >= kHour && now.time().minute() >= kTimerMinute)
        FindHoles();
    Timer1_.start();
}

void GapScan::Button1Click()
{
    FindHoles();
}

bool GapScan::FindHoles()
{
    return scan(false);
}

void GapScan::watch(QObject *mainWindow)
{
    mainWindow->installEventFilter(this);
}

bool GapScan::eventFilter(QObject *watched, QEvent *event)
{
    // The scan runs from the event loop, after the window has done its own work; a
    // show and the activation that follows it make one scan.
    const bool firstShow = event->type() == QEvent::Show && !lastScan_;
    if ((firstShow || event->type() == QEvent::WindowActivate) && !activationQueued_) {
        activationQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the scan, so an activation that arrives while it runs can queue
                // another.
                activationQueued_ = false;
                FormActivate();
            },
            Qt::QueuedConnection);
    }
    // The event is only watched; the window still receives it.
    return QObject::eventFilter(watched, event);
}

bool GapScan::scan(bool withStatics)
{
    // Declared outside the try block, so statics already collected are still sent when the search
    // for holes throws.
    std::vector<TaskRequest> requests;
    bool done = true;
    try {
        if (withStatics)
            requests = finder_.missingStatics();
        const std::vector<TaskRequest> holes = finder_.findHoles();
        requests.insert(requests.end(), holes.begin(), holes.end());
    } catch (const std::exception &error) {
        // The next scan starts afresh; the timer tries again.
        qCWarning(lcAdapter).noquote() << QStringLiteral("the gap scan ended: %1").arg(QString::fromUtf8(error.what()));
        done = false;
    }
    // Set before sending, so the scan counts as done for anything handled during the send. After
    // an error the old value stays and the timer's condition remains met.
    if (done)
        lastScan_ = clock_();
    sender_.send(std::move(requests));
    return done;
}

} // namespace qm::adapter
