// Records of flow computers that call in, sent to the adapter's window as the packet
// buffer sends them: each decoder's record from a fixture, the records of the
// calling-in device emulator, the short daily record, records sent twice, the ident
// row and the section facts of a new computer.
#include "adapter/declarations/schemas.h"
#include "adapter/decoders/alarmsummaries.h"
#include "adapter/decoders/dailydecoders.h"
#include "adapter/decoders/perioddecoders.h"
#include "adapter/decoders/periodlayouts.h"
#include "adapter/decoders/staticparams.h"
#include "adapter/events/eventdecoders.h"
#include "adapter/network/netrecords.h"
#include "adapter/outputs/reservecopies.h"
#include "adapter/tests/intakesupport.h"
#include "common/captions.h"
#include "common/crc16.h"
#include "common/messages.h"
#include "common/netrecord.h"
#include "common/timecodes.h"
#include "common/wallclock.h"
#include "emulators/callingin/records.h"
#include "platform/codepage/codepage.h"
#include "platform/fsevents/queue.h"
#include "platform/tables/holder.h"
#include "platform/tables/query.h"
#include "testsupport/bytesmoved.h"
#include "testsupport/timezone.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

#include <sys/inotify.h>
#include <unistd.h>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kSerial = 512034;
const QDateTime kRecordTime(QDate(2025, 6, 14), QTime(10, 37));

// Header (run, model 7, board 21, firmware 45, letter) and the record from its type
// byte: `patches` at record offsets, the time at 1..3, the record's CRC at its end.
QByteArray netPacket(char letter, int run, int type, int length, const QDateTime &time,
                     std::initializer_list<std::pair<int, QByteArray>> patches = {})
{
    QByteArray record(length - 2, '\0');
    record[0] = char(type);
    record.replace(1, 3, *DeviceMinutes::pack(time));
    for (const auto &[offset, bytes] : patches)
        record.replace(offset, bytes.size(), bytes);
    AppendCrc16(record);
    QByteArray header(1, char(run));
    header += QByteArray::fromHex("07152d");
    header += letter;
    return header + record;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

class NetworkIntake : public IntakeTest {
  protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        writeOmbrel("[qor512034]\nIPServ=1\nnrun=2\n");
        twins = std::make_unique<FoxProTwins>(adapter->settings(), setup->store.database());
        legacyFiles = std::make_unique<LegacyFiles>(adapter->settings(), setup->ombrel, LegacyFiles::Retry{3, 10ms});
        registerDailyDecoders(decoders, *twins, *legacyFiles);
        registerStaticDecoders(decoders, *twins, *legacyFiles, setup->ombrel);
        registerEventDecoders(decoders, *setup, {adapter->databases().types, alerts, *twins, *legacyFiles, [] {}});
        registerPeriodDecoders(decoders, *setup, {*twins, *legacyFiles, alerts, [] {}});
        registerAlarmSummaryDecoders(decoders, *twins);
        network = std::make_unique<NetRecords>(*setup, decoders);
        packets->setNetworkRecords(network.get());
    }

    void TearDown() override
    {
        network.reset();
        decoders = Decoders{};
        legacyFiles.reset();
        twins.reset();
        IntakeTest::TearDown();
    }

    std::int32_t send(const QByteArray &data) const { return sendNetworkPacket(kSerial, data); }

    // The rows of the run, field name → value.
    QList<QVariantMap> rowsOf(const QString &table, int run) const
    {
        return IntakeTest::rowsOf(table, int(kSerial), run);
    }

    std::size_t notices()
    {
        pumpPosted();
        return std::size_t(std::count_if(viewer->received.begin(), viewer->received.end(),
                                         [](const winmsg::Message &m) { return m.msg == WM_DATA_STORED; }));
    }

    ombrel::SectionReader<ombrel::Kind::Qor> section() const
    {
        return ombrel::Ombrel(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Adapter)
            .snapshot()
            .qor(int(kSerial));
    }

    std::unique_ptr<FoxProTwins> twins;
    std::unique_ptr<LegacyFiles> legacyFiles;
    std::unique_ptr<NetRecords> network;
};

TEST_F(NetworkIntake, EachDecoderStoresItsRecordWithTheSerialNumberAndTheRun)
{
    const struct {
        const char *table;
        QByteArray data;
        QVariantMap row;
        bool notice;
    } cases[] = {
        {"sut38",
         netPacket('d', 1, 1, 124, kRecordTime, {{9, hex("00e44046")}, {13, hex("00007a43")}, {61, hex("02")}}),
         {{"Dat", QDateTime(kRecordTime.date(), QTime(10, 0))}, {"Rasx", 12345.0}, {"QRU", 250.0}, {"Av", "A"}},
         true},
        // 10 code, 11 kind, 12 number, 15 value
        {"avar",
         netPacket('a', 1, 16, 16, kRecordTime, {{5, hex("8202040000")}, {10, hex("0000c03f")}}),
         {{"Dat", kRecordTime}, {"T_Avar", 130}, {"T_Param", 2}, {"N_Par", 4}, {"Val", 1.5}},
         false},
        // 6 kind, 8..11 old value, 12..15 new value
        {"vmesh",
         netPacket('u', 1, 8, 24, kRecordTime, {{6, hex("0700000020410000a041")}}),
         {{"Dat", kRecordTime}, {"Ch_Par", 7}, {"SVal1", 10.0}, {"SVal2", 20.0}},
         true},
        {"rour", netPacket('r', 1, 2, 76, kRecordTime), {{"Dat", QDateTime(kRecordTime.date(), QTime(10, 0))}}, true},
        // 20..27 the alarm mask
        {"sutavar38",
         netPacket('L', 1, 3, 50, kRecordTime, {{20, hex("0100000000000040")}}),
         {{"AlarmSit", Q_INT64_C(0x4000000000000001)}},
         false},
        // the reading time at data offset 459
        {"stat",
         netPacket('s', 1, 5, 528, kRecordTime, {{454, *DeviceMinutes::pack(kRecordTime)}}),
         {{"Dat", kRecordTime}},
         true},
    };
    std::size_t expectedNotices = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(send(c.data), PacketIntake::kStored);
        const QList<QVariantMap> rows = rowsOf(QString::fromLatin1(c.table), 1);
        ASSERT_EQ(rows.size(), 1);
        for (auto field = c.row.begin(); field != c.row.end(); ++field)
            EXPECT_EQ(rows[0].value(field.key()), field.value()) << field.key().toStdString();
        expectedNotices += c.notice ? 1 : 0;
        EXPECT_EQ(notices(), expectedNotices) << "an alarm record posts no notice";
    }
    const QList<QVariantMap> ident = rowsOf(QStringLiteral("ident"), 1);
    ASSERT_EQ(ident.size(), 1) << "one ident row for the run, made by its first record";
    EXPECT_EQ(ident[0].value(QStringLiteral("TypeTV")), 2);
    EXPECT_EQ(ident[0].value(QStringLiteral("QorType")), 7);
}

// What is out of range in a stored row: a time that is none, a number that is no
// reading, an alarm that lasted more than a day.
QStringList faultsOf(const QVariantMap &row)
{
    static const QStringList durations = {QStringLiteral("DlitAv"), QStringLiteral("DlitAv1"), QStringLiteral("Dlit")};
    QStringList faults;
    for (auto field = row.begin(); field != row.end(); ++field) {
        const QVariant &value = field.value();
        const qint64 whole = value.toLongLong();
        if (value.typeId() == QMetaType::QDateTime &&
            (!value.toDateTime().isValid() || value.toDateTime().date().year() >= 2100))
            faults.append(field.key() + QStringLiteral(" is no time: ") + value.toString());
        else if (value.typeId() == QMetaType::QTime && !value.toTime().isValid())
            faults.append(field.key() + QStringLiteral(" is no time of day"));
        else if (value.typeId() == QMetaType::Double && !(std::fabs(value.toDouble()) < 1e9))
            faults.append(field.key() + QStringLiteral(" is no reading: ") + value.toString());
        else if (durations.contains(field.key()) && (whole < 0 || whole > 24 * 3600))
            faults.append(field.key() + QStringLiteral(" lasts more than a day: ") + value.toString());
    }
    return faults;
}

// The records of the calling-in device emulator, each kind as the network server
// hands it on, stored by the decoders: every field in range.
TEST_F(NetworkIntake, CallingInRecordsOfEveryKindDecodeInRange)
{
    const DevicePacket::Header device{45, 26, 0, kSerial, 7};
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0));
    // The programmed parameters first, as a new device is asked for them.
    const struct {
        char letter;
        QDateTime time;
        QStringList tables;
    } kinds[] = {
        {'s', day.addSecs(10 * 3600 + 7 * 60 + 30), {QStringLiteral("stat"), QStringLiteral("mgnov")}},
        {'d', day, {QStringLiteral("sut38")}},
        {'r', day.addSecs(9 * 3600), {QStringLiteral("rour")}},
        {'L', day, {QStringLiteral("sutavar38")}},
        {'u', day.addSecs(9 * 3600 + 15 * 60), {QStringLiteral("vmesh")}},
        {'a', day.addSecs(11 * 3600 + 20 * 60 + 5), {QStringLiteral("avar")}},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.letter);
        const std::optional<QByteArray> record = callingin::buildRecord(kind.letter, kind.time, device);
        ASSERT_TRUE(record);
        const NetRecordPacket packet{kSerial, NetRecordHeader::ofMessage(device, kind.letter), *record};
        ASSERT_EQ(send(packet.data()), PacketIntake::kStored);
        for (const QString &table : kind.tables) {
            const QList<QVariantMap> rows = rowsOf(table, 1);
            ASSERT_EQ(rows.size(), 1) << table.toStdString();
            EXPECT_EQ(faultsOf(rows[0]), QStringList()) << table.toStdString();
        }
    }
    EXPECT_EQ(faultsOf(rowsOf(QStringLiteral("ident"), 1).value(0)), QStringList());
    // The dates the static record tells go into the computer's section.
    for (const ombrel::DeviceDate date :
         {section().read(ombrel::qor::configDate), section().read(ombrel::qor::hourlyArchiveBegin),
          section().read(ombrel::qor::dailyArchiveBegin)}) {
        const QDate told(date.year, date.month, date.day);
        EXPECT_TRUE(told.isValid() && told < day.date() && date.hour >= 0 && date.hour < 24)
            << date.year << "-" << date.month << "-" << date.day << " " << date.hour;
    }
}

TEST_F(NetworkIntake, AShortDailyRecordStoresWhatLiesInsideIt)
{
    const QByteArray longRecord = netPacket('d', 2, 1, 124, kRecordTime,
                                            {{9, hex("00e44046")},
                                             {66, hex("0000403f")},
                                             {74, hex("0000a041")},
                                             {78, hex("0c00000000006040")},
                                             {118, hex("00008040")}});
    // The first 74 bytes and a CRC of their own, as the packet buffer passes it on.
    QByteArray shortRecord = longRecord.left(5 + 74);
    AppendCrc16(shortRecord);
    EXPECT_EQ(send(shortRecord), PacketIntake::kStored);

    const QList<QVariantMap> rows = rowsOf(QStringLiteral("sut38"), 2);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Rasx")), 12345.0);
    EXPECT_EQ(rows[0].value(QStringLiteral("Plotn")), 0.75);
    for (const char *beyond : {"Energy", "SchBeg", "QsuEnd", "QsuAvEnd", "EnergyEnd", "EnergyAvEnd", "EnergyAv"})
        EXPECT_TRUE(rows[0].value(QLatin1StringView(beyond)).isNull()) << beyond;

    // A record of another length is refused before anything is read.
    EXPECT_EQ(send(longRecord.left(5 + 100)), PacketIntake::kNotStored);
    EXPECT_EQ(rowsOf(QStringLiteral("sut38"), 2).size(), 1);
}

TEST_F(NetworkIntake, ARecordSentAgainIsStoredOnce)
{
    const QByteArray daily = netPacket('d', 1, 1, 124, kRecordTime);
    EXPECT_EQ(send(daily), PacketIntake::kStored);
    EXPECT_EQ(send(daily), PacketIntake::kStored) << "the packet buffer stops sending it";
    EXPECT_EQ(rowsOf(QStringLiteral("sut38"), 1).size(), 1);
    EXPECT_EQ(notices(), 2u);
    // Another minute of the same hour is the same row.
    EXPECT_EQ(send(netPacket('d', 1, 1, 124, kRecordTime.addSecs(60))), PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("sut38"), 1).size(), 1);
    // The same day of the other run is a row of its own.
    EXPECT_EQ(send(netPacket('d', 2, 1, 124, kRecordTime)), PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("sut38"), 2).size(), 1);

    // Alarms at one time are told apart by their code.
    const QByteArray alarm = netPacket('a', 1, 16, 16, kRecordTime, {{5, hex("82")}});
    EXPECT_EQ(send(alarm), PacketIntake::kStored);
    EXPECT_EQ(send(alarm), PacketIntake::kStored);
    EXPECT_EQ(send(netPacket('a', 1, 16, 16, kRecordTime, {{5, hex("83")}})), PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("avar"), 1).size(), 2);

    // Interventions by the parameter changed.
    const QByteArray change = netPacket('u', 1, 4, 24, kRecordTime, {{6, hex("07")}});
    EXPECT_EQ(send(change), PacketIntake::kStored);
    EXPECT_EQ(send(change), PacketIntake::kStored);
    EXPECT_EQ(send(netPacket('u', 1, 4, 24, kRecordTime, {{6, hex("08")}})), PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("vmesh"), 1).size(), 2);

    // Hours by their time.
    const QByteArray hour = netPacket('r', 1, 2, 76, kRecordTime);
    EXPECT_EQ(send(hour), PacketIntake::kStored);
    EXPECT_EQ(send(hour), PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("rour"), 1).size(), 1);

    // Daily alarm summaries by their time and mask.
    const QByteArray summary = netPacket('L', 1, 3, 50, kRecordTime, {{20, hex("01")}});
    EXPECT_EQ(send(summary), PacketIntake::kStored);
    EXPECT_EQ(send(summary), PacketIntake::kStored);
    EXPECT_EQ(send(netPacket('L', 1, 3, 50, kRecordTime, {{20, hex("03")}})), PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("sutavar38"), 1).size(), 2);
}

TEST_F(NetworkIntake, CallingInAutumnHourStoresBothRecordsOfTheRepeatedReadingOnceEach)
{
    // On 25 October 2026 the clocks of Europe/Berlin go back from 03:00 to 02:00: a
    // device on summer time gives two different records the reading 02:00.
    const qm::test::TimeZoneForTest zone("Europe/Berlin");
    const QDate day(2026, 10, 25);
    const int hours[] = {0, 1, 2, 2, 3, 4};
    QList<QByteArray> messages;
    QList<double> volumes;
    for (int i = 0; i < 6; ++i) {
        const QDateTime reading = wallClock(day, QTime(hours[i], 0));
        const float volume = 1000.0f + float(i);
        QByteArray bytes(4, '\0');
        qToLittleEndian(volume, bytes.data());
        volumes.append(volume);
        messages.append(netPacket('d', 1, 1, 124, reading, {{period::network::kVolumeAt, bytes}}));
        messages.append(netPacket('r', 1, 2, 76, reading, {{period::network::kAccumulatedVolumeAt, bytes}}));
    }
    // Each message twice at once, then all of them once more.
    for (const QByteArray &message : messages) {
        EXPECT_EQ(send(message), PacketIntake::kStored);
        EXPECT_EQ(send(message), PacketIntake::kStored);
    }
    for (const QByteArray &message : messages)
        EXPECT_EQ(send(message), PacketIntake::kStored);

    for (const QString &table : {QStringLiteral("sut38"), QStringLiteral("rour")}) {
        SCOPED_TRACE(table.toStdString());
        const QList<QVariantMap> rows = rowsOf(table, 1);
        ASSERT_EQ(rows.size(), 6);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(wallClock(rows[i].value("Dat").toDateTime()), wallClock(day, QTime(hours[i], 0)));
            EXPECT_EQ(rows[i].value("Rasx").toDouble(), volumes[i]);
        }
    }
}

// A record of the calling-in device emulator for the run, as the packet buffer
// hands it on; `change` alters its bytes before they are sealed with its CRC.
QByteArray emulatedPacket(char letter, int run, const QDateTime &time,
                          const std::function<void(QByteArray &)> &change = {})
{
    const DevicePacket::Header device{45, 26, std::uint8_t(run - 1), kSerial, 7};
    std::optional<QByteArray> record = callingin::buildRecord(letter, time, device);
    EXPECT_TRUE(record);
    if (change) {
        record->chop(2);
        change(*record);
        AppendCrc16(*record);
    }
    return NetRecordPacket{kSerial, NetRecordHeader::ofMessage(device, letter), *record}.data();
}

// The lowest bit of a record's byte at `offset` turned over: the last digit of a
// float that begins there.
std::function<void(QByteArray &)> lowestBitTurned(int offset)
{
    return [offset](QByteArray &record) { record[offset] = char(record[offset] ^ 1); };
}

// The record offset of an hourly record's volume as firmware 45 reads it.
constexpr int kHourSecondVolumeAt = 25;

// A record at a reading its table holds is the same record sent again, whatever the
// row it would make now: the first hour of a run after the run's ident row changed
// (counter, accumulating, condensate), an hour after Ultr<k> was set, an hour with
// other last digits of its volume. In a zone that shows the reading once, each hour
// keeps one row, its volume once.
TEST_F(NetworkIntake, ResendStoresNothingWhateverTheRowWouldBeNow)
{
    const QByteArray plain = "[qor512034]\nIPServ=1\nnrun=2\n";
    writeOmbrel(plain);
    // A counter's hour, its differential pressure marked "'", which a counter shows
    // as " " unless the run is ultrasonic.
    const auto hour = [](int run, const QDateTime &at, std::function<void(QByteArray &)> change = {}) {
        return emulatedPacket('r', run, at, [change](QByteArray &record) {
            record[5] = char((record[5] & ~3) | 1);
            record[period::network::kFlagsAt] = char(record[period::network::kFlagsAt] & ~daily::network::kNotCounter);
            if (change)
                change(record);
        });
    };
    const struct {
        const char *zone;
        int run;
    } zones[] = {{"Europe/Moscow", 1}, {"UTC", 2}};
    for (const auto &[zoneName, run] : zones) {
        SCOPED_TRACE(zoneName);
        const qm::test::TimeZoneForTest zone(zoneName);
        const QDateTime hours[] = {wallClock(QDate(2026, 10, 25), QTime(2, 0)),
                                   wallClock(QDate(2026, 10, 25), QTime(3, 0)),
                                   wallClock(QDate(2026, 10, 25), QTime(4, 0))};
        const QByteArray ultrasonic = plain + QStringLiteral("Ultr%1=1\n").arg(run).toLatin1();

        ASSERT_EQ(send(hour(run, hours[0])), PacketIntake::kStored);
        ASSERT_EQ(rowsOf(QStringLiteral("ident"), run).size(), 1) << "the run's first record made its ident row";
        const QVariant firstVolume = rowsOf(QStringLiteral("rour"), run).value(0).value("Rasx");
        IntakeTest::putIdent(int(kSerial), {{"Nitka", run}, {"TypeTV", 2}, {"Schet", 1}, {"Nak", 1}, {"Kondens", 1}});
        EXPECT_EQ(send(hour(run, hours[0])), PacketIntake::kStored);

        writeOmbrel(plain);
        ASSERT_EQ(send(hour(run, hours[1])), PacketIntake::kStored);
        writeOmbrel(ultrasonic);
        EXPECT_EQ(send(hour(run, hours[1])), PacketIntake::kStored);

        ASSERT_EQ(send(hour(run, hours[2])), PacketIntake::kStored);
        EXPECT_EQ(send(hour(run, hours[2], lowestBitTurned(kHourSecondVolumeAt))), PacketIntake::kStored);

        const QList<QVariantMap> rows = rowsOf(QStringLiteral("rour"), run);
        QStringList times;
        for (const QVariantMap &row : rows)
            times.append(wallClock(row.value("Dat").toDateTime()).toString(QStringLiteral("hh:mm")));
        EXPECT_EQ(times, (QStringList{"02:00", "03:00", "04:00"}));
        EXPECT_EQ(rows.value(0).value("Rasx"), firstVolume) << "the first hour's volume once, as first stored";
    }
}

// In the hour that the change to winter time repeats, a device gives two records
// one reading: each is stored once, as often as it is sent, in every kind whose
// reading can fall there. The second hour's record differs from the first in what
// it measured.
TEST_F(NetworkIntake, ResendStoresNothingAndTheRepeatedAutumnHourKeepsBothRecords)
{
    const qm::test::TimeZoneForTest zone("Europe/Berlin");
    const QDate day(2026, 10, 25);
    const int hours[] = {0, 1, 2, 2, 3};
    const struct {
        char letter;
        const char *table;
        int measuredAt; // a byte of what the record measured or told, not of its key
        const char *column;
    } kinds[] = {
        {'r', "rour", kHourSecondVolumeAt, "Rasx"},
        {'d', "sut38", 9, "Rasx"},
        {'a', "avar", 10, "BVal"},
        {'u', "vmesh", 8, "BVal11"},
        {'L', "sutavar38", 8, "Qru"},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.letter);
        QList<QByteArray> messages;
        for (int i = 0; i < 5; ++i) {
            const bool secondTwo = i == 3;
            messages.append(emulatedPacket(kind.letter, 1, wallClock(day, QTime(hours[i], 0)),
                                           secondTwo ? lowestBitTurned(kind.measuredAt) : nullptr));
        }
        for (const QByteArray &message : messages) {
            EXPECT_EQ(send(message), PacketIntake::kStored);
            EXPECT_EQ(send(message), PacketIntake::kStored);
        }
        for (const QByteArray &message : messages)
            EXPECT_EQ(send(message), PacketIntake::kStored);

        const QList<QVariantMap> rows = rowsOf(QString::fromLatin1(kind.table), 1);
        ASSERT_EQ(rows.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(wallClock(rows[i].value("Dat").toDateTime()), wallClock(day, QTime(hours[i], 0)));
        EXPECT_NE(rows[2].value(QLatin1StringView(kind.column)), rows[3].value(QLatin1StringView(kind.column)))
            << "each of the two records once";
    }
}

#ifndef QM_TABLES_ON_SERVER
// These weigh bytes moved through the file system; a table server's copy moves none here.

// The median cost to the adapter of storing `count` hourly records of one run, sent
// from `from` on, an hour apart, each after `meanwhile`: the bytes it reads and writes
// per record, its tables and their reserve copies included (in bytes, which the
// machine's load does not change).
qint64 medianStoreCost(const std::function<std::int32_t(const QByteArray &)> &send, const QDateTime &from,
                       int count, const std::function<void()> &meanwhile = {})
{
    std::vector<qint64> costs;
    for (int i = 0; i < count; ++i) {
        if (meanwhile)
            meanwhile();
        const qint64 before = qm::test::bytesMoved();
        EXPECT_EQ(send(netPacket('r', 1, 2, 76, from.addSecs(3600 * i))), PacketIntake::kStored);
        costs.push_back(qm::test::bytesMoved() - before);
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

TEST_F(NetworkIntake, ReserveCostFollowsTheRowsAPacketWroteNotTheTable)
{
    // As the adapter runs: its live tables and their reserve copies held open, each by a
    // holder of its own, a reserve copy after every packet. The files are let go below
    // where the test says so, not after a quiet second.
    const auto heldBy = [](const std::shared_ptr<tables::TableHolder> &holder) {
        tables::Options options = backendOptions();
        options.holder = holder;
        return options;
    };
    const tables::TableHolder::Timing untilLetGo{std::chrono::hours(1)};
    const auto liveHolder = std::make_shared<tables::TableHolder>(untilLetGo);
    const auto reserveHolder = std::make_shared<tables::TableHolder>(untilLetGo);
    setup->store = LiveStore(LiveTables(tables::Database(base().folder(), heldBy(liveHolder)), tablePassword()));
    AdapterSettings settings = adapter->settings();
    settings.Reserv = true;
    const tables::Database reserve(inHome(QStringLiteral("rez")), heldBy(reserveHolder));
    NoAlerts noAlerts;
    ReserveCopies copies(settings, setup->store.database(), reserve, noAlerts);
    packets->addAfterStore(&copies);

    const QString rour = QStringLiteral("rour");
    // Rows of other pipes, up to `rows` in the table.
    const auto fillTo = [&](qint64 rows) {
        tables::Table table = base().open(rour);
        tables::Transaction transaction(table);
        for (qint64 row = table.rowCount(); row < rows; ++row) {
            table.append();
            table.field("N_QorNit").setInt64(1000 + row % 30);
            table.field("Nitka").setInt(1);
            table.field("Dat").setDateTime(wallClock(QDate(2020, 1, 1), QTime(0, 0)).addSecs(3600 * (row / 30)));
            table.field("Rasx").setDouble(double(row));
            table.post();
        }
        transaction.commit();
    };
    const auto sendRecord = [this](const QByteArray &message) { return send(message); };
    constexpr int kRecords = 15;

    EXPECT_EQ(send(netPacket('r', 1, 2, 76, kRecordTime)), PacketIntake::kStored);
    fillTo(1000);
    ASSERT_GE(qm::test::bytesMoved(), 0) << "the kernel tells no file system counts";
    // Each record as at a busy site, its files held, and as at a quiet one, every file
    // let go between two records as after a second without packets.
    const auto letGo = [&] {
        liveHolder->letGoIdle();
        reserveHolder->letGoIdle();
    };
    const qint64 small = medianStoreCost(sendRecord, kRecordTime.addDays(1), kRecords);
    const qint64 smallQuiet = medianStoreCost(sendRecord, kRecordTime.addDays(2), kRecords, letGo);
    fillTo(200000);
    const qint64 large = medianStoreCost(sendRecord, kRecordTime.addDays(3), kRecords);
    const qint64 largeQuiet = medianStoreCost(sendRecord, kRecordTime.addDays(4), kRecords, letGo);
    EXPECT_GT(small, 0);
    EXPECT_LT(large, 2 * small) << "a record into 200 000 rows moved " << large << " bytes, into 1 000 " << small;
    EXPECT_LT(largeQuiet, 2 * smallQuiet) << "after a quiet second, a record into 200 000 rows moved " << largeQuiet
                                          << " bytes, into 1 000 " << smallQuiet;

    // Every record answered stored is in the reserve table, as are the other rows.
    EXPECT_EQ(IntakeTest::storedTimes(rour, int(kSerial)).size(), 1 + 4 * kRecords);
    tables::Query live(base(), QStringLiteral("SELECT count(*), sum(Rasx) FROM {%1}").arg(rour));
    tables::Query copy(reserve, QStringLiteral("SELECT count(*), sum(Rasx) FROM {%1}").arg(rour));
    live.open();
    copy.open();
    EXPECT_EQ(live.field(0).asInt64(), 200000 + 2 * kRecords);
    EXPECT_EQ(copy.field(0).asInt64(), live.field(0).asInt64());
    EXPECT_EQ(copy.field(1).asDouble(), live.field(1).asDouble());
    tables::Query pipe(reserve, QStringLiteral("SELECT Dat FROM {%1} WHERE N_QorNit = ? ORDER BY rowid").arg(rour),
                       {int(kSerial)});
    pipe.open();
    QList<QDateTime> copied;
    for (bool more = pipe.first(); more; more = pipe.next())
        copied.append(wallClock(pipe.field(0).asDateTime()));
    EXPECT_EQ(copied, IntakeTest::storedTimes(rour, int(kSerial)));
}

// The live tables held as the adapter holds them, let go only where a test says so.
class HeldNetworkIntake : public NetworkIntake {
  protected:
    void SetUp() override
    {
        NetworkIntake::SetUp();
        tables::Options options = backendOptions();
        options.holder = std::make_shared<tables::TableHolder>(
            tables::TableHolder::Timing{std::chrono::hours(1), std::chrono::hours(1)});
        setup->store = LiveStore(LiveTables(tables::Database(base().folder(), options), tablePassword()));
    }

    // An hour of run 1 with the flag byte `flags`.
    static QByteArray hour(int n, std::uint8_t flags)
    {
        return netPacket('r', 1, 2, 76, kRecordTime.addSecs(3600 * n),
                         {{period::network::kFlagsAt, QByteArray(1, char(flags))}});
    }

    QVariantMap identRow() const { return rowsOf(QStringLiteral("ident"), 1).value(0); }
};

// The hours of a run whose ident row holds what their flags say write only their own
// table: they are stored while another program holds ident's write lock. Flags that
// differ from the row, or a row another program changed meanwhile, are written.
TEST_F(HeldNetworkIntake, AnHourPerRecordWritesIdentOnlyWhenItsFlagsChangeIt)
{
    namespace net = daily::network;
    ASSERT_EQ(send(hour(0, net::kUnitSet)), PacketIntake::kStored);
    EXPECT_EQ(identRow().value("EdVal"), 1);
    // The row is read again once after the change that hour 0 made.
    ASSERT_EQ(send(hour(1, net::kUnitSet)), PacketIntake::kStored);
    {
        tables::Table ident = base().open(QStringLiteral("ident"));
        const tables::Transaction heldElsewhere(ident);
        EXPECT_EQ(send(hour(2, net::kUnitSet)), PacketIntake::kStored);
    }
    {
        tables::Table ident = base().open(QStringLiteral("ident"));
        tables::Transaction changed(ident);
        ASSERT_TRUE(ident.locate(QStringLiteral("N_QorNit"), int(kSerial), QStringLiteral("Nitka"), 1));
        ident.edit();
        ident.field(QStringLiteral("EdVal")).setInt(0);
        ident.post();
        changed.commit();
    }
    EXPECT_EQ(send(hour(3, net::kUnitSet)), PacketIntake::kStored);
    EXPECT_EQ(identRow().value("EdVal"), 1) << "another program's change is seen";
    EXPECT_EQ(send(hour(4, net::kPressureType | net::kNotCounter)), PacketIntake::kStored);
    const QVariantMap changed = identRow();
    EXPECT_EQ(changed.value("EdVal"), 0);
    EXPECT_EQ(changed.value("EdViz"), 0);
    EXPECT_EQ(changed.value("TypDavl"), 1);
    EXPECT_EQ(changed.value("Schet"), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("rour"), 1).size(), 5);
}

// Per hour the adapter reads the holder's change queue once for its look-ups and once
// to check its commit, and the window records' queue once (is a viewer there to
// tell?): its table opened once, its ident row kept while the file stands. The fewest
// reads of any record, so that a file let go by chance does not count.
TEST_F(HeldNetworkIntake, AnHourPerRecordReadsTheHoldersQueueOnceAndOnceForItsCommit)
{
    ASSERT_EQ(send(hour(0, daily::network::kUnitSet)), PacketIntake::kStored);
    qint64 fewest = std::numeric_limits<qint64>::max();
    for (int n = 1; n <= 8; ++n) {
        const qint64 reads = qm::test::readCallsIn(
            [&] { EXPECT_EQ(send(hour(n, daily::network::kUnitSet)), PacketIntake::kStored); });
        ASSERT_GE(reads, 0) << "the kernel tells no count of read calls";
        fewest = std::min(fewest, reads);
    }
    EXPECT_LE(fewest, 3);
    EXPECT_EQ(rowsOf(QStringLiteral("rour"), 1).size(), 9);
}
#endif

TEST_F(NetworkIntake, AnOlderDailyTableGainsTheRunBeforeItsRecords)
{
    tables::FieldList older = schemas::sutki.fieldList();
    older.removeIf([](const tables::FieldDef &field) { return field.name == QLatin1String("Nitka"); });
    base().create(QStringLiteral("sut38"), older);
    EXPECT_EQ(send(netPacket('d', 2, 1, 124, kRecordTime)), PacketIntake::kStored);
    EXPECT_EQ(send(netPacket('d', 2, 1, 124, kRecordTime)), PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("sut38"), 2).size(), 1);
}

TEST_F(NetworkIntake, TheMeterKindOfTheRunDecidesTheDifferentialPressureMark)
{
    // The flag bits 01 give "'", which a counter meter that is not ultrasonic shows as " ".
    putIdent(int(kSerial), {{"Nitka", 1}, {"TypeTV", 2}, {"Schet", 1}, {"KontrH", QTime(10, 0)}});
    EXPECT_EQ(send(netPacket('d', 1, 1, 124, kRecordTime, {{5, hex("0100c03f")}})), PacketIntake::kStored);
    writeOmbrel("[qor512034]\nIPServ=1\nUltr1=1\n");
    EXPECT_EQ(send(netPacket('d', 1, 1, 124, kRecordTime.addDays(1), {{5, hex("0100c03f")}})), PacketIntake::kStored);
    const QList<QVariantMap> rows = rowsOf(QStringLiteral("sut38"), 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("PP")), QStringLiteral(" "));
    EXPECT_EQ(rows[1].value(QStringLiteral("PP")), QStringLiteral("'")) << "an ultrasonic run";
}

// Opens and reads of ombrel.ini in a folder, by anyone, as the kernel queues them.
class OmbrelLooks {
  public:
    struct Looks {
        int opens = 0;
        int reads = 0;
        bool operator==(const Looks &) const = default;
    };

    explicit OmbrelLooks(const QString &folder) : queue_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(::inotify_add_watch(queue_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS), 0);
    }
    ~OmbrelLooks() { ::close(queue_); }
    OmbrelLooks(const OmbrelLooks &) = delete;
    OmbrelLooks &operator=(const OmbrelLooks &) = delete;

    // Those since the last call.
    Looks taken()
    {
        Looks looks;
        fsevents::takeQueued(queue_, [&looks](const inotify_event &event) {
            if (event.len > 0 && qstrcmp(event.name, "ombrel.ini") == 0) {
                looks.opens += (event.mask & IN_OPEN) ? 1 : 0;
                looks.reads += (event.mask & IN_ACCESS) ? 1 : 0;
            }
            return true;
        });
        return looks;
    }

  private:
    int queue_;
};

void PrintTo(const OmbrelLooks::Looks &looks, std::ostream *out)
{
    *out << looks.opens << " opens, " << looks.reads << " reads";
}

// Calling-in records read ombrel.ini once per change: not while the file stands as
// read (the adapter's own write of it included), once after a change made between
// two records, which the next record uses. Nor do they read the local clock, whose
// every reading looks at the time zone: each holds its own time.
TEST_F(NetworkIntake, OmbrelIsReadOncePerChangeAndTheClockNotAtAll)
{
    const auto clockReads = std::make_shared<int>(0);
    setup->clock = [clockReads] {
        ++*clockReads;
        return now();
    };
    putIdent(int(kSerial), {{"Nitka", 1}, {"TypeTV", 2}, {"Schet", 1}, {"KontrH", QTime(10, 0)}});
    // The flag bits 01: "'" for an ultrasonic run, " " for another.
    const auto daily = [](int day) {
        return netPacket('d', 1, 1, 124, kRecordTime.addDays(day), {{5, hex("0100c03f")}});
    };
    ASSERT_EQ(send(daily(0)), PacketIntake::kStored);
    OmbrelLooks looks(homePath());
    const OmbrelLooks::Looks none;

    EXPECT_EQ(send(daily(1)), PacketIntake::kStored);
    EXPECT_EQ(looks.taken(), none) << "unchanged";
    EXPECT_EQ(send(netPacket('s', 1, 5, 528, kRecordTime, {{109, QByteArray("North")}})), PacketIntake::kStored);
    EXPECT_EQ(section().read(ombrel::qor::run, 1), QStringLiteral("North"));
    looks.taken();
    EXPECT_EQ(send(daily(2)), PacketIntake::kStored);
    EXPECT_EQ(looks.taken(), none) << "after the adapter wrote the file itself";

    writeOmbrel("[qor512034]\nIPServ=1\nUltr1=1\n");
    looks.taken();
    EXPECT_EQ(send(daily(3)), PacketIntake::kStored);
    EXPECT_EQ(looks.taken().opens, 1) << "changed";
    EXPECT_EQ(send(daily(4)), PacketIntake::kStored);
    EXPECT_EQ(looks.taken(), none) << "unchanged since";
    EXPECT_EQ(*clockReads, 0);

    QStringList marks;
    for (const QVariantMap &row : rowsOf(QStringLiteral("sut38"), 1))
        marks.append(row.value(QStringLiteral("PP")).toString());
    EXPECT_EQ(marks, (QStringList{" ", " ", " ", "'", "'"}));
}

TEST_F(NetworkIntake, AStaticRecordOfANewComputerWritesItsNamesIntoItsSection)
{
    const QByteArray fullName(32, 'N');
    const QByteArray data = netPacket('s', 2, 5, 528, kRecordTime,
                                      {{109, codepage::toCp866(QStringLiteral("Нитка Юг"))},
                                       {173, fullName},
                                       {296, QByteArray("RVG-G65\rrest")},
                                       {350, codepage::toCp866(QStringLiteral("ГРС Заречная"))},
                                       {376, QByteArray("SN 20417")},
                                       {414, QByteArray("v4.6 build 12")},
                                       {454, *DeviceMinutes::pack(kRecordTime)}});
    EXPECT_EQ(send(data), PacketIntake::kStored);

    const QList<QVariantMap> ident = rowsOf(QStringLiteral("ident"), 2);
    ASSERT_EQ(ident.size(), 1);
    EXPECT_EQ(ident[0].value(QStringLiteral("N_QorNit")), int(kSerial));
    EXPECT_EQ(ident[0].value(QStringLiteral("TypeTV")), 2);

    const auto qor = section();
    EXPECT_EQ(qor.read(ombrel::qor::run, 2), QStringLiteral("Нитка Юг"));
    EXPECT_EQ(qor.read(ombrel::qor::complname), QStringLiteral("ГРС Заречная"));
    EXPECT_EQ(qor.read(ombrel::qor::Zav_N), QStringLiteral("SN 20417"));
    EXPECT_EQ(qor.read(ombrel::qor::versPOstr), QStringLiteral("v4.6 build 12"));
    EXPECT_EQ(qor.read(ombrel::qor::count_type, 2), QString::fromLatin1(fullName + "RVG-G65"));
}

// Static records with a value that is not what the programs read it as, and one
// whose message the network server doubts came from its device, store their rows
// but write nothing into ombrel.ini; told once for the device and day.
TEST_F(NetworkIntake, DeviceFactsInRange)
{
    LogCapture log(lcAdapter());
    const auto staticRecord = [](std::pair<int, QByteArray> patch) {
        return netPacket('s', 1, 5, 528, kRecordTime,
                         {{109, QByteArray("Nitka 1")},
                          {350, QByteArray("GRS")},
                          {454, *DeviceMinutes::pack(kRecordTime)},
                          {468, *DeviceMinutes::pack(kRecordTime.addDays(-7))},
                          patch});
    };
    const QString ombrelPath = inHome(QStringLiteral("ombrel.ini"));
    const auto ombrelText = [&] {
        QFile file(ombrelPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = ombrelText();
    const std::pair<const char *, std::pair<int, QByteArray>> outOfRange[] = {
        {"configuration after the reading", {468, *DeviceMinutes::pack(kRecordTime.addSecs(60))}},
        {"hourly archive begun after the reading", {472, *DeviceMinutes::pack(kRecordTime.addDays(1))}},
        {"contract hour 25", {205, QByteArray(1, '\x19')}},
        {"run name with line breaks", {109, QByteArray("Nitka\r\n[modules]\r\nhalvorn=x")}},
        {"algorithm text with a control character", {234, QByteArray("ALG\x01")}},
    };
    for (const auto &[what, patch] : outOfRange) {
        EXPECT_EQ(send(staticRecord(patch)), PacketIntake::kStored) << what;
        EXPECT_EQ(ombrelText(), before) << what;
    }
    const QByteArray sound = staticRecord({376, QByteArray("SN 1")});
    EXPECT_EQ(sendNetworkPacket(kSerial, sound, NetRecordPacket::kDoubtfulWParam), PacketIntake::kStored);
    EXPECT_EQ(ombrelText(), before) << "doubtful";
    EXPECT_EQ(rowsOf(QStringLiteral("stat"), 1).size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("writes nothing into ombrel.ini")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("its configured date lies after its reading")));

    EXPECT_EQ(send(sound), PacketIntake::kStored);
    EXPECT_EQ(section().read(ombrel::qor::run, 1), QStringLiteral("Nitka 1"));
    EXPECT_EQ(section().read(ombrel::qor::Zav_N), QStringLiteral("SN 1"));
    EXPECT_EQ(section().read(ombrel::qor::cfg_day), kRecordTime.addDays(-7).date().day());

    // A reading that is no time stores its row at the adapter's clock, so it comes last.
    setup->clock = [] { return IntakeTest::now().addDays(1); };
    EXPECT_EQ(send(staticRecord({457, QByteArray(1, '\x3c')})), PacketIntake::kStored);
    EXPECT_TRUE(log.contains(QStringLiteral("its reading time is no time")));
    EXPECT_EQ(log.count(QStringLiteral("writes nothing into ombrel.ini")), 2) << "told again the next day";
}

TEST_F(NetworkIntake, AStaticRecordWithBlankNamesAddsNoKeysOfThem)
{
    EXPECT_EQ(send(netPacket('s', 3, 5, 528, kRecordTime, {{454, *DeviceMinutes::pack(kRecordTime)}})),
              PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("ident"), 3).size(), 1);
    const auto qor = section();
    EXPECT_FALSE(qor.has(ombrel::qor::run, 3));
    EXPECT_FALSE(qor.has(ombrel::qor::count_type, 3));
    EXPECT_FALSE(qor.has(ombrel::qor::complname));
    EXPECT_FALSE(qor.has(ombrel::qor::Zav_N));
    EXPECT_FALSE(qor.has(ombrel::qor::versPOstr));
}

// A static record read before the stored one of its run comes late (offered again
// after newer ones): the newer rows, names and facts stay. Read before another
// run's stored record, it still fills its own pipe, but not the device's names.
TEST_F(NetworkIntake, AStaticRecordReadBeforeTheStoredOneLeavesTheNewerRowsAndNames)
{
    const auto staticRecord = [](int run, const QDateTime &read, const char *runName, const char *serialText,
                                 int configuredDay) {
        return netPacket('s', run, 5, 528, read,
                         {{109, QByteArray(runName)},
                          {376, QByteArray(serialText)},
                          {454, *DeviceMinutes::pack(read)},
                          {468, *DeviceMinutes::pack(QDateTime(QDate(2025, 5, configuredDay), QTime(0, 0)))}});
    };
    const QDateTime newer = kRecordTime.addSecs(3600);
    EXPECT_EQ(send(staticRecord(1, newer, "North", "SN new", 20)), PacketIntake::kStored);
    EXPECT_EQ(send(staticRecord(1, kRecordTime, "South", "SN old", 10)), PacketIntake::kStored);
    const auto dat = [this](int run) {
        return rowsOf(QStringLiteral("stat"), run).value(0).value(QStringLiteral("Dat"));
    };
    EXPECT_EQ(dat(1), newer);
    EXPECT_EQ(section().read(ombrel::qor::run, 1), QStringLiteral("North"));
    EXPECT_EQ(section().read(ombrel::qor::Zav_N), QStringLiteral("SN new"));
    EXPECT_EQ(section().read(ombrel::qor::cfg_day), 20);

    EXPECT_EQ(send(staticRecord(2, kRecordTime, "East", "SN old", 10)), PacketIntake::kStored);
    EXPECT_EQ(dat(2), kRecordTime);
    EXPECT_EQ(section().read(ombrel::qor::run, 2), QStringLiteral("East"));
    EXPECT_EQ(section().read(ombrel::qor::Zav_N), QStringLiteral("SN new"));
    EXPECT_EQ(section().read(ombrel::qor::cfg_day), 20);
}

TEST_F(NetworkIntake, RecordsOfAComputerWithoutSectionAreDropped)
{
    writeOmbrel("[qor7]\nIPServ=1\n");
    EXPECT_EQ(send(netPacket('d', 1, 1, 124, kRecordTime)), PacketIntake::kStored);
    EXPECT_FALSE(base().exists(QStringLiteral("sut38")));
    EXPECT_EQ(notices(), 0u);
}

} // namespace
} // namespace qm::adapter::test
