// The data road's order through the packet buffer's real drain threads and the
// adapter's real intake: pages and messages that wait for a table another program
// holds, and a dead letter offered again after later pages, all land in their
// tables once and in order.
#include "adapter/declarations/log.h"
#include "adapter/decoders/alarmsummaries.h"
#include "adapter/decoders/dailydecoders.h"
#include "adapter/decoders/perioddecoders.h"
#include "adapter/decoders/staticparams.h"
#include "adapter/events/eventdecoders.h"
#include "adapter/network/netrecords.h"
#include "adapter/tests/periodsupport.h"
#include "common/config/ombrel.h"
#include "common/crc16.h"
#include "common/scanpacket.h"
#include "emulators/callingin/records.h"
#include "packetbuf/log.h"
#include "packetbuf/ringrecords.h"
#include "packetbuf/tests/failingdisk.h"
#include "packetbuf/tests/support.h"
#include "packetbuf/texts.h"
#include "platform/tables/query.h"
#include "testsupport/heldtable.h"

#include <algorithm>


namespace qm::packetbuf::test {
namespace {

using adapter::PacketIntake;

constexpr int kMirelda = 5;  // firmware 38: its days go to sut38
constexpr int kTarvenix = 6; // its days go to sutki
constexpr std::uint32_t kSerial = 512034;
const QDate kFirstDay(2025, 6, 1);

QByteArray mireldaDays(int first, int count)
{
    QByteArray records;
    for (int n = first; n < first + count; ++n)
        records += adapter::test::DailyRecordBuilder("Sytki38")
                       .start(QDateTime(kFirstDay.addDays(n), QTime(10, 0)))
                       .value("Rasx", float(100 * (n + 1)))
                       .bytes();
    return records;
}

QByteArray tarvenixDay(int n)
{
    return adapter::test::DailyRecordBuilder("Sytki")
        .start(QDateTime(kFirstDay.addDays(n), QTime(9, 0)))
        .value("Rasx", float(1000 * (n + 1)))
        .bytes();
}

// The calling-in device's static record with its serial number text (32 bytes).
QByteArray staticRecord(int hoursLater, const QByteArray &serialText)
{
    constexpr int kSerialTextAt = 376;
    QByteArray record = deviceRecord('s', kSerial, hoursLater);
    record.replace(kSerialTextAt, 32, serialText.leftJustified(32, '\0'));
    record.chop(2);
    AppendCrc16(record);
    return record;
}

class RoadOrder : public adapter::test::IntakeTest {
  protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        writeOmbrel("[qor5]\ntype=mirelda\n[qor6]\ntype=tarvenix\n[qor512034]\nIPServ=1\nnrun=2\n");
        putIdent(kMirelda * 10 + 1, adapter::test::identOf(2, 380, 5, {{QStringLiteral("KontrH"), QTime(10, 0)}}));
        putIdent(kTarvenix * 10 + 1, adapter::test::identOf(0, 0, 0, {{QStringLiteral("KontrH"), QTime(9, 0)}}));
        twins = std::make_unique<adapter::FoxProTwins>(adapter->settings(), setup->store.database());
        legacyFiles = std::make_unique<adapter::LegacyFiles>(adapter->settings(), setup->ombrel,
                                                             adapter::LegacyFiles::Retry{3, 10ms});
        adapter::registerDailyDecoders(decoders, *twins, *legacyFiles);
        adapter::registerStaticDecoders(decoders, *twins, *legacyFiles, setup->ombrel);
        adapter::registerEventDecoders(decoders, *setup,
                                       {adapter->databases().types, alerts, *twins, *legacyFiles, [] {}});
        adapter::registerPeriodDecoders(decoders, *setup, {*twins, *legacyFiles, alerts, [] {}});
        adapter::registerAlarmSummaryDecoders(decoders, *twins);
        network = std::make_unique<adapter::NetRecords>(*setup, decoders);
        packets->setNetworkRecords(network.get());
    }

    void TearDown() override
    {
        if (buffer) {
            EXPECT_TRUE(buffer->FormClose(5s));
        }
        buffer.reset();
        network.reset();
        decoders = adapter::Decoders{};
        legacyFiles.reset();
        twins.reset();
        IntakeTest::TearDown();
    }

    // The packet buffer of this test's home, draining into this test's adapter;
    // a held stream is offered again after 50 ms, the pause growing to 200 ms.
    PacketBuffer &startBuffer()
    {
        DrainSettings drain = quickDrain();
        drain.heldPause = 50ms;
        drain.heldPauseCap = 200ms;
        buffer = std::make_unique<PacketBuffer>(PacketBuffer::Options{homePath(), drain, 10s});
        EXPECT_TRUE(buffer->FormCreate());
        buffer->FormShow();
        return *buffer;
    }

    QList<QDate> daysOf(const QString &table, int pipeKey) const
    {
        QList<QDate> days;
        for (const QDateTime &time : storedTimes(table, pipeKey))
            days.append(time.date());
        return days;
    }
    QString serialText() const
    {
        return ombrel::Ombrel(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Adapter)
            .snapshot()
            .qor(int(kSerial))
            .read(ombrel::qor::Zav_N);
    }
    static QList<QDate> days(int first, int last)
    {
        QList<QDate> list;
        for (int n = first; n <= last; ++n)
            list.append(kFirstDay.addDays(n));
        return list;
    }

    std::unique_ptr<adapter::FoxProTwins> twins;
    std::unique_ptr<adapter::LegacyFiles> legacyFiles;
    std::unique_ptr<adapter::NetRecords> network;
    std::unique_ptr<PacketBuffer> buffer;
};

// Pages n and n+1 of one pipe's days reach the ring while another program holds
// sut38 for many times the adapter's busy limit, for writing or exclusively; another
// pipe's day, stored meanwhile in sutki, shows a storage that works. Once the table
// has kept packets out for a minute by the adapter's clock, its window names it, and
// tells when it is free again.
class RoadOrderHeld : public RoadOrder, public ::testing::WithParamInterface<qm::test::WriterElsewhere::Lock> {};

INSTANTIATE_TEST_SUITE_P(EitherLock, RoadOrderHeld,
                         ::testing::Values(qm::test::WriterElsewhere::Lock::Write,
                                           qm::test::WriterElsewhere::Lock::Exclusive));

TEST_P(RoadOrderHeld, PagesOfAPipeWaitInOrderForATableAnotherProgramHoldsAndLandOnce)
{
    adapter::test::LogCapture log(adapter::lcAdapter());
    qint64 later = 0;
    setup->clock = [&later] { return now().addSecs(later); };
    ASSERT_EQ(sendPacket('d', 1, kMirelda, mireldaDays(0, 1)), PacketIntake::kStored);
    PacketBuffer &road = startBuffer();
    {
        const qm::test::WriterElsewhere held(base().filePath(QStringLiteral("sut38")), GetParam());
        const std::uint32_t pipe = PacketKey{'d', 1, kMirelda}.pack();
        ASSERT_EQ(road.StoreIncomingMessage(scanMessage(0, pipe, mireldaDays(1, 3))), 0);
        ASSERT_EQ(road.StoreIncomingMessage(scanMessage(0, pipe, mireldaDays(4, 2))), 0);
        ASSERT_EQ(road.StoreIncomingMessage(scanMessage(0, PacketKey{'d', 1, kTarvenix}.pack(), tarvenixDay(0))), 0);
        ASSERT_TRUE(pumpUntil([&] {
            return daysOf(QStringLiteral("sutki"), kTarvenix * 10 + 1).size() == 1 &&
                   log.count(QStringLiteral("it is stored when offered again")) >= 4;
        }));
        // An exclusive hold keeps readers out too.
        if (GetParam() == qm::test::WriterElsewhere::Lock::Write) {
            EXPECT_EQ(daysOf(QStringLiteral("sut38"), kMirelda * 10 + 1), days(0, 0));
        }
        EXPECT_EQ(road.deadLetterSummary().count, 0);
        EXPECT_TRUE(adapter->status().longBusy().isEmpty());
        later = 61;
        ASSERT_TRUE(pumpUntil([&] { return !adapter->status().longBusy().isEmpty(); }));
        EXPECT_EQ(adapter->status().longBusy().front().name, QStringLiteral("sut38"));
    }
    ASSERT_TRUE(pumpUntil([&] { return daysOf(QStringLiteral("sut38"), kMirelda * 10 + 1).size() >= 6; }));
    pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(daysOf(QStringLiteral("sut38"), kMirelda * 10 + 1), days(0, 5)) << "every day once, in order";
    EXPECT_FALSE(QFile::exists(road.deadLetterPath()));
    EXPECT_EQ(road.RingReadIndex(Ring::Scn), road.RingWriteIndex(Ring::Scn));
    EXPECT_TRUE(adapter->status().longBusy().isEmpty());
    EXPECT_EQ(adapter->status().freedTable(), QStringLiteral("sut38"));
}

// The calling-in ring: a device's two messages, each a static record and an hour,
// while another program holds both stat and rour; the device's intervention goes
// on. Both hours land once, and the newer static record's names stay.
TEST_F(RoadOrder, CallingInMessagesWaitInOrderForHeldTablesAndTheNewerStaticRecordStays)
{
    adapter::test::LogCapture log(adapter::lcAdapter());
    ASSERT_EQ(sendNetworkPacket(kSerial,
                                NetRecordPacket::ofMessage(deviceMessage(kSerial, staticRecord(0, "SN 1")))[0].data()),
              PacketIntake::kStored);
    ASSERT_EQ(sendNetworkPacket(
                  kSerial, NetRecordPacket::ofMessage(deviceMessage(kSerial, deviceRecord('r', kSerial, 0)))[0].data()),
              PacketIntake::kStored);
    PacketBuffer &road = startBuffer();
    {
        const qm::test::WriterElsewhere stat(base().filePath(QStringLiteral("stat")));
        const qm::test::WriterElsewhere rour(base().filePath(QStringLiteral("rour")));
        ASSERT_EQ(road.StoreIncomingMessage(
                      netMessage(deviceMessage(kSerial, staticRecord(1, "SN 2") + deviceRecord('r', kSerial, 1)))),
                  0);
        ASSERT_EQ(
            road.StoreIncomingMessage(netMessage(deviceMessage(
                kSerial, staticRecord(2, "SN 3") + deviceRecord('r', kSerial, 2) + deviceRecord('u', kSerial, 2)))),
            0);
        ASSERT_TRUE(pumpUntil([&] {
            return rowCount(QStringLiteral("vmesh"), int(kSerial)) == 1 &&
                   log.count(QStringLiteral("it is stored when offered again")) >= 6;
        }));
        EXPECT_EQ(storedTimes(QStringLiteral("rour"), int(kSerial)).size(), 1);
        EXPECT_EQ(road.deadLetterSummary().count, 0);
    }
    const QDateTime firstHour = *callingin::recordTime(deviceRecord('r', kSerial, 0));
    ASSERT_TRUE(pumpUntil([&] {
        return storedTimes(QStringLiteral("rour"), int(kSerial)).size() >= 3 && serialText() == QStringLiteral("SN 3");
    }));
    pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(storedTimes(QStringLiteral("rour"), int(kSerial)),
              (QList<QDateTime>{firstHour, firstHour.addSecs(3600), firstHour.addSecs(7200)}));
    EXPECT_EQ(serialText(), QStringLiteral("SN 3"));
    EXPECT_FALSE(QFile::exists(road.deadLetterPath()));
    EXPECT_EQ(road.RingReadIndex(Ring::Rtv), road.RingWriteIndex(Ring::Rtv));
}

// Page n was set aside; page n+1, which repeats its last day, was stored since.
// Offered again, page n's days land, and the day both hold is not stored twice.
TEST_F(RoadOrder, ADeadLetterOfferedAgainAfterLaterPagesLandsInItsTable)
{
    ASSERT_EQ(sendPacket('d', 1, kMirelda, mireldaDays(0, 1)), PacketIntake::kStored);
    const std::uint32_t pipe = PacketKey{'d', 1, kMirelda}.pack();
    DeadLetters letters(QDir(homePath()).filePath(QString::fromLatin1(DeadLetters::kFileName)));
    ASSERT_TRUE(letters.save(QStringLiteral("адаптер отказал (-1)"), 0, pipe, mireldaDays(1, 4)));
    PacketBuffer &road = startBuffer();
    ASSERT_EQ(road.StoreIncomingMessage(scanMessage(0, pipe, mireldaDays(4, 2))), 0);
    ASSERT_TRUE(pumpUntil([&] { return daysOf(QStringLiteral("sut38"), kMirelda * 10 + 1).size() == 3; }));

    road.offerDeadLetters();
    ASSERT_TRUE(pumpUntil([&] { return road.deadLetterSummary().count == 0; }));
    QList<QDate> stored = daysOf(QStringLiteral("sut38"), kMirelda * 10 + 1);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, days(0, 5));
}

// Set aside earlier: a page the adapter refuses for what it holds, three good
// pages, and another refused page. The first offer stores every good page once and
// saves both refused pages again with their reasons. Offered alone, the adapter's
// answer judges them as before, and a later offer with a good page stores it and
// saves them again. No page is stored twice.
TEST_F(RoadOrder, PoisonLetterFirstAndLastNeverStopTheOfferOfTheGoodOnes)
{
    const std::uint32_t pipe = PacketKey{'d', 1, kMirelda}.pack();
    const QByteArray cutShort = mireldaDays(0, 1).chopped(4);
    const QByteArray tooLong = mireldaDays(5, 1) + QByteArray(3, '\x01');
    DeadLetters letters(QDir(homePath()).filePath(QString::fromLatin1(DeadLetters::kFileName)));
    ASSERT_TRUE(letters.save(QStringLiteral("адаптер отказал (-1)"), 0, pipe, cutShort));
    ASSERT_TRUE(letters.save(QStringLiteral("адаптер не ответил вовремя"), 0, pipe, mireldaDays(1, 2)));
    ASSERT_TRUE(letters.save(QStringLiteral("адаптер отказал (-1)"), 0, pipe, mireldaDays(3, 1)));
    ASSERT_TRUE(letters.save(QStringLiteral("окно адаптера закрыто"), 0, pipe, mireldaDays(4, 1)));
    ASSERT_TRUE(letters.save(QStringLiteral("адаптер отказал (-1)"), 0, pipe, tooLong));
    adapter::test::LogCapture refusals(adapter::lcAdapter());
    adapter::test::LogCapture offers(lcPacketBuffer());
    const PacketBuffer &road = startBuffer();
    const auto offer = [&](int number) {
        buffer->offerDeadLetters();
        return pumpUntil([&] { return offers.count(QStringLiteral("dead letters offered again")) == number; });
    };
    const auto expectSavedAgain = [&] {
        const QList<DeadLetter> kept = readDeadLetters(letters.path());
        ASSERT_EQ(kept.size(), 2);
        EXPECT_EQ(kept[0].data, cutShort);
        EXPECT_EQ(kept[1].data, tooLong);
        for (const DeadLetter &letter : kept) {
            EXPECT_EQ(letter.why, QStringLiteral("адаптер отказал (-1)"));
            EXPECT_EQ(letter.dwData, pipe);
        }
    };

    ASSERT_TRUE(offer(1));
    EXPECT_EQ(daysOf(QStringLiteral("sut38"), kMirelda * 10 + 1), days(1, 4)) << "each good page once, in order";
    expectSavedAgain();

    ASSERT_TRUE(offer(2));
    expectSavedAgain();
    EXPECT_EQ(road.deadLetterSummary().count, 2);

    // A good page refused earlier, found at the next start.
    EXPECT_TRUE(buffer->FormClose(5s));
    buffer.reset();
    ASSERT_TRUE(DeadLetters(letters.path()).save(QStringLiteral("адаптер отказал (-1)"), 0, pipe, mireldaDays(6, 1)));
    startBuffer();
    ASSERT_TRUE(offer(3));
    EXPECT_EQ(daysOf(QStringLiteral("sut38"), kMirelda * 10 + 1), days(1, 4) + days(6, 6));
    expectSavedAgain();
    // Each refused page was sent once an offer.
    EXPECT_EQ(refusals.count(QStringLiteral("whole number")), 3 * 2);
}

// The disk under the hourly table fails, full or broken, while two devices' hours
// come: one device's set aside earlier and its next message queued behind them,
// the other's in the ring. Their interventions are stored meanwhile, in other
// tables. No hour is refused or saved for a click; the window names the table and
// the log says why. Once the disk works again, every hour lands by itself, once,
// in its device's order.
struct DiskFault {
    FailingDisk::Fault fault;
    const char *name;
    const char *says; // SQLite's text of it
};

void PrintTo(const DiskFault &fault, std::ostream *out)
{
    *out << fault.name;
}

class RoadOrderMachineFault : public RoadOrder, public ::testing::WithParamInterface<DiskFault> {
  protected:
    void SetUp() override
    {
        FailingDisk::install();
        RoadOrder::SetUp();
    }
    void TearDown() override
    {
        FailingDisk::clear();
        RoadOrder::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(FullOrBroken, RoadOrderMachineFault,
                         ::testing::Values(DiskFault{FailingDisk::Fault::Full, "Full", "database or disk is full"},
                                           DiskFault{FailingDisk::Fault::InputOutput, "InputOutput", "disk I/O error"}),
                         [](const ::testing::TestParamInfo<DiskFault> &info) { return std::string(info.param.name); });

TEST_P(RoadOrderMachineFault, MachineFaultWaitsInEachDevicesOrderAndGoesByItselfOnceCleared)
{
    constexpr std::uint32_t kOther = kSerial + 1;
    writeOmbrel("[qor512034]\nIPServ=1\nnrun=2\n[qor512035]\nIPServ=1\nnrun=2\n");
    const auto packetOf = [](std::uint32_t serial, const QByteArray &record) {
        return NetRecordPacket::ofMessage(deviceMessage(serial, record))[0].data();
    };
    const auto message = [](std::uint32_t serial, int hour) {
        return netMessage(deviceMessage(serial, deviceRecord('r', serial, hour) + deviceRecord('u', serial, hour)));
    };
    for (const std::uint32_t serial : {kSerial, kOther}) {
        ASSERT_EQ(sendNetworkPacket(serial, packetOf(serial, deviceRecord('s', serial, 0))), PacketIntake::kStored);
        ASSERT_EQ(sendNetworkPacket(serial, packetOf(serial, deviceRecord('r', serial, 0))), PacketIntake::kStored);
    }
    DeadLetters letters(QDir(homePath()).filePath(QString::fromLatin1(DeadLetters::kFileName)));
    const QString ringFull = QString::fromUtf16(Text::RingFullReason).arg(QString::fromLatin1(kRtvRing.fileName));
    for (const int hour : {1, 2})
        ASSERT_TRUE(letters.save(ringFull, NetRecordPacket::kWParam, kSerial,
                                 packetOf(kSerial, deviceRecord('r', kSerial, hour))));
    adapter::test::LogCapture log(adapter::lcAdapter());
    adapter::test::LogCapture offers(lcPacketBuffer());
    qint64 later = 0;
    setup->clock = [&later] { return now().addSecs(later); };
    FailingDisk::fail(QStringLiteral("/rour.db"), GetParam().fault);

    PacketBuffer &road = startBuffer();
    ASSERT_EQ(road.StoreIncomingMessage(message(kSerial, 3)), 0);
    for (int hour = 1; hour <= 3; ++hour)
        ASSERT_EQ(road.StoreIncomingMessage(message(kOther, hour)), 0);
    ASSERT_TRUE(pumpUntil([&] {
        return rowCount(QStringLiteral("vmesh"), int(kSerial)) == 1 && rowCount(QStringLiteral("vmesh"), int(kOther)) == 3 &&
               offers.count(QStringLiteral("dead letters offered again")) >= 2;
    }));
    for (const std::uint32_t serial : {kSerial, kOther})
        EXPECT_EQ(storedTimes(QStringLiteral("rour"), int(serial)).size(), 1);
    EXPECT_EQ(road.deadLetterSummary().count, road.deadLetterSummary().setAside) << "nothing waits for a click";
    const QStringList told = log.lines().filter(QStringLiteral("rour")).filter(QString::fromLatin1(GetParam().says));
    EXPECT_FALSE(told.isEmpty()) << log.lines().join(u'\n').toStdString();
    later = 61;
    ASSERT_TRUE(pumpUntil([&] { return !adapter->status().longBusy().isEmpty(); }));
    EXPECT_EQ(adapter->status().longBusy().front().name, QStringLiteral("rour"));

    FailingDisk::clear();
    const auto hours = [](std::uint32_t serial) {
        const QDateTime first = *callingin::recordTime(deviceRecord('r', serial, 0));
        return QList<QDateTime>{first, first.addSecs(3600), first.addSecs(7200), first.addSecs(10800)};
    };
    ASSERT_TRUE(pumpUntil([&] {
        return storedTimes(QStringLiteral("rour"), int(kSerial)).size() >= 4 &&
               storedTimes(QStringLiteral("rour"), int(kOther)).size() >= 4;
    }));
    pumpUntil([] { return false; }, 300ms);
    for (const std::uint32_t serial : {kSerial, kOther})
        EXPECT_EQ(storedTimes(QStringLiteral("rour"), int(serial)), hours(serial)) << "every hour once, in order";
    EXPECT_EQ(rowCount(QStringLiteral("vmesh"), int(kOther)), 3);
    EXPECT_EQ(road.deadLetterSummary().count, 0);
    EXPECT_EQ(road.RingReadIndex(Ring::Rtv), road.RingWriteIndex(Ring::Rtv));
    EXPECT_EQ(adapter->status().freedTable(), QStringLiteral("rour"));
}

} // namespace
} // namespace qm::packetbuf::test
