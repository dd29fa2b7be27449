// The scanner's core and the adapter's intake in one program, talking over the
// message layer, against emulated flow computers on one channel: while another
// program holds a daily table, the question where the stored data end is answered
// busy, naming the table; the scanner puts the request back, polls the channel's
// other computer meanwhile, asks again, reads from where the stored data end once
// the table is free, and never says that the database lacks the pipe's
// identification.
#include "adapter/declarations/log.h"
#include "adapter/tests/currentsupport.h"
#include "common/wallclock.h"
#include "emulators/device/deviceemulator.h"
#include "platform/winmsg/tests/support.h"
#include "scanner/requests/requesttexts.h"
#include "scanner/requests/scannercore.h"
#include "testsupport/heldtable.h"
#include "testsupport/logcapture.h"
#include "testsupport/timelimit.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <cstdio>
#include <mutex>
#include <optional>

namespace qm::endtoend::test {
namespace {

using namespace std::chrono_literals;
using emulators::ArchiveStep;
using emulators::DeviceModel;
using qm::test::WriterElsewhere;
using winmsg::test::pumpUntil;

constexpr int kAddress = 17;
constexpr int kNumber = 1000 + kAddress;
constexpr int kPipe = kNumber * 10 + 1;
// Another computer on the same line and channel (port key com + address: 2 + 16 =
// 1 + 17), of firmware 30, whose daily rows go to sutki.
constexpr int kOtherAddress = 16;
constexpr int kOtherNumber = 1000 + kOtherAddress;
constexpr int kOtherPipe = kOtherNumber * 10 + 1;
constexpr ArchiveStep kDay{0, 86400};
constexpr int kDailyRead = 40;
constexpr int kDailyAlarmRead = 42;

QDateTime at(int month, int day)
{
    return wallClock(QDate(2024, month, day), QTime(0, 0));
}

// The channel's log and status lines.
class Lines : public scanner::ChannelOutput {
  public:
    void logLine(const QString &line) override { add(line); }
    void statusLine(const QString &line) override { add(line); }
    bool has(QStringView text) const
    {
        const std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(), [&](const QString &line) { return line.contains(text); });
    }
    QString all() const
    {
        const std::lock_guard lock(mutex_);
        return lines_.join(u'\n');
    }

  private:
    void add(const QString &line)
    {
        const std::lock_guard lock(mutex_);
        lines_.append(line);
    }
    mutable std::mutex mutex_;
    QStringList lines_;
};

// Computer 1017 of firmware 41 with its archives in eeprom, which keeps its daily
// alarms by archive index, on loopback TCP; its daily rows go to sut38. Computer
// 1016 shares its line and channel.
class LastRecordBusy : public adapter::test::CurrentIntakeTest {
  protected:
    void SetUp() override
    {
        CurrentIntakeTest::SetUp();
        setup->clock = [] { return kNow; };
        device = std::make_shared<DeviceModel>(
            emulators::DeviceIdentity{emulators::Protocol::Mirelda, kAddress, 41, 1, false, true});
        device->archives().generate('d', at(5, 1), kDay, 31);
        line.addDevice(device);
        auto other = std::make_shared<DeviceModel>(
            emulators::DeviceIdentity{emulators::Protocol::Mirelda, kOtherAddress, 30, 1});
        other->archives().generate('d', at(5, 1), kDay, 31);
        line.addDevice(other);
        const quint16 port = line.startTcp();
        const auto section = [port](int number, int com, const char *device) {
            return QStringLiteral("[qor%1]\ntype=MIRELDA\nbaudRate=9600\nrepeat=3\nwait=%2\ninterval=%3\n"
                                  "preamb=2\n%4\ncom=%5\nconnect=TCP\nIP=127.0.0.1\nPORT=%6\ncfg_year=24\n"
                                  "cfg_month=1\ncfg_day=1\nBaseDepth=2\nYearBase=24\nMonthBase=5\n")
                .arg(number)
                .arg(qm::test::timeLimit(300ms).count())
                .arg(qm::test::timeLimit(100ms).count())
                .arg(QLatin1String(device))
                .arg(com)
                .arg(port);
        };
        writeOmbrel((QStringLiteral("[groups]\nwatch=60000\n") + section(kNumber, 1, "nVersPO=41\nnPlat=1\neeprom=1") +
                     section(kOtherNumber, 2, "nVersPO=30\nnPlat=1"))
                        .toLatin1());
        putIdent(kPipe, {{QStringLiteral("TypeTV"), 2},
                         {QStringLiteral("TypDan"), 410},
                         {QStringLiteral("NPlat"), 1},
                         {QStringLiteral("KontrH"), QTime(0, 0)}});
        putIdent(kOtherPipe, {{QStringLiteral("TypeTV"), 2},
                              {QStringLiteral("TypDan"), 300},
                              {QStringLiteral("NPlat"), 1},
                              {QStringLiteral("KontrH"), QTime(0, 0)}});
        // The days up to 20 May are stored; the daily table's archive index goes on at 19.
        putRow(QStringLiteral("sut38"), {{QStringLiteral("N_QorNit"), kPipe},
                                         {QStringLiteral("Dat"), at(5, 20)},
                                         {QStringLiteral("Rasx"), 1.0},
                                         {QStringLiteral("Index"), 0x5810},
                                         {QStringLiteral("nAv"), 3}});

        auto environment = std::make_shared<scanner::ChannelEnvironment>(scanner::ChannelEnvironment{
            ombrel::Ombrel(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Scanner), [] { return kNow; }});
        // The test offers requests as the dispatcher does, only more often.
        core = std::make_unique<scanner::ScannerCore>(
            environment, [this](int) { return lines; }, std::make_shared<scanner::PacketRoad>(), nullptr,
            scanner::BusyTableRetry{100ms, 500ms, 30});
        core->BuildChannelMap();
        channel = *core->channels().computerMap().channelOf(kNumber);
        ASSERT_EQ(core->channels().computerMap().channelOf(kOtherNumber), channel);
    }
    void TearDown() override
    {
        core.reset();
        line.stop();
        CurrentIntakeTest::TearDown();
    }

    // Starts a read into the database while another program holds sut38, lets the
    // table go once the adapter has answered busy, and waits for the read, which
    // the scanner starts again.
    void readWhileTheDailyTableIsHeld(char letter)
    {
        {
            const WriterElsewhere holder(base().filePath(QStringLiteral("sut38")), WriterElsewhere::Lock::Exclusive);
            core->StartRequest(request(letter));
            ASSERT_TRUE(pumpUntil([&] { return lines->has(kSut38Busy); }, 30s)) << lines->all().toStdString();
        }
        ASSERT_TRUE(pumpUntil([&] { return !line.requests().isEmpty(); }, 30s)) << lines->all().toStdString();
        ASSERT_TRUE(core->WaitUntilFree(channel, qm::test::timeLimit(30s)));
    }

    static scanner::StartForm request(char letter, int number = kNumber)
    {
        scanner::StartForm form;
        form.number = number;
        form.letter = letter;
        form.writeToDatabase = true;
        return form;
    }

    // Offers the request as the dispatcher does, every 100 ms, until the channel
    // takes it; how long that took, nothing when it did not within `within`.
    std::optional<qint64> offer(const scanner::StartForm &form, std::chrono::milliseconds within)
    {
        QElapsedTimer offered;
        offered.start();
        const scanner::CChannel &served = core->channel(channel);
        while (offered.elapsed() < qm::test::timeLimitMs(within)) {
            if (served.IsFree()) {
                core->StartRequest(form);
                if (!served.IsFree())
                    return offered.elapsed();
            }
            pumpUntil([] { return false; }, 100ms);
        }
        return std::nullopt;
    }

    // The first request frame of this function.
    std::optional<QByteArray> firstFrame(int function) const
    {
        for (const QByteArray &frame : line.requests())
            if (std::uint8_t(frame.at(3)) == function)
                return frame;
        return std::nullopt;
    }
    // The functions asked for, a run of pages counted once.
    QList<int> reads() const
    {
        QList<int> functions;
        for (const QByteArray &frame : line.requests())
            if (functions.isEmpty() || functions.back() != std::uint8_t(frame.at(3)))
                functions.append(std::uint8_t(frame.at(3)));
        return functions;
    }

    static constexpr QStringView kSut38Busy = u"KALMET: таблица БД sut38 занята, запрос последней записи повторяется";
    static inline const QDateTime kNow = wallClock(QDate(2024, 6, 1), QTime(10, 0));
    std::shared_ptr<DeviceModel> device;
    emulators::DeviceEmulator line;
    std::shared_ptr<Lines> lines = std::make_shared<Lines>();
    std::unique_ptr<scanner::ScannerCore> core;
    int channel = -1;
};

TEST_F(LastRecordBusy, TheDailyReadStartsAtTheLastStoredDayOnceTheTableIsFree)
{
    readWhileTheDailyTableIsHeld('d');
    EXPECT_FALSE(lines->has(u"нет параметров идентификации")) << lines->all().toStdString();
    const std::optional<QByteArray> daily = firstFrame(kDailyRead);
    ASSERT_TRUE(daily) << lines->all().toStdString();
    EXPECT_EQ(daily->mid(5, 3), QByteArray("\x05\x14\x18", 3)) << "20 May 2024";

    QList<QDateTime> days;
    for (int day = 20; day <= 31; ++day)
        days.append(at(5, day));
    EXPECT_EQ(storedTimes(QStringLiteral("sut38"), kPipe), days) << "each day once";
}

TEST_F(LastRecordBusy, TheDailyAlarmsAreReadFromTheDailyTablesIndexOnceItIsFree)
{
    readWhileTheDailyTableIsHeld('L');
    EXPECT_FALSE(lines->has(u"нет параметров идентификации")) << lines->all().toStdString();
    EXPECT_EQ(reads(), QList<int>{kDailyAlarmRead}) << "no daily read first, as when no index were stored";
    const std::optional<QByteArray> alarms = firstFrame(kDailyAlarmRead);
    ASSERT_TRUE(alarms);
    EXPECT_EQ(qFromBigEndian<quint32>(alarms->constData() + 6), 19u) << "0x5810 + 3 past the index base";
}

// A table held for good: the scanner asks again until the channel is stopped, and
// reads nothing.
TEST_F(LastRecordBusy, AStopEndsTheRetriesForATableHeldForGood)
{
    const WriterElsewhere holder(base().filePath(QStringLiteral("sut38")), WriterElsewhere::Lock::Exclusive);
    core->StartRequest(request('d'));
    ASSERT_TRUE(pumpUntil([&] { return lines->has(kSut38Busy); }, 30s)) << lines->all().toStdString();
    core->StopThread(channel);
    ASSERT_TRUE(core->WaitUntilFree(channel, qm::test::timeLimit(10s)));
    EXPECT_TRUE(line.requests().isEmpty());
    EXPECT_FALSE(lines->has(u"нет параметров идентификации"));
}

// One computer's table held for good: the channel's other computer is polled when
// the dispatcher offers it, each time, behind one busy answer of the adapter at
// most, where it waited for thirty before; the first is put back, named busy with
// its table once, asked again meanwhile and read once the table is free.
TEST_F(LastRecordBusy, BusyTableOtherComputersArePolledAtTheirTime)
{
    const qm::test::LogCapture adapterLog(adapter::lcAdapter());
    const auto busyAnswers = [&] {
        return adapterLog.count(QStringLiteral("last-record query %1  1 d failed").arg(kNumber));
    };
    std::optional<WriterElsewhere> holder(std::in_place, base().filePath(QStringLiteral("sut38")),
                                          WriterElsewhere::Lock::Exclusive);
    core->StartRequest(request('d'));
    // Taken once the adapter has answered the first question busy (it waits for the
    // table as long as for a packet's, 5 s).
    const std::optional<qint64> first = offer(request('d', kOtherNumber), 20s);
    ASSERT_TRUE(first) << lines->all().toStdString();
    std::printf("the other computer was taken %lld ms after it was offered\n", static_cast<long long>(*first));
    // A retry may have come first while the test was slow to offer: thirty came
    // first while the scanner asked again on the channel.
    EXPECT_LE(busyAnswers(), 2) << "the other computer waited for the busy table's answers";
    ASSERT_TRUE(core->WaitUntilFree(channel, qm::test::timeLimit(30s)));
    EXPECT_EQ(storedTimes(QStringLiteral("sutki"), kOtherPipe).size(), 31) << lines->all().toStdString();
    // Offered again at once, as its queue holds it: taken ahead of the retries.
    const std::optional<qint64> again = offer(request('d', kOtherNumber), 20s);
    ASSERT_TRUE(again);
    EXPECT_LT(*again, 1000);
    ASSERT_TRUE(core->WaitUntilFree(channel, qm::test::timeLimit(30s)));

    // The first computer's question is asked again while the channel is idle.
    ASSERT_TRUE(pumpUntil([&] { return busyAnswers() >= 3; }, 60s)) << lines->all().toStdString();
    EXPECT_EQ(lines->all().count(kSut38Busy), 1) << lines->all().toStdString();

    holder.reset();
    EXPECT_TRUE(pumpUntil([&] { return storedTimes(QStringLiteral("sut38"), kPipe).size() == 12; }, 60s))
        << lines->all().toStdString();
    core->StopAndDisconnect(channel, false);
    ASSERT_TRUE(core->WaitUntilFree(channel, qm::test::timeLimit(30s)));
    EXPECT_FALSE(lines->has(u"нет параметров идентификации"));
}

} // namespace
} // namespace qm::endtoend::test
