// The scanner's core and the adapter's intake in one program, talking over the
// message layer, against an emulated flow computer: while another program holds the
// daily table, the question where the stored data end is answered busy; the scanner
// asks again, reads from where they end once the table is free, and never says that
// the database lacks the pipe's identification.
#include "adapter/tests/currentsupport.h"
#include "common/wallclock.h"
#include "emulators/device/deviceemulator.h"
#include "platform/winmsg/tests/support.h"
#include "scanner/requests/requesttexts.h"
#include "scanner/requests/scannercore.h"
#include "testsupport/heldtable.h"
#include "testsupport/timelimit.h"

#include <QtEndian>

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
// alarms by archive index, on loopback TCP; its daily rows go to sut38.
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
        writeOmbrel(QStringLiteral("[groups]\nwatch=60000\n[qor%1]\ntype=MIRELDA\nbaudRate=9600\nrepeat=3\n"
                                   "wait=%2\ninterval=%3\npreamb=2\nnVersPO=41\nnPlat=1\neeprom=1\ncom=1\n"
                                   "connect=TCP\nIP=127.0.0.1\nPORT=%4\ncfg_year=24\ncfg_month=1\ncfg_day=1\n"
                                   "BaseDepth=2\nYearBase=24\nMonthBase=5\n")
                        .arg(kNumber)
                        .arg(qm::test::timeLimit(300ms).count())
                        .arg(qm::test::timeLimit(100ms).count())
                        .arg(line.startTcp())
                        .toLatin1());
        putIdent(kPipe, {{QStringLiteral("TypeTV"), 2},
                         {QStringLiteral("TypDan"), 410},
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
        environment->pause = [](const scanner::StopSignal &stop, std::chrono::milliseconds) {
            return stop.sleepFor(20ms);
        };
        core = std::make_unique<scanner::ScannerCore>(
            environment, [this](int) { return lines; }, std::make_shared<scanner::PacketRoad>(), nullptr);
        core->BuildChannelMap();
        channel = *core->channels().computerMap().channelOf(kNumber);
    }
    void TearDown() override
    {
        core.reset();
        line.stop();
        CurrentIntakeTest::TearDown();
    }

    // Starts a read into the database while another program holds sut38, and lets
    // the table go once the adapter has answered busy.
    void readWhileTheDailyTableIsHeld(char letter)
    {
        {
            const WriterElsewhere holder(base().filePath(QStringLiteral("sut38")), WriterElsewhere::Lock::Exclusive);
            core->StartRequest(request(letter));
            ASSERT_TRUE(pumpUntil([&] { return lines->has(u"таблица БД занята"); }, 30s)) << lines->all().toStdString();
        }
        ASSERT_TRUE(core->WaitUntilFree(channel, qm::test::timeLimit(30s)));
    }

    static scanner::StartForm request(char letter)
    {
        scanner::StartForm form;
        form.number = kNumber;
        form.letter = letter;
        form.writeToDatabase = true;
        return form;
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

// A table held for good: the scanner waits until it is stopped, and reads nothing.
TEST_F(LastRecordBusy, AStopEndsTheWaitForATableHeldForGood)
{
    const WriterElsewhere holder(base().filePath(QStringLiteral("sut38")), WriterElsewhere::Lock::Exclusive);
    core->StartRequest(request('d'));
    ASSERT_TRUE(pumpUntil([&] { return lines->has(u"таблица БД занята"); }, 30s)) << lines->all().toStdString();
    core->StopThread(channel);
    ASSERT_TRUE(core->WaitUntilFree(channel, qm::test::timeLimit(10s)));
    EXPECT_TRUE(line.requests().isEmpty());
    EXPECT_FALSE(lines->has(u"нет параметров идентификации"));
}

} // namespace
} // namespace qm::endtoend::test
