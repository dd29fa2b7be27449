// The gap finder against a stand-in network server "HALVORN" that records the task
// requests: the days and hours each kind of device misses, ident rows of removed
// devices, the timer and the activations, a packet that arrives while the requests
// go out, and a server that has to be started first.
#include "adapter/declarations/livetables.h"
#include "adapter/decoders/dailydecoders.h"
#include "adapter/decoders/perioddecoders.h"
#include "adapter/network/gapfinder.h"
#include "adapter/network/netrecords.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "adapter/tests/intakesupport.h"
#include "common/captions.h"
#include "common/crc16.h"
#include "common/messages.h"
#include "common/timecodes.h"
#include "emulators/standins/launcher.h"
#include "emulators/standins/standin.h"
#include "platform/winmsg/tests/support.h"

#include <QCoreApplication>
#include <QEvent>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kSerial = 4711;

QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

// "1 d 12.06 00:00", "2 D 09.06 09:00-13.06 09:00", "1 s": run, letter, stamps.
QString taskText(const winmsg::Message &message)
{
    // The run and the letter are read from the first two bytes without a further check, so shorter
    // data is turned away here. The fixed text makes a foreign message show up as a difference in
    // the compared list.
    if (message.wParam != NET_PACKET_TAG || message.data.size() < 2)
        return QStringLiteral("not a task request");
    QStringList stamps;
    // Each stamp takes three bytes after the run and the letter: eight bytes of data give stamps
    // at 2 and 5, hence one range. A tail of one or two bytes does not show in the text.
    for (qsizetype at = 2; at + 3 <= message.data.size(); at += 3) {
        // A stamp that cannot be decoded still takes its place as "?", so a range with one bad end
        // stays recognisable as a range.
        const std::optional<QDateTime> stamp = DeviceMinutes::decode(message.data.mid(at, 3));
        stamps.append(stamp ? stamp->toString(QStringLiteral("dd.MM hh:mm")) : QStringLiteral("?"));
    }
    QString text = QStringLiteral("%1 %2").arg(int(message.data[0])).arg(QLatin1Char(message.data[1]));
    if (!stamps.isEmpty())
        text += QLatin1Char(' ') + stamps.join(u'-');
    // The serial is told only where it differs from kSerial, which keeps the expected texts of the
    // usual pipe short: "1 s" against "1 s for 4713".
    if (message.dwData != kSerial)
        text += QStringLiteral(" for %1").arg(message.dwData);
    return text;
}

// A gap finder, its sender and the scan over both, set against a recording server window. Finder
// and scan read the clock through lambdas on `now`, so a test moves time by assigning `now` and
// need not build them again.
class GapFinderTest : public IntakeTest {
  protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        // The tests that set no time of their own count on this one: at 12:00 on 15 June the last
        // finished day is the 14th and the last finished hour is 11:00.
        now = at(6, 15, 12);
        server = std::make_unique<StandInWindow>(u"THalvorn", Caption::NetServer);
        sender = std::make_unique<TaskSender>(adapter->networkServerStart(), setup->ombrel, 2s);
        finder = std::make_unique<GapFinder>(setup->store, setup->ombrel, [this] { return now; });
        scan = std::make_unique<GapScan>(
            *finder, *sender, [this] { return now; }, GapScan::Options{1h});
    }

    void TearDown() override
    {
        // Taken down against the order of building: the scan was given the finder and the sender,
        // so it goes before them.
        scan.reset();
        finder.reset();
        sender.reset();
        server.reset();
        IntakeTest::TearDown();
    }

    // The network pipe kSerial run 1 and its rows, the tables made anew; without
    // `hours` there is no table rour.
    void putPipe(std::optional<QTime> contractHour, int typDan, const QList<QDateTime> &days,
                 const std::optional<QList<QDateTime>> &hours = std::nullopt) const
    {
        const LiveTables live(base(), tablePassword());
        // The case table calls this once per case; rows left from the case before would fill holes
        // or open new ones, so the tables go first.
        for (const char *table : {"ident", "sut38", "rour"}) {
            if (base().exists(QLatin1String(table)))
                base().remove(QLatin1String(table));
        }
        live.Creat(QStringLiteral("sut38"));
        // An empty list differs from none: it makes a table without rows. In the case table the
        // BaseDepth 2 case with an empty rour expects an hours request, the BaseDepth 1 case
        // without rour expects only days.
        if (hours)
            live.Creat(QStringLiteral("rour"));
        QVariantMap ident{{"Nitka", 1}, {"TypeTV", 2}, {"TypDan", typDan}};
        // Without an hour the field is left unset rather than set to midnight, because a missing
        // KontrH is what makes the scan ask for the statics.
        if (contractHour)
            ident.insert(QStringLiteral("KontrH"), *contractHour);
        putIdent(int(kSerial), ident);
        for (const QDateTime &day : days)
            putRow(QStringLiteral("sut38"), {{"N_QorNit", int(kSerial)}, {"Nitka", 1}, {"Dat", day}});
        for (const QDateTime &hour : hours.value_or(QList<QDateTime>{}))
            putRow(QStringLiteral("rour"), {{"N_QorNit", int(kSerial)}, {"Nitka", 1}, {"Dat", hour}});
    }

    // The texts stand in order of arrival, so comparing them checks the sequence of the requests
    // as well as their content.
    QStringList tasks() const
    {
        QStringList texts;
        for (const winmsg::Message &message : server->received)
            texts.append(taskText(message));
        return texts;
    }

    QDateTime now;
    std::unique_ptr<StandInWindow> server;
    std::unique_ptr<TaskSender> sender;
    std::unique_ptr<GapFinder> finder;
    std::unique_ptr<GapScan> scan;
};

TEST_F(GapFinderTest, RequestsWhatEachKindOfDeviceMisses)
{
    const QTime q(9, 0);
    // The archive start case shows the limit at work: the archive begins on 01.01.24, but
    // HourBase=2 counted back from 15.06 12:00 gives 15.04 12:00, and that later moment opens both
    // ranges. The hours end at 10:00 because the row of 11:00 is there. IniType=2 shows in the
    // days alone: one "D" range in place of a "d" request per day.
    const struct {
        const char *what;
        QByteArray section;
        std::optional<QTime> contractHour;
        int typDan;
        QList<QDateTime> days;
        std::optional<QList<QDateTime>> hours;
        QDateTime now;
        QStringList expected;
    } cases[] = {
        {"no contract hour yet: the statics", "", std::nullopt, 450, {}, {}, at(6, 15, 12), {"1 s"}},
        {"BaseDepth 0 and no rows: nothing", "", q, 450, {}, QList<QDateTime>{}, at(6, 15, 12), {}},
        {"IniType 1: each missing day",
         "IniType=1\n",
         q,
         450,
         {at(6, 8, 9), at(6, 14, 9)},
         {},
         at(6, 15, 12),
         {"1 d 09.06 00:00", "1 d 10.06 00:00", "1 d 11.06 00:00", "1 d 12.06 00:00", "1 d 13.06 00:00"}},
        {"IniType 2: the missing days as one range",
         "IniType=2\n",
         q,
         450,
         {at(6, 8, 9), at(6, 14, 9)},
         {},
         at(6, 15, 12),
         {"1 D 09.06 09:00-13.06 09:00"}},
        {"days one apart: no hole", "", q, 450, {at(6, 1, 9), at(6, 2, 9)}, {}, at(6, 3, 12), {}},
        {"days two apart: the day between",
         "",
         q,
         450,
         {at(6, 1, 9), at(6, 3, 9)},
         {},
         at(6, 4, 10),
         {"1 d 02.06 00:00"}},
        {"hours two apart: the hour between",
         "",
         q,
         450,
         {},
         QList<QDateTime>{at(6, 15, 10), at(6, 15, 12)},
         at(6, 15, 12, 30),
         {"1 r 15.06 11:00-15.06 11:00"}},
        {"hours one apart: no hole",
         "",
         q,
         450,
         {},
         QList<QDateTime>{at(6, 15, 10), at(6, 15, 11)},
         at(6, 15, 11, 30),
         {}},
        {"what is missing up to now",
         "",
         q,
         450,
         {at(6, 12, 9)},
         QList<QDateTime>{at(6, 15, 8)},
         at(6, 15, 12, 20),
         {"1 d 13.06 00:00", "1 d 14.06 00:00", "1 r 15.06 09:00-15.06 11:00"}},
        {"before the contract hour today's record is not due yet", "", q, 450, {at(6, 13, 9)}, {}, at(6, 15, 8), {}},
        {"BaseDepth 2: from the start month",
         "BaseDepth=2\nYearBase=25\nMonthBase=6\nIniType=2\n",
         q,
         450,
         {},
         QList<QDateTime>{},
         at(6, 15, 12),
         {"1 D 01.06 09:00-14.06 09:00", "1 r 31.05 09:00-15.06 11:00"}},
        {"BaseDepth 1 below firmware 35: from the configuration date at its hour",
         "BaseDepth=1\ncfg_year=2025\ncfg_mont=6\ncfg_day=12\ncfg_hour=7\n",
         q,
         340,
         {at(6, 14, 9)},
         {},
         at(6, 15, 12),
         {"1 d 12.06 00:00", "1 d 13.06 00:00"}},
        {"BaseDepth 1 from firmware 35: from the archive start, at most HourBase months back",
         "BaseDepth=1\nh_beg_year=24\nh_beg_month=1\nh_beg_day=1\nHourBase=2\nIniType=2\n",
         q,
         450,
         {},
         QList<QDateTime>{at(6, 15, 11)},
         at(6, 15, 12),
         {"1 D 15.04 12:00-14.06 09:00", "1 r 15.04 12:00-15.06 10:00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeOmbrel("[qor4711]\nIPServ=1\n" + c.section);
        putPipe(c.contractHour, c.typDan, c.days, c.hours);
        now = c.now;
        // The recording runs on across cases, so it is emptied before each scan. No event loop is
        // needed before reading it: with the server window present, the requests have arrived when
        // FindHoles returns.
        server->received.clear();
        EXPECT_TRUE(scan->FindHoles());
        EXPECT_EQ(tasks(), c.expected);
    }
}

// Three ident rows, three reasons: 4711 stays because its section is found by name although
// enumeration stops short of it, 4712 goes because it has no section at all, and 11 stays because
// it carries no Nitka.
TEST_F(GapFinderTest, ComputersWithoutSectionLoseTheirIdentRowsFoundByName)
{
    // A "[]" header hides the sections after it from enumeration, not from a look-up.
    writeOmbrel("[qor1]\nname=polled\n[]\n[qor4711]\nIPServ=1\n");
    putPipe(QTime(9, 0), 450, {});
    putIdent(4712, {{"Nitka", 1}, {"TypeTV", 2}, {"KontrH", QTime(9, 0)}});
    putIdent(11, {{"TypeTV", 2}}); // polled computer 1, run 1
    EXPECT_TRUE(scan->FindHoles());
    EXPECT_EQ(rowCount(QStringLiteral("ident"), 4711), 1);
    EXPECT_EQ(rowCount(QStringLiteral("ident"), 4712), 0);
    EXPECT_EQ(rowCount(QStringLiteral("ident"), 11), 1) << "rows without a run are not the gap finder's";

    // Without ombrel.ini no section can be told missing: the scan ends and keeps every row.
    QFile::remove(inHome(QStringLiteral("ombrel.ini")));
    LogCapture log(lcAdapter());
    // The row of 4711 must survive here although a look-up of its section now finds nothing; a
    // failed read must not pass for a removed device.
    EXPECT_FALSE(scan->FindHoles());
    EXPECT_EQ(rowCount(QStringLiteral("ident"), 4711), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("the gap scan ended")));
}

TEST_F(GapFinderTest, TheTimerScansInTheLastMinutesOfALaterHour)
{
    writeOmbrel("[qor4711]\nIPServ=1\n");
    putPipe(std::nullopt, 450, {});
    // Five past the hour lies outside the last ten minutes, so this scan can only come from there
    // being no earlier one.
    now = at(6, 15, 10, 5);
    scan->Timer1Timer();
    EXPECT_EQ(scan->lastScan(), now) << "the first tick scans when no activation did";
    EXPECT_EQ(tasks(), QStringList{"1 s"}) << "once, though the section and the ident row both miss it";

    // The rows build on each other, since each scan moves the mark the next tick is measured from.
    // After 10:05, the tick at 10:55 is in the same hour and 11:49 is a minute early; 11:50 scans.
    // Then 12:10 and 13:20 are in later hours but too early within them, and 13:51 scans again.
    const struct {
        QDateTime tick;
        bool scans;
    } ticks[] = {
        {at(6, 15, 10, 55), false}, // the same hour
        {at(6, 15, 11, 49), false}, {at(6, 15, 11, 50), true},
        {at(6, 15, 12, 10), false}, {at(6, 15, 13, 20), false}, // busy through 12:50 .. 12:59
        {at(6, 15, 13, 51), true},
    };
    for (const auto &tick : ticks) {
        SCOPED_TRACE(tick.tick.toString().toStdString());
        const std::optional<QDateTime> before = scan->lastScan();
        now = tick.tick;
        scan->Timer1Timer();
        EXPECT_EQ(scan->lastScan() != before, tick.scans);
    }
}

// Run 1 of 4711 has its contract hour from putPipe, so only run 2, announced by nrun=2, is asked
// about. 4713 has no ident row and counts as one run without the hour; 4712 is passed over for
// IPServ=0.
TEST_F(GapFinderTest, ShowAndActivationsAskForTheStaticsOfRunsWithoutContractHour)
{
    writeOmbrel("[qor4711]\nIPServ=1\nnrun=2\n[qor4712]\nIPServ=0\n[qor4713]\nIPServ=1\n");
    putPipe(QTime(9, 0), 450, {});
    QObject form;
    scan->watch(&form);
    QEvent show(QEvent::Show);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&form, &show);
    QCoreApplication::sendEvent(&form, &activate);
    // sendEvent delivers at once, but the scan is looked for only after the posted events have
    // run; this is where the show and the activation come together as one.
    pumpPosted();
    EXPECT_EQ(tasks(), (QStringList{"2 s", "1 s for 4713"})) << "a show and its activation make one scan";

    server->received.clear();
    QCoreApplication::sendEvent(&form, &show);
    pumpPosted();
    EXPECT_TRUE(tasks().isEmpty()) << "only the first show scans";
    QCoreApplication::sendEvent(&form, &activate);
    pumpPosted();
    EXPECT_EQ(tasks(), (QStringList{"2 s", "1 s for 4713"}));
}

// The server's handler runs while the scan is still sending, and from inside it a packet goes back
// to the adapter. The packet must be stored and the remaining requests must still go out.
TEST_F(GapFinderTest, APacketArrivingWhileTheRequestsGoOutIsStored)
{
    Decoders daily;
    FoxProTwins twins(adapter->settings(), setup->store.database());
    LegacyFiles legacyFiles(adapter->settings(), setup->ombrel, LegacyFiles::Retry{3, 10ms});
    registerDailyDecoders(daily, twins, legacyFiles);
    NetRecords network(*setup, daily);
    packets->setNetworkRecords(&network);

    writeOmbrel("[qor4711]\nIPServ=1\nIniType=1\n[qor4800]\nIPServ=1\n");
    putPipe(QTime(9, 0), 450, {at(6, 10, 9), at(6, 14, 9)});
    QByteArray record(122, '\0');
    record[0] = 1;
    record.replace(1, 3, *DeviceMinutes::pack(at(6, 12, 9)));
    record += QByteArray(2, '\0');
    // The letter stands in a literal of its own because "d" is a hex digit: written directly after
    // \x2d it would be taken into the escape. The length 5 covers four header bytes and the
    // letter.
    const QByteArray packet = QByteArray("\x01\x07\x15\x2d"
                                         "d",
                                         5) +
                              record;
    std::vector<std::int32_t> answers;
    server->onMessage = [&](const winmsg::Message &) {
        // The device of serial 4800 calls in just now.
        if (answers.empty())
            answers.push_back(sendNetworkPacket(4800, packet));
        return 0;
    };
    EXPECT_TRUE(scan->FindHoles());
    EXPECT_EQ(answers, std::vector<std::int32_t>{PacketIntake::kStored});
    EXPECT_EQ(tasks(), (QStringList{"1 d 11.06 00:00", "1 d 12.06 00:00", "1 d 13.06 00:00"}));
    EXPECT_EQ(rowCount(QStringLiteral("sut38"), 4800), 1);
    EXPECT_EQ(rowCount(QStringLiteral("ident"), 4800), 1);

    // The next scan takes in the pipe that the packet made.
    server->onMessage = {};
    server->received.clear();
    EXPECT_TRUE(scan->FindHoles());
    // The stored packet gave 4800 the day 12.06, so at 15.06 12:00 its days 13 and 14 are missing.
    // The holes of 4711 are asked for again, as nothing has filled them.
    EXPECT_EQ(tasks(), (QStringList{"1 d 11.06 00:00", "1 d 12.06 00:00", "1 d 13.06 00:00", "1 d 13.06 00:00 for 4800",
                                    "1 d 14.06 00:00 for 4800"}));
}

#ifndef QM_TABLES_ON_SERVER
// The sqlite3 shell, asked about an hourly table not yet made, leaves a file of no
// bytes: the scans go on asking for holes, and the first hourly record makes the table.
TEST_F(GapFinderTest, AnHourlyTableFileOfNoBytesIsATableNotYetMade)
{
    Decoders records;
    FoxProTwins twins(adapter->settings(), setup->store.database());
    LegacyFiles legacyFiles(adapter->settings(), setup->ombrel, LegacyFiles::Retry{3, 10ms});
    registerDailyDecoders(records, twins, legacyFiles);
    registerPeriodDecoders(records, *setup, {twins, legacyFiles, alerts, [] {}});
    NetRecords network(*setup, records);
    packets->setNetworkRecords(&network);

    writeOmbrel("[qor4711]\nIPServ=1\nIniType=1\n");
    putPipe(QTime(9, 0), 450, {at(6, 12, 9), at(6, 14, 9)});
    // Opening for writing creates the file, and the temporary closes it at the end of the
    // statement with nothing written.
    ASSERT_TRUE(QFile(QDir(base().folder()).filePath(QStringLiteral("rour.DB"))).open(QIODevice::WriteOnly));
    LogCapture log(lcAdapter());
    EXPECT_TRUE(scan->FindHoles());
    EXPECT_EQ(tasks(), QStringList{"1 d 13.06 00:00"});

    QByteArray record(74, '\0');
    record[0] = 2;
    record.replace(1, 3, *DeviceMinutes::pack(at(6, 15, 8, 30)));
    AppendCrc16(record);
    // Here the letter can follow \x2d directly, since "r" is no hex digit.
    EXPECT_EQ(sendNetworkPacket(kSerial, QByteArray("\x01\x07\x15\x2dr", 5) + record), PacketIntake::kStored);
    EXPECT_EQ(rowCount(QStringLiteral("rour"), int(kSerial)), 1);

    server->received.clear();
    EXPECT_TRUE(scan->FindHoles());
    // The record begins at 08:30, so the hours asked for start at the next full one, 09:00, and
    // end with 11:00, the last finished before 12:00.
    EXPECT_EQ(tasks(), (QStringList{"1 d 13.06 00:00", "1 r 15.06 09:00-15.06 11:00"}));
    EXPECT_EQ(log.lines(), QStringList{}) << "nothing damaged, no scan ended";
    // The listing shows that the empty file itself became the table, with no other file of that
    // name left beside it.
    EXPECT_EQ(QDir(base().folder()).entryList({QStringLiteral("rour*")}, QDir::Files),
              QStringList{QStringLiteral("rour.DB")});
}
#endif

// The later bound is passed first, the earlier second, and neither is itself asked for. A day
// request takes the next date at midnight: 28.02.2004 15:40 gives 29.02. A days range moves both
// ends inward by a day and drops the minutes. An hours range starts at the next full hour but
// keeps the minutes of its end: 08:00 and 11:30 give 09:00 to 10:30.
TEST_F(GapFinderTest, TheStampsNameTheTimesAfterTheArguments)
{
    const struct {
        std::optional<TaskRequest> request;
        QStringList stamps;
    } cases[] = {
        {requestDay(kSerial, 1, QDateTime(QDate(2004, 2, 28), QTime(15, 40))), {"2004-02-29 00:00"}},
        {requestDay(kSerial, 1, QDateTime(QDate(2000, 2, 29), QTime(9, 0))), {"2000-03-01 00:00"}},
        {requestDaysRange(kSerial, 2, QDateTime(QDate(2004, 3, 1), QTime(9, 15)),
                          QDateTime(QDate(2004, 2, 26), QTime(9, 15))),
         {"2004-02-27 09:00", "2004-02-29 09:00"}},
        {requestHoursRange(kSerial, 3, QDateTime(QDate(2004, 3, 1), QTime(0, 59)),
                           QDateTime(QDate(2004, 2, 29), QTime(21, 10))),
         {"2004-02-29 22:00", "2004-02-29 23:59"}},
        {requestHoursRange(kSerial, 1, QDateTime(QDate(2001, 1, 15), QTime(11, 30)),
                           QDateTime(QDate(2001, 1, 15), QTime(8, 0))),
         {"2001-01-15 09:00", "2001-01-15 10:30"}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(c.request);
        QStringList stamps;
        for (qsizetype i = 0; i < c.request->parameters.size(); i += 3)
            stamps.append(
                DeviceMinutes::decode(c.request->parameters.mid(i, 3))->toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        EXPECT_EQ(stamps, c.stamps);
    }
    // The bytes stand lowest first: 80 51 01 is 0x015180, or 86400 minutes. 31 days of January and
    // 29 of February make the 60 days, so the count starts with the year 2000.
    EXPECT_EQ(requestDay(kSerial, 1, QDateTime(QDate(2000, 2, 29), QTime(9, 0)))->parameters,
              QByteArray::fromHex("805101")) // 60 × 1440 minutes
        << "the first of March 2000";
    EXPECT_EQ(requestStatics(kSerial, 2).data(), QByteArray("\x02s", 2));
    // The day after is 31.12.1999, before the count begins; no stamp can hold it, so there is no
    // request.
    EXPECT_FALSE(requestDay(kSerial, 1, QDateTime(QDate(1999, 12, 30), QTime(0, 0))));
}

TEST_F(GapFinderTest, AMissingServerIsStartedAndTheRequestsWaitForItsWindow)
{
    // Without the fixture's window the sender finds no server and has to start the one named under
    // [modules].
    server.reset();
    const QString record = inHome(QStringLiteral("halvorn.log"));
    writeOmbrel("[modules]\nhalvorn=standin --caption HALVORN --record " + QFile::encodeName(record) +
                "\n[qor4711]\nIPServ=1\n");
    putPipe(std::nullopt, 450, {});
    EXPECT_TRUE(scan->FindHoles());
    EXPECT_EQ(sender->waiting(), 1u) << "the event loop runs on while the server starts";
    ASSERT_TRUE(winmsg::test::pumpUntil([&] { return sender->waiting() == 0; }, 10s));
    const QList<winmsg::Message> received = standin::readRecord(record);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(taskText(received[0]), QStringLiteral("1 s"));
    // The started program would otherwise keep a window of the same caption, and the second half
    // needs the server to be missing again.
    standin::endWindowOwners(QString::fromUtf16(Caption::NetServer));

    // A server whose window does not come in time: the requests are dropped.
    writeOmbrel("[modules]\nhalvorn=winmsgtool list\n[qor4711]\nIPServ=1\n");
    NetworkServerStart slowStart(100ms);
    TaskSender slowSender(slowStart, setup->ombrel);
    LogCapture log(lcAdapter());
    slowSender.send({requestStatics(kSerial, 1)});
    EXPECT_EQ(slowSender.waiting(), 1u);
    ASSERT_TRUE(winmsg::test::pumpUntil([&] { return slowSender.waiting() == 0; }, 5s));
    // The waiting count falls to 0 both when requests are sent and when they are given up, so the
    // log line is what tells the two apart.
    EXPECT_TRUE(log.contains(QStringLiteral("task requests are lost")));
}

} // namespace
} // namespace qm::adapter::test
