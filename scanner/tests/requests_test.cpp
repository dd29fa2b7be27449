// Requests through the headless scanner core, end to end: the emulated devices on
// a pseudo-terminal or TCP, and stand-ins of the database adapter "KALMET", the
// dispatcher "Teskar" and the request-transfer program that record every message.
#include "scanner/requests/scannercore.h"

#include "common/captions.h"
#include "common/lastrecordanswers.h"
#include "common/timecodes.h"
#include "emulators/standins/launcher.h"
#include "emulators/standins/standin.h"
#include "linkfixture.h"
#include "platform/process/process.h"
#include "platform/winmsg/tests/support.h"
#include "scanner/links/link.h"
#include "scanner/links/linkreply.h"
#include "scanner/links/linktexts.h"
#include "scanner/requests/clockcorrection.h"
#include "scanner/requests/lastrecordquery.h"
#include "scanner/requests/requesttexts.h"
#include "testsupport/timelimit.h"

#include <QProcess>

namespace qm::scanner {
namespace {

using namespace std::chrono_literals;
using emulators::ArchiveStep;
using emulators::DeviceIdentity;
using emulators::DeviceModel;
using emulators::Protocol;

constexpr int kAddress = 17;
constexpr int kNumber = 1000 + kAddress;
constexpr ArchiveStep kDay{0, 86400};
constexpr ArchiveStep kHour{0, 3600};
const QString kAdapter = QString::fromUtf16(Caption::Adapter);
const QString kDispatcher = QString::fromUtf16(Caption::Dispatcher);
const QString kTransfer = QString::fromUtf16(Caption::RequestTransfer);
const QString kTransferClass = QString::fromUtf16(Caption::RequestTransferClass);

QDateTime at(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

std::int32_t storedUpTo(const QDateTime &time) { return *Calendar31Seconds::encode(time); }

// The channel window as the core's worker writes to it.
class WindowOutput : public testing::LinkOutput {
public:
    void stateText(const QString &text) override
    {
        const std::lock_guard lock(m_mutex);
        m_states.append(text);
    }
    void busy(bool busy) override
    {
        const std::lock_guard lock(m_mutex);
        m_busy.append(busy);
    }
    QStringList states() const
    {
        const std::lock_guard lock(m_mutex);
        return m_states;
    }
    QList<bool> busyPictures() const
    {
        const std::lock_guard lock(m_mutex);
        return m_busy;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_states;
    QList<bool> m_busy;
};

StartForm form(char letter, bool toDatabase = true)
{
    StartForm f;
    f.number = kNumber;
    f.run = 1;
    f.letter = letter;
    f.writeToDatabase = toDatabase;
    return f;
}

// Computer 1017 on one line of emulated devices; the test starts the stand-ins it
// needs and runs requests through the core on channel 0.
class Requests : public testing::LinkHome {
protected:
    void SetUp() override
    {
        LinkHome::SetUp();
        winmsg::test::ensureApplication();
        qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(path("run")));
        qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(path("programs")));
        QDir(home.path()).mkpath(QStringLiteral("programs"));
        environment->clock = [this] { return m_now; };
        road = std::make_shared<PacketRoad>(quickRetries());
    }
    void TearDown() override
    {
        core.reset();
        for (const auto &standin : m_standins) {
            standin->kill();
            standin->waitForFinished(5000);
        }
        standin::endWindowOwners(kAdapter);
        qunsetenv("QUELMAR_PROGRAMS_DIR");
        qunsetenv("QUELMAR_RUNTIME_DIR");
        LinkHome::TearDown();
    }

    static PacketRoadOptions quickRetries()
    {
        PacketRoadOptions options;
        options.attempts = 2;
        options.retryPause = 1ms;
        return options;
    }

    // A stand-in with this caption (and class) that answers in turn.
    void startStandin(const QString &caption, const QString &answers = QStringLiteral("0"),
                      const QString &className = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments{QStringLiteral("--caption"), caption, QStringLiteral("--result"), answers,
                              QStringLiteral("--record"), recordOf(caption)};
        if (!className.isEmpty())
            arguments << QStringLiteral("--class") << className;
        process->start(standin::program(), arguments);
        ASSERT_TRUE(process->waitForStarted(5000));
        m_standins.push_back(std::move(process));
        ASSERT_NE(process::WaitForWindow(className, caption, 10s), 0u);
    }
    void startAdapter(const QString &answers = QStringLiteral("0")) { startStandin(kAdapter, answers); }
    void startTransfer() { startStandin(kTransfer, QStringLiteral("0"), kTransferClass); }
    QString recordOf(const QString &name) const { return path("run") + QLatin1Char('/') + name + ".txt"; }
    QList<winmsg::Message> received(const QString &name) const { return standin::readRecord(recordOf(name)); }
    QList<winmsg::Message> receivedOf(const QString &name, std::uint32_t msg) const
    {
        QList<winmsg::Message> of;
        for (const winmsg::Message &m : received(name))
            if (m.msg == msg)
                of.append(m);
        return of;
    }

    DeviceModel &device(const DeviceIdentity &identity)
    {
        model = std::make_shared<DeviceModel>(identity);
        line.addDevice(model);
        return *model;
    }
    // ombrel.ini with [groups] and computer 1017 (`keys` over quick exchange
    // settings), and the core with its channel map.
    void startCore(const QString &keys, const QString &groups = {}, const QString &sections = {})
    {
        configure(keys, groups, sections);
        core = std::make_unique<ScannerCore>(environment, [this](int) { return window; }, road, nullptr);
        core->BuildChannelMap();
        m_channel = *core->channels().computerMap().channelOf(kNumber);
        ASSERT_GE(m_channel, 0);
    }
    void configure(const QString &keys, const QString &groups = {}, const QString &sections = {})
    {
        writeIni(QStringLiteral("[groups]\n") + groups + QStringLiteral("watch=60000\n") + sections
                 + computerSection(kNumber, keys + "BaseDepth=2\n"));
    }
    // The channel of computer 1017.
    int served() const { return m_channel; }
    CChannel &channel() { return core->channel(m_channel); }
    void onTcp(const QString &keys = {}, const QString &groups = {})
    {
        startCore(keys + LinkHome::onTcp(line.startTcp()), groups);
    }
    void run(const StartForm &request)
    {
        core->StartRequest(request);
        ASSERT_TRUE(core->WaitUntilFree(served(), 20s));
    }
    // The function of each frame the device got.
    QList<int> functions() const
    {
        QList<int> list;
        for (const QByteArray &frame : line.requests())
            list.append(static_cast<std::uint8_t>(frame.at(3)));
        return list;
    }
    // The same with repeats of one function (pages) counted once.
    QList<int> reads() const
    {
        QList<int> list;
        for (const int f : functions())
            if (list.isEmpty() || list.back() != f)
                list.append(f);
        return list;
    }
    bool statusHas(QStringView text) const
    {
        for (const QString &line : window->status())
            if (line.contains(text))
                return true;
        return false;
    }

    QDateTime m_now = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
    std::shared_ptr<PacketRoad> road;
    std::shared_ptr<WindowOutput> window = std::make_shared<WindowOutput>();
    std::shared_ptr<DeviceModel> model;
    emulators::DeviceEmulator line;
    std::unique_ptr<ScannerCore> core;

private:
    std::vector<std::unique_ptr<QProcess>> m_standins;
    int m_channel = -1;
};

DeviceIdentity mirelda(int firmware = 30) { return {Protocol::Mirelda, kAddress, firmware, 1}; }
DeviceIdentity eeprom(int firmware, int board = 1) { return {Protocol::Mirelda, kAddress, firmware, board, false, true}; }
QString eepromKeys(int firmware, int board = 1)
{
    return QStringLiteral("eeprom=1\nnVersPO=%1\nnPlat=%2\n").arg(firmware).arg(board);
}

// ------------------------------------------------------------------ answers

// The adapter's answers become the begin of the period.
TEST(LastRecordAnswers, BecomeTheBeginOfThePeriod)
{
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 30));
    const LastRecordQuestion daily{kNumber, 1, 'd', true, 41, 1};
    const LastRecord stored = DecodeLastRecordAnswer(776509200, daily, now); // 2024-02-29 09:00
    EXPECT_EQ(stored.outcome, LastRecord::Outcome::Go);
    EXPECT_EQ(stored.period, (RequestPeriod{0, 0, 2, 29, 24, 9, 6, 1, 24, 12, 0}));

    const LastRecordQuestion alarms{kNumber, 1, 'L', true, 42, 5};
    EXPECT_EQ(DecodeLastRecordAnswer(19, alarms, now).period.beginSecond, 19) << "an archive index";
    const LastRecord noIndex = DecodeLastRecordAnswer(-2, alarms, now);
    EXPECT_TRUE(noIndex.noIndexYet);
    EXPECT_EQ(noIndex.period, WholeArchivePeriod(now));
    EXPECT_EQ(DecodeLastRecordAnswer(-1, alarms, now).outcome, LastRecord::Outcome::NoIdentification);
    EXPECT_EQ(DecodeLastRecordAnswer(LAST_RECORD_TABLE_BUSY, alarms, now).outcome, LastRecord::Outcome::TableBusy);
    const LastRecord busy = DecodeLastRecordAnswer(lastRecordTableBusy(u"SUT38"), daily, now);
    EXPECT_EQ(busy.outcome, LastRecord::Outcome::TableBusy);
    EXPECT_EQ(busy.busyTable, QStringLiteral("sut38")) << "named as the list has it";
    // Below the busy answers the times of 2066 are times again.
    const std::int32_t belowBusy = LAST_RECORD_TABLE_BUSY - std::int32_t(kLastRecordTables.size()) - 1;
    EXPECT_EQ(DecodeLastRecordAnswer(belowBusy, daily, now).outcome, LastRecord::Outcome::Go);
    EXPECT_EQ(lastRecordTableBusy(u"sutki2"), LAST_RECORD_TABLE_BUSY) << "a table off the list is not named";

    // Operative data are answered with a time, also where the device reads them by index.
    const LastRecordQuestion operative{kNumber, 1, 'h', true, 45, 1};
    EXPECT_EQ(DecodeLastRecordAnswer(776509200, operative, now).period.beginMonth, 2);
    // Daily alarms of older firmware and of other families are answered with a time.
    const LastRecordQuestion older{kNumber, 1, 'L', true, 38, 1};
    EXPECT_EQ(DecodeLastRecordAnswer(776509200, older, now).period.beginDay, 29);
}

// One correction step: seconds below 40, else minutes rounded at 40 s; more than
// 255 minutes is left alone. Delvane takes the seconds, cut to 16 bits.
TEST(ClockCorrectionSteps, FollowTheDifference)
{
    struct Step {
        long long difference;
        ClockCorrection correction;
    };
    const Step steps[] = {{1, {}},
                          {-1, {}},
                          {2, {true, true, 2, true}},
                          {-2, {true, false, 2, true}},
                          {39, {true, true, 39, true}},
                          {40, {true, true, 1, false}},
                          {89, {true, true, 1, false}},
                          {90, {true, true, 1, false}},
                          {100, {true, true, 2, false}},
                          {255 * 60 + 39, {true, true, 255, false}},
                          {255 * 60 + 40, {}},
                          {18000, {}}};
    for (const Step &step : steps)
        EXPECT_EQ(ClockCorrectionFor(step.difference), step.correction) << step.difference;
    EXPECT_EQ(DelvaneClockCorrectionFor(1), DelvaneClockCorrection{});
    EXPECT_EQ(DelvaneClockCorrectionFor(-300), (DelvaneClockCorrection{true, -300, false}));
    EXPECT_EQ(DelvaneClockCorrectionFor(40000), (DelvaneClockCorrection{true, 32767, true}));
    EXPECT_EQ(DelvaneClockCorrectionFor(-40000), (DelvaneClockCorrection{true, -32768, true}));
}

// ------------------------------------------------------------------ chains

// Identification reads the version first, stores the identification, then reads
// the fixed configuration and the measuring channels' configuration, which is
// stored too; the request-transfer program hears of each.
TEST_F(Requests, IdentificationChainsVersionIdentificationConfigurationAndChannels)
{
    startAdapter();
    startTransfer();
    device(mirelda()).setParameterData(12, QByteArray(1, char(30)) + QByteArray(59, '\0'));
    onTcp();
    run(form('i'));
    ASSERT_TRUE(winmsg::test::pumpUntil([&] { return receivedOf(kTransfer, WM_REQUEST_RESULT).size() == 4; }));
    EXPECT_EQ(functions(), QList<int>({12, 1, 8, 28}));
    QList<char> stored;
    for (const winmsg::Message &packet : receivedOf(kAdapter, WM_COPYDATA))
        stored.append(PacketKey::unpack(packet.dwData).letter);
    EXPECT_EQ(stored, QList<char>({'i', 'f'}));
    QList<std::uint32_t> results;
    for (const winmsg::Message &m : receivedOf(kTransfer, WM_REQUEST_RESULT)) {
        results.append(m.wParam);
        EXPECT_EQ(m.lParam, std::uint32_t(kAddress));
    }
    EXPECT_EQ(results, QList<std::uint32_t>({256 + 'V', 256 + 'i', 256 + 'N', 256 + 'f'}));
    EXPECT_EQ(window->states().back(), text::kChannelFree.toString());
    EXPECT_EQ(window->busyPictures(), QList<bool>({true, false}));
    EXPECT_TRUE(core->IsKeepingConnection(served()));
}

struct ChainCase {
    const char *name;
    DeviceIdentity identity;
    QString keys;
    char letter;
    bool toDatabase;
    QString adapterAnswers; // the last-record query, then the packets
    QList<int> reads;       // functions asked for, pages of one read counted once
};

class Chains : public Requests, public ::testing::WithParamInterface<ChainCase> {};

// Each chain sends its reads in order: daily alarms of newer devices by archive
// index after the base index or a daily read, cycle records by interval after
// two hourly reads.
TEST_P(Chains, SendTheReadsInOrder)
{
    const ChainCase &c = GetParam();
    startAdapter(c.adapterAnswers);
    DeviceModel &d = device(c.identity);
    d.archives().generate('d', at(2024, 2, 1), kDay, 120);
    d.archives().generate('r', at(2024, 5, 1), kHour, 24 * 30);
    d.archives().generate('K', at(2024, 5, 20), ArchiveStep{0, 600}, 40);
    d.archives().setFirstIndex('L', 100);
    d.archives().generate('L', at(2024, 5, 1), kDay, 10);
    onTcp(c.keys);
    StartForm request = form(c.letter, c.toDatabase);
    request.beginYear = 2024, request.beginMonth = 5, request.beginDay = 20;
    request.endYear = 2024, request.endMonth = 5, request.endDay = 25;
    request.cycle.lastRecords = false;
    m_now = QDateTime(QDate(2024, 6, 1), QTime(10, 0));
    run(request);
    EXPECT_EQ(reads(), c.reads);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Chains,
    ::testing::Values(
        // No daily alarm stored yet on firmware 41: yesterday's daily read at this hour, then the alarms.
        ChainCase{"NoIndexYetReadsYesterdaysDailyFirst", eeprom(41), eepromKeys(41), 'L', true,
                  QStringLiteral("-2,0"), {40, 42}},
        // Firmware 45 keeps its alarms by index: the base index, then the alarms.
        ChainCase{"IndexGroupViewReadsTheBaseIndexFirst", eeprom(45), eepromKeys(45), 'L', false, "0", {41, 42}},
        // A view on firmware 41 reads the daily archive of the period first.
        ChainCase{"ViewReadsTheDailyArchiveFirst", eeprom(41), eepromKeys(41), 'L', false, "0", {40, 42}},
        // The index the database holds: the alarms alone.
        ChainCase{"KnownIndexReadsTheAlarmsAlone", eeprom(45), eepromKeys(45), 'L', true, "103,0", {42}},
        // Operative data read by index when viewed, by time into the database: the
        // database answers with the time of the last stored record.
        ChainCase{"OperativeViewReadsByIndex", eeprom(45), eepromKeys(45) + "req_to_sec=1\npoIndH=1\n", 'h', false,
                  "0", {42}},
        ChainCase{"OperativeIntoTheDatabaseReadsByTime", eeprom(45), eepromKeys(45) + "req_to_sec=1\npoIndH=1\n", 'h',
                  true, "0", {14}}),
    [](const auto &info) { return info.param.name; });

// Cycle records by interval on board 21: an hourly read at each end of the
// interval finds its archive index, then the cycle records between them follow.
TEST_F(Requests, CycleRecordsByIntervalReadTheHourlyArchiveAtBothEndsFirst)
{
    DeviceModel &d = device(eeprom(45, 21));
    d.archives().generate('r', at(2024, 5, 1), kHour, 24 * 30);
    d.archives().generate('K', at(2024, 5, 20), ArchiveStep{0, 600}, 40);
    startCore(eepromKeys(45, 21) + LinkHome::onTcp(line.startTcp()), {},
              QStringLiteral("[windows]\nYearB=2024\nMonB=5\nDayB=30\nHourB=20\n"
                             "YearE=2024\nMonE=5\nDayE=30\nHourE=22\n"));
    StartForm request = form('K', false);
    request.cycle.lastRecords = false;
    run(request);
    const QList<QByteArray> frames = line.requests();
    ASSERT_GE(frames.size(), 3);
    EXPECT_EQ(frames.at(0).mid(3, 7), QByteArray("\x2C\x01\x01\x18\x05\x1E\x14", 7)) << "44, from 20:00";
    EXPECT_EQ(frames.at(1).mid(3, 7), QByteArray("\x2C\x01\x01\x18\x05\x1E\x16", 7)) << "44, from 22:00";
    EXPECT_EQ(frames.at(2).at(3), 42);
}

// A Tarvenix daily read into the database whose last stored day lies before 2000
// (two-digit years from 50 count in the 1900s) is read once more from 2000.
TEST_F(Requests, ATarvenixReadFromBefore2000IsReadAgainFrom2000)
{
    startAdapter(QStringLiteral("%1,0").arg(storedUpTo(at(1960, 12, 30))));
    device({Protocol::Tarvenix, kAddress, 0, 1}).archives().generate('d', at(2024, 5, 1), kDay, 3);
    onTcp(QStringLiteral("type=TARVENIX\n"));
    run(form('d'));
    QList<QByteArray> firstPages;
    for (const QByteArray &frame : line.requests())
        if (frame.at(5) == 0)
            firstPages.append(frame.mid(6, 3));
    EXPECT_EQ(firstPages, QList<QByteArray>({QByteArray("\x0C\x1E\x3C", 3), QByteArray("\x01\x01\x00", 3)}));
}

// The controller's short identifier leads to the whole one, which is stored.
TEST_F(Requests, TheControllersShortIdentifierLeadsToTheWholeOne)
{
    startAdapter();
    device({Protocol::Controller, kAddress, 6, 1});
    onTcp(QStringLiteral("type=PELMARK\nnVersPO=6\n"));
    run(form('S'));
    const QList<QByteArray> frames = line.requests();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_NE(frames.at(0), frames.at(1));
    const QList<winmsg::Message> packets = receivedOf(kAdapter, WM_COPYDATA);
    ASSERT_EQ(packets.size(), 1);
    EXPECT_EQ(PacketKey::unpack(packets.front().dwData).letter, 'I');
    EXPECT_TRUE(statusHas(u"Контр. 17: Идентификатор Hemlar считаны"));
}

// On the first of a month "yesterday" is the last day of the month before.
TEST_F(Requests, YesterdayOnTheFirstOfAMonthIsTheLastDayOfTheMonthBefore)
{
    startAdapter(QStringLiteral("-2,0"));
    device(eeprom(41)).archives().generate('d', at(2024, 2, 1), kDay, 40);
    onTcp(eepromKeys(41));
    m_now = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
    run(form('L'));
    ASSERT_FALSE(line.requests().isEmpty());
    const QByteArray daily = line.requests().front();
    EXPECT_EQ(daily.at(3), 40);
    EXPECT_EQ(daily.mid(5, 3), QByteArray("\x02\x1D\x18", 3)) << "29 February 2024";
}

// ------------------------------------------------------------------ stop

// A stop while the third page of a daily read is awaited: the two pages read go
// to the database in one packet, no result line claims the read, the channel is
// free and keeps its connection.
TEST_F(Requests, StopInTheMiddleOfAPagedDailyReadHandsOverBothPages)
{
    startAdapter(QStringLiteral("%1,0").arg(storedUpTo(at(2024, 2, 28))));
    DeviceModel &d = device(mirelda());
    d.archives().generate('d', at(2024, 3, 1), kDay, 40);
    d.setPageRecords(8);
    line.setReplyDelay(qm::test::timeLimit(500ms)); // the stop comes well before the third page
    startCore(QStringLiteral("wait=%1\n").arg(qm::test::timeLimit(3000ms).count()) + direct(1), {},
              ports({{1, line.startPty()}}));
    core->StartRequest(form('d'));
    ASSERT_TRUE(winmsg::test::pumpUntil([&] { return line.requests().size() >= 3; }, 10s));
    const auto asked = std::chrono::steady_clock::now();
    core->StopThread(served());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, qm::test::timeLimit(50ms))
        << "the stop does not wait for the worker";
    ASSERT_TRUE(core->WaitUntilFree(served(), 10s));

    const QList<winmsg::Message> packets = receivedOf(kAdapter, WM_COPYDATA);
    ASSERT_EQ(packets.size(), 1);
    EXPECT_EQ(PacketKey::unpack(packets.front().dwData), (PacketKey{'d', 1, kNumber}));
    ASSERT_EQ(packets.front().data.size(), 16 * 29);
    EXPECT_EQ(packets.front().data.left(3), QByteArray("\x03\x01\x18", 3));
    EXPECT_EQ(packets.front().data.mid(15 * 29, 3), QByteArray("\x03\x10\x18", 3));
    EXPECT_EQ(line.requests().size(), 3);
    EXPECT_FALSE(statusHas(u"считаны"));
    EXPECT_TRUE(channel().IsFree());
    EXPECT_EQ(window->states().back(), text::kChannelFree.toString());
    EXPECT_TRUE(channel().link().isPortOpen());
    EXPECT_TRUE(core->IsKeepingConnection(served()));
}

// Stop and disconnect while a request runs: the worker closes the port as it
// ends, and the kind of the connection is forgotten with it.
TEST_F(Requests, StopAndDisconnectClosesThePortWhenTheWorkerEnds)
{
    startAdapter(QStringLiteral("%1,0").arg(storedUpTo(at(2024, 2, 28))));
    device(mirelda()).archives().generate('d', at(2024, 3, 1), kDay, 40);
    model->setPageRecords(8);
    line.setReplyDelay(150ms);
    startCore(direct(1), {}, ports({{1, line.startPty()}}));
    core->StartRequest(form('d'));
    ASSERT_TRUE(winmsg::test::pumpUntil([&] { return line.requests().size() >= 2; }, 10s));
    core->StopAndDisconnect(served(), false);
    ASSERT_TRUE(core->WaitUntilFree(served(), 10s));
    EXPECT_FALSE(channel().link().isPortOpen());
    EXPECT_EQ(channel().connection().openKind, ConnectKind::None);
    EXPECT_FALSE(core->IsKeepingConnection(served()));
    EXPECT_EQ(receivedOf(kAdapter, WM_COPYDATA).size(), 1) << "the page read went to the database";
}

// ------------------------------------------------------------------ connections

// A connection that cannot be made tells the dispatcher to drop the computer's
// queued requests.
TEST_F(Requests, AConnectFailureDropsTheComputersRequests)
{
    startStandin(kDispatcher);
    environment->dispatcher = windowMessageNotices();
    const std::uint16_t port = line.startTcp();
    line.stop(); // nobody listens there any more
    startCore(LinkHome::onTcp(port));
    run(form('c', false));
    const QList<winmsg::Message> drops = receivedOf(kDispatcher, WM_DROP_COMPUTER_REQUESTS);
    ASSERT_EQ(drops.size(), 1);
    EXPECT_EQ(drops.front().wParam, std::uint32_t(kNumber));
    EXPECT_EQ(window->states().back(), text::kChannelFree.toString());
}

// The program makes the windows that take the data-link program's answers after
// its own window is on screen; a request that comes first makes them before its
// worker runs, and a peer finds each by its caption with the channel as user value.
TEST_F(Requests, AnEarlyRequestMakesTheLinkWindowsFirst)
{
    const auto replies = std::make_shared<LinkReplies>();
    environment->linkReplies = replies;
    const auto linkWindow = [](int index) {
        return winmsg::FindWindow(QStringLiteral("#32770"), QStringLiteral("Канал %1").arg(index + 1));
    };
    const std::uint16_t port = line.startTcp();
    line.stop();
    startCore(LinkHome::onTcp(port));
    EXPECT_EQ(linkWindow(served()), 0u);
    core->StartRequest(form('c', false));
    for (const int index : {0, served(), kScannerChannels - 1}) {
        const winmsg::Hwnd endpoint = replies->endpoint(index);
        ASSERT_NE(endpoint, 0u) << index;
        EXPECT_EQ(linkWindow(index), endpoint) << index;
        EXPECT_EQ(winmsg::GetWindowInfo(endpoint)->userValue, index);
    }
    ASSERT_TRUE(core->WaitUntilFree(served(), 20s));
    ASSERT_TRUE(replies->OpenEndpoints());
    EXPECT_EQ(winmsg::EnumWindows(QStringLiteral("#32770"), QStringLiteral("Канал %1").arg(served() + 1)).size(),
              1)
        << "made once";
}

// The kept connection serves the next request; once the keep time is over the
// socket closes and the next request connects anew.
TEST_F(Requests, TheKeptConnectionServesTheNextRequestUntilItsTimeIsOver)
{
    device(mirelda());
    onTcp({}, QStringLiteral("watch=150\n"));
    run(form('c', false));
    run(form('c', false));
    EXPECT_EQ(line.connections(), 1);
    EXPECT_TRUE(core->IsKeepingConnection(served()));
    ASSERT_TRUE(winmsg::test::pumpUntil([&] { return !channel().link().isSocketOpen(); }, 5s));
    EXPECT_EQ(channel().connection().openKind, ConnectKind::None);
    run(form('c', false));
    EXPECT_EQ(line.connections(), 2);
}

// A computer that the configuration program moved to another link is polled over
// the new one from its next request, while the connection to the old one, where
// nobody answers any more, is still kept open.
struct MoveCase {
    const char *name;
    bool fromTcp;
    bool toTcp;
};

class MovedComputers : public Requests, public ::testing::WithParamInterface<MoveCase> {
protected:
    // The keys and sections of computer 1017 on `emulator`, by TCP or on COM1.
    static QPair<QString, QString> linkTo(emulators::DeviceEmulator &emulator, bool tcp)
    {
        if (tcp)
            return {LinkHome::onTcp(emulator.startTcp()), QString()};
        return {direct(1), ports({{1, emulator.startPty()}})};
    }
};

TEST_P(MovedComputers, ArePolledOverTheirNewLink)
{
    device(mirelda());
    const auto [keys, sections] = linkTo(line, GetParam().fromTcp);
    startCore(keys, {}, sections);
    run(form('c', false));
    ASSERT_FALSE(line.requests().isEmpty());
    ASSERT_TRUE(core->IsKeepingConnection(served()));

    emulators::DeviceEmulator moved;
    moved.addDevice(std::make_shared<DeviceModel>(mirelda()));
    const auto [movedKeys, movedSections] = linkTo(moved, GetParam().toTcp);
    configure(movedKeys, {}, movedSections);
    line.stop();
    run(form('c', false));
    EXPECT_FALSE(moved.requests().isEmpty());
    const QStringList log = window->log();
    EXPECT_TRUE(log.filter(text::kComputerSilent.mid(3)).isEmpty()) << qPrintable(log.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Links, MovedComputers,
                         ::testing::Values(MoveCase{"TcpToAnotherPeer", true, true},
                                           MoveCase{"SerialToAnotherDevice", false, false},
                                           MoveCase{"SerialToTcp", false, true}),
                         [](const ::testing::TestParamInfo<MoveCase> &info) { return info.param.name; });

// [groups] recent = 1: an hourly read from the adapter's answer sends the records
// after it, and the record at it too when the answer is the pipe's start
// (BaseDepth 2): the table holds nothing there yet.
class RecentRecords : public Requests {
protected:
    // Records of 30 days from 1 May 2024 00:00, which the adapter answers.
    qsizetype hourlyRecordsSent(int monthBase)
    {
        startAdapter(QStringLiteral("%1,0").arg(storedUpTo(at(2024, 5, 1))));
        device(mirelda()).archives().generate('r', at(2024, 5, 1), kHour, 24 * 30);
        onTcp(QStringLiteral("YearBase=2024\nMonthBase=%1\n").arg(monthBase), QStringLiteral("recent=1\n"));
        run(form('r'));
        qsizetype bytes = 0;
        for (const winmsg::Message &packet : receivedOf(kAdapter, WM_COPYDATA))
            bytes += packet.data.size();
        return bytes / 29;
    }
};

TEST_F(RecentRecords, AReadFromThePipesStartKeepsTheRecordAtTheStart) { EXPECT_EQ(hourlyRecordsSent(5), 720); }

TEST_F(RecentRecords, AReadFromAStoredRecordLeavesThatRecordBehind) { EXPECT_EQ(hourlyRecordsSent(4), 719); }

// A database that is missing is started, and the query goes to it.
TEST_F(Requests, AMissingAdapterIsStartedAndThenAsked)
{
    ASSERT_TRUE(standin::installLauncher(path("programs"), QStringLiteral("kalmet"),
                                         {QStringLiteral("--caption"), kAdapter, QStringLiteral("--record"),
                                          recordOf(kAdapter)}));
    device(mirelda());
    onTcp();
    run(form('d'));
    const QList<winmsg::Message> queries = receivedOf(kAdapter, WM_LAST_RECORD_QUERY);
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(PacketKey::unpack(queries.front().lParam), (PacketKey{'d', 1, kNumber}));
    EXPECT_EQ(functions(), QList<int>({20}));
}

// ------------------------------------------------------------------ refusals and skips

// [groups] request: a daily read whose last stored day is yesterday is skipped;
// the dispatcher hears that it is done.
TEST_F(Requests, ARecentDailyReadIsSkipped)
{
    startStandin(kDispatcher);
    environment->dispatcher = windowMessageNotices();
    startAdapter(QString::number(storedUpTo(at(2024, 5, 31))));
    device(mirelda());
    onTcp({}, QStringLiteral("request=1\n"));
    run(form('d'));
    EXPECT_TRUE(line.requests().isEmpty());
    const QList<winmsg::Message> done = receivedOf(kDispatcher, WM_REQUEST_DONE);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.front().lParam, std::uint32_t('d' + 256 + kAddress * 65536));
    EXPECT_FALSE(core->IsKeepingConnection(served()));
}

TEST_F(Requests, NoIdentificationInTheDatabaseStartsNoRead)
{
    startAdapter(QStringLiteral("-1"));
    device(mirelda());
    onTcp();
    run(form('d'));
    EXPECT_TRUE(line.requests().isEmpty());
    EXPECT_EQ(window->status(), QStringList{text::kNoIdentificationInDatabase.toString().arg(kNumber)});
}

TEST_F(Requests, ASectionWithARefusedLinkValueSaysSoAndStartsNothing)
{
    device(mirelda());
    onTcp(QStringLiteral("baudRate=0\n"));
    run(form('i'));
    EXPECT_TRUE(line.requests().isEmpty());
    EXPECT_EQ(window->status(), QStringList{text::kLinkSettingsRefused.toString().arg(kNumber)});
}

TEST_F(Requests, RequestsTheDeviceCannotServeAreRefusedAtTheStart)
{
    device(eeprom(45));
    onTcp(eepromKeys(45));
    run(form('k', false));
    run(form('O', false));
    EXPECT_TRUE(line.requests().isEmpty());
    EXPECT_EQ(window->status(), QStringList({text::kCycleNotSupported.toString().arg(kNumber)}));
}

// A gas composition write to a device that takes none is not written, and no
// static-parameter record goes to the database in its name.
TEST_F(Requests, AWriteToADeviceThatCannotWriteIsNotWritten)
{
    startAdapter();
    startTransfer();
    device(mirelda());
    onTcp();
    run(form('w'));
    ASSERT_TRUE(winmsg::test::pumpUntil([&] { return !receivedOf(kTransfer, WM_REQUEST_RESULT).isEmpty(); }));
    EXPECT_TRUE(line.requests().isEmpty());
    EXPECT_TRUE(statusHas(u"не записаны"));
    EXPECT_TRUE(receivedOf(kAdapter, WM_COPYDATA).isEmpty());
    const QList<winmsg::Message> results = receivedOf(kTransfer, WM_REQUEST_RESULT);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.front().lParam, std::uint32_t(kAddress + 0x8000));
}

// ------------------------------------------------------------------ clock

struct ClockCase {
    const char *name;
    DeviceIdentity identity;
    QString keys;
    int deviceBehind; // seconds
    QByteArray correction; // function, then bytes 20.. of the frame; empty: none sent
};

class ClockCorrections : public Requests, public ::testing::WithParamInterface<ClockCase> {};

// The clock read, and the correction each family takes for the difference.
TEST_P(ClockCorrections, FollowTheDifferenceOfTheClocks)
{
    const ClockCase &c = GetParam();
    const QDateTime device = m_now.addSecs(-c.deviceBehind);
    QByteArray clock(16, '\0');
    clock[0] = char(device.date().month());
    clock[1] = char(device.date().day());
    clock[2] = char(device.date().year() - 2000);
    clock[3] = char(device.time().hour());
    clock[4] = char(device.time().minute());
    clock[5] = char(device.time().second());
    this->device(c.identity).setParameterData(29, clock);
    onTcp(c.keys);
    run(form('t', false));
    const QList<QByteArray> frames = line.requests();
    ASSERT_EQ(frames.size(), c.correction.isEmpty() ? 1 : 2);
    EXPECT_TRUE(statusHas(u"Данные о времени считаны"));
    if (c.correction.isEmpty())
        return;
    const QByteArray sent = frames.back();
    EXPECT_EQ(sent.at(1), char(kAddress));
    EXPECT_EQ(sent.at(3), c.correction.at(0));
    EXPECT_EQ(sent.mid(20, c.correction.size() - 1), c.correction.mid(1)) << sent.toHex().constData();
    EXPECT_TRUE(statusHas(u"Данные о времени записаны"));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ClockCorrections,
    ::testing::Values(
        ClockCase{"MireldaOneSecondIsLeft", mirelda(), {}, 1, {}},
        ClockCase{"MireldaTwoSecondsBehind", mirelda(), {}, 2, QByteArray("\x1E\x01\x02\x01", 4)},
        ClockCase{"MireldaFortySecondsAheadIsAMinute", mirelda(), {}, -40, QByteArray("\x1E\x00\x01\x00", 4)},
        ClockCase{"MireldaHundredSecondsIsTwoMinutes", mirelda(), {}, 100, QByteArray("\x1E\x01\x02\x00", 4)},
        ClockCase{"MireldaFiveHoursIsLeft", mirelda(), {}, 5 * 3600, {}},
        ClockCase{"EepromThirtyNineSeconds", eeprom(45), eepromKeys(45), 39, QByteArray("\x1E\x01\x27\x01", 4)},
        ClockCase{"DelvaneTwoSecondsBehind", {Protocol::Mirelda, kAddress, 30, 1, true}, "type=DELVANE\n", 2,
                  QByteArray("\x28\x02\x00", 3)},
        ClockCase{"DelvaneFiveMinutesAhead", {Protocol::Mirelda, kAddress, 30, 1, true}, "type=DELVANE\n", -300,
                  QByteArray("\x28\xD4\xFE", 3)},
        ClockCase{"DelvaneTenHoursIsCutTo16Bits", {Protocol::Mirelda, kAddress, 30, 1, true}, "type=DELVANE\n",
                  10 * 3600, QByteArray("\x28\xFF\x7F", 3)}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace qm::scanner
