#include "emulators/device/archivepages.h"
#include "emulators/device/devicemodel.h"
#include "emulators/device/meteringpoint.h"
#include "emulators/device/recordcontent.h"

#include "common/crc16.h"
#include "scanner/records/recordsize.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <bit>

namespace qm::emulators {
namespace {

QDateTime at(const char *text) { return archiveTimeFromText(QString::fromLatin1(text)); }

QByteArray frame(std::initializer_list<int> bytes)
{
    QByteArray f;
    for (const int b : bytes)
        f.append(static_cast<char>(b));
    AppendCrc16(f);
    return f;
}

std::uint8_t byteAt(const QByteArray &bytes, int offset) { return static_cast<std::uint8_t>(bytes.at(offset)); }

bool crcHolds(const QByteArray &block)
{
    return CalcCrc16(reinterpret_cast<const std::uint8_t *>(block.constData()), static_cast<std::size_t>(block.size()))
        == 0;
}

TEST(ArchiveScript, RecordsGeneratedRunsAndFirstIndexes)
{
    ArchiveStore store;
    QString error;
    ASSERT_TRUE(store.loadScript(QStringLiteral("# daily records\n"
                                                "generate d 2024-03-01T00:00 3 1d\n"
                                                "record d 2024-02-20T00:00 0a0b badcrc  # the clock went back\n"
                                                "first-index L 500\n"
                                                "record L 2024-03-01T10:15:30\n"),
                                 &error))
        << qPrintable(error);
    const std::vector<ArchiveRecord> &daily = store.records('d');
    ASSERT_EQ(daily.size(), 4u);
    EXPECT_EQ(daily[2].time, at("2024-03-03T00:00"));
    EXPECT_EQ(daily[3].time, at("2024-02-20T00:00"));
    EXPECT_EQ(daily[3].content, QByteArray("\x0a\x0b"));
    EXPECT_TRUE(daily[3].badCrc);
    EXPECT_EQ(store.firstIndex('L'), 500u);
    EXPECT_EQ(store.firstIndex('d'), 1u);
    EXPECT_EQ(store.records('L').front().time, at("2024-03-01T10:15:30"));
}

TEST(ArchiveScript, AFaultyLineChangesNothing)
{
    ArchiveStore store;
    store.generate('h', at("2024-03-01T00:00"), ArchiveStep{0, 3600}, 2);
    QString error;
    EXPECT_FALSE(store.loadScript(QStringLiteral("generate d 2024-03-01T00:00 3 1d\ngenerate d 2024-03-01 3 1w\n"),
                                  &error));
    EXPECT_EQ(error, QStringLiteral("line 2: generate needs a time, a count and a step"));
    EXPECT_TRUE(store.records('d').empty());
    EXPECT_EQ(store.records('h').size(), 2u);
    EXPECT_FALSE(store.loadScript(QStringLiteral("record d 2024-13-01T00:00"), &error));
    EXPECT_FALSE(store.loadScript(QStringLiteral("record d 2024-03-01T00:00 0g"), &error));
    EXPECT_FALSE(store.loadScript(QStringLiteral("erase d"), &error));
}

// The demo's archives reach the present: the history ends with the last day that
// has closed, hours and days that have ended since are added as time goes on, and
// events keep their places among them.
TEST(ArchiveStore, HistoryMovesToThePresentAndGrowsWithIt)
{
    ArchiveStore store;
    store.generate('d', at("2024-03-01T10:00"), ArchiveStep{0, 86400}, 5); // the last ends 03-06 10:00
    store.generate('h', at("2024-03-04T00:00"), ArchiveStep{0, 3600}, 3);
    store.append('a', {at("2024-03-05T13:45:30"), {}, false});
    store.append('u', {at("2024-02-20T09:00"), {}, false}); // events alone move nothing
    const QDateTime now = at("2025-06-14T09:30");

    store.moveHistoryTo(now);
    // Whole days: the day from 06-13 10:00 has not closed.
    EXPECT_EQ(store.records('d').back().time, at("2025-06-12T10:00"));
    EXPECT_EQ(store.records('h').front().time, at("2025-06-11T00:00"));
    EXPECT_EQ(store.records('a').front().time, at("2025-06-12T13:45:30"));

    store.extendTo(now);
    EXPECT_EQ(store.records('d').size(), 5u);
    EXPECT_EQ(store.records('h').back().time, at("2025-06-14T08:00")) << "the hour from 09:00 has not ended";
    EXPECT_EQ(store.records('h').size(), 3u + 21 + 24 + 24 + 9);
    EXPECT_EQ(store.records('a').size(), 1u);

    store.extendTo(at("2025-06-14T10:00"));
    EXPECT_EQ(store.records('h').back().time, at("2025-06-14T09:00"));
    EXPECT_EQ(store.records('d').back().time, at("2025-06-13T10:00"));
}

// A Tarvenix stamps a day by its date; the day closes at the contract hour of the
// next, and not before.
TEST(ArchiveStore, DaysStampedByTheirDateCloseAtTheContractHour)
{
    DeviceModel model({Protocol::Tarvenix, 2, 20, 1, false, false, false});
    ArchiveStore &store = model.archives();
    store.generate('d', at("2024-03-01T00:00"), ArchiveStep{0, 86400}, 5); // the last ends 03-06 10:00
    store.moveHistoryTo(at("2025-06-14T09:30"));
    EXPECT_EQ(store.records('d').back().time, at("2025-06-12T00:00")) << "the day of 06-13 ends at 10:00";
    store.extendTo(at("2025-06-14T09:59"));
    EXPECT_EQ(store.records('d').size(), 5u);
    store.extendTo(at("2025-06-14T10:00"));
    EXPECT_EQ(store.records('d').back().time, at("2025-06-13T00:00"));
}

// A device that keeps civil time has days of 23 and 25 hours at the shifts of the
// zone's clocks: each holds the gas of its hours, the repeated hour counted twice.
TEST(RunHistory, ADayOfAClockShiftHoldsItsHours)
{
    const QTimeZone berlin("Europe/Berlin");
    const RunHistory history(0, 7);
    for (const auto &[day, length] : {std::pair{QDate(2025, 3, 30), 23}, std::pair{QDate(2025, 10, 26), 25},
                                      std::pair{QDate(2025, 6, 14), 24}}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const QDateTime begin(day, QTime(0, 0), berlin);
        const QDateTime end = begin.addDays(1);
        double hours = 0;
        int count = 0;
        for (QDateTime hour = begin; hour < end; hour = hour.addSecs(3600), ++count)
            hours += history.gasOf({hour, hour.addSecs(3600)}).volume;
        EXPECT_EQ(count, length);
        EXPECT_NEAR(history.gasOf({begin, end}).volume, hours, 1e-6);
        EXPECT_NEAR(history.gasOf({begin, end}).flow, metering::dayFlow(7 + QDate(2000, 1, 1).daysTo(day)),
                    0.07 * metering::dayFlow(7 + QDate(2000, 1, 1).daysTo(day)));
    }
}

TEST(ArchiveStep, MonthsAndSeconds)
{
    EXPECT_EQ(ArchiveStep::fromText(QStringLiteral("1mo"))->after(at("2024-01-31T00:00")), at("2024-02-29T00:00"));
    EXPECT_EQ(ArchiveStep::fromText(QStringLiteral("5m"))->after(at("2024-01-31T23:58"), 2), at("2024-02-01T00:08"));
    EXPECT_FALSE(ArchiveStep::fromText(QStringLiteral("0d")));
    EXPECT_FALSE(ArchiveStep::fromText(QStringLiteral("d")));
}

// Records follow the declared layouts: their length, each CRC block, the stamp order.
TEST(WireRecord, FollowsTheDeclaredLayout)
{
    const ArchiveRecord day{at("2024-03-05T00:00"), {}, false};
    const DeviceIdentity board27{Protocol::Mirelda, 5, 37, 27, false, true, true, scanner::RecordFlag::B163Bits6};
    const QByteArray daily = wireRecord(board27, 'd', day, 0);
    ASSERT_EQ(daily.size(), 115);
    EXPECT_TRUE(crcHolds(daily.left(47)));
    EXPECT_TRUE(crcHolds(daily.mid(47)));
    EXPECT_EQ(daily.left(3), QByteArray("\x03\x05\x18")) << "month, day, year below firmware 45";

    const DeviceIdentity from45{Protocol::Mirelda, 5, 45, 1, false, true};
    const QByteArray hourly = wireRecord(from45, 'r', {at("2024-03-05T13:00"), {}, false}, 0);
    ASSERT_EQ(hourly.size(), 32);
    EXPECT_TRUE(crcHolds(hourly));
    EXPECT_EQ(hourly.left(4), QByteArray("\x18\x03\x05\x0d")) << "year, month, day, hour from firmware 45";

    ArchiveRecord broken = day;
    broken.badCrc = true;
    EXPECT_FALSE(crcHolds(wireRecord(from45, 'd', broken, 0)));

    const QByteArray cycle = wireRecord(from45, 'K', day, 0, 0x0A);
    ASSERT_EQ(cycle.size(), 40) << "fields 1 and 3";
    EXPECT_TRUE(crcHolds(cycle.left(22)));
    EXPECT_TRUE(crcHolds(cycle.mid(22)));

    const DeviceIdentity tarvenix{Protocol::Tarvenix, 5, 0, 1};
    const QByteArray plain = wireRecord(tarvenix, 'd', {at("2024-03-05T00:00"), QByteArray("\x11\x22"), false}, 0);
    ASSERT_EQ(plain.size(), 27) << "standard records carry no CRC";
    EXPECT_EQ(plain.left(6), QByteArray("\x03\x05\x18\x11\x22\x00", 6)) << "the values follow the date";
}

// Tarvenix and Cosvari records stamp days with the date, hourly records with the
// hour and operative records with hour and minute: their values follow at once.
// Short stamps, and from firmware 45 on the year-first stamps of the Mirelda
// protocol: a day's ends with its hour, an operative record's with its minute
// (Delvane days keep the six bytes).
TEST(WireRecord, StampsEndWhereTheirValuesBegin)
{
    const struct {
        Protocol protocol;
        char letter;
        int firmware;
        QByteArray stamp;
        bool delvane = false;
    } cases[] = {
        {Protocol::Tarvenix, 'd', 0, QByteArray("\x03\x05\x18", 3)},
        {Protocol::Tarvenix, 'h', 0, QByteArray("\x03\x05\x18\x0d\x1e", 5)},
        {Protocol::Cosvari, 'd', 30, QByteArray("\x03\x05\x18", 3)},
        {Protocol::Cosvari, 'r', 30, QByteArray("\x03\x05\x18\x0d", 4)},
        {Protocol::Cosvari, 'h', 31, QByteArray("\x03\x05\x18\x0d\x1e", 5)},
        {Protocol::Mirelda, 'h', 30, QByteArray("\x03\x05\x18\x0d\x1e\x00", 6)},
        {Protocol::Mirelda, 'd', 45, QByteArray("\x18\x03\x05\x0d", 4)},
        {Protocol::Mirelda, 'h', 45, QByteArray("\x18\x03\x05\x0d\x1e", 5)},
        {Protocol::Mirelda, 'd', 45, QByteArray("\x18\x03\x05\x0d\x1e\x00", 6), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letter);
        DeviceIdentity device{c.protocol, 5, c.firmware, 1};
        device.delvane = c.delvane;
        const QByteArray wire = wireRecord(device, c.letter, {at("2024-03-05T13:30"), QByteArray("\x3c\x77"), false}, 0);
        EXPECT_EQ(wire.left(c.stamp.size() + 2), c.stamp + QByteArray("\x3c\x77"));
    }
}

// A Tarvenix daily read by page number: the pages follow each other, the same
// page number is answered again, 255 is followed by 1, and a repeat is asked for.
TEST(ArchivePages, PageNumbersWalkTheSelection)
{
    DeviceModel device({Protocol::Tarvenix, 5, 0, 1});
    device.archives().generate('d', at("2024-01-01T00:00"), ArchiveStep{0, 86400}, 1200);
    device.setPageRecords(4);
    const auto page = [&device](int number) {
        const std::optional<QByteArray> reply = device.answer(
            {frame({0xAA, 5, 16, 20, 1, number, 1, 1, 24, 0, 12, 31, 30, 0})});
        EXPECT_TRUE(reply);
        return reply.value_or(QByteArray());
    };
    const auto firstDay = [](const QByteArray &reply) {
        return QDate(2000 + byteAt(reply, 9), byteAt(reply, 7), byteAt(reply, 8));
    };
    const QByteArray first = page(0);
    EXPECT_EQ(byteAt(first, 5), 4);
    EXPECT_EQ(byteAt(first, 6), 1);
    EXPECT_EQ(first.size(), 9 + 4 * 27);
    EXPECT_EQ(firstDay(first), QDate(2024, 1, 1));
    EXPECT_EQ(firstDay(page(1)), QDate(2024, 1, 5));
    EXPECT_EQ(page(1), page(1)) << "the same page again";
    for (int number = 2; number <= 255; ++number)
        page(number);
    EXPECT_EQ(firstDay(page(1)), QDate(2024, 1, 1).addDays(256 * 4)) << "page 256 of the read";
    device.repeatPages(1);
    const QByteArray repeated = page(2);
    EXPECT_EQ(firstDay(repeated), QDate(2024, 1, 1).addDays(256 * 4));
    EXPECT_EQ(firstDay(page(2)), QDate(2024, 1, 1).addDays(257 * 4));
}

// Eeprom reads by archive index: the page starts at the index asked for, says
// where, and bit 7 of byte 4 says more follow; the latest records on request.
TEST(ArchivePages, IndexReadsStartAtTheIndex)
{
    DeviceModel device({Protocol::Mirelda, 5, 45, 1, false, true, true});
    device.archives().setFirstIndex('L', 100);
    device.archives().generate('L', at("2024-03-01T00:00"), ArchiveStep{0, 3600}, 12);
    const auto read = [&device](int i0, int i1, int i2, int i3) {
        return device.answer({frame({0xAA, 5, 14, 42, 1, 6, i0, i1, i2, i3, 0xFF, 0})}).value_or(QByteArray());
    };
    const QByteArray page = read(0, 0, 0, 105);
    ASSERT_GT(page.size(), 12);
    EXPECT_EQ(byteAt(page, 4), 0x81) << "run 1, more pages";
    EXPECT_EQ(page.mid(5, 6), QByteArray("\x06\x00\x00\x00\x69\x05", 6)) << "kind, index 105, 5 records fit";
    EXPECT_EQ(byteAt(page, 12 + 3), 5) << "hour of index 105";
    const QByteArray last = read(0, 0, 0, 110);
    EXPECT_EQ(byteAt(last, 10), 2);
    EXPECT_EQ(byteAt(last, 4), 0x01);
    const QByteArray latest = device.answer({frame({0xAA, 5, 14, 42, 1, 5, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0})}).value();
    EXPECT_EQ(byteAt(latest, 10), 0) << "no cycle archive";
}

// Eeprom reads to the second of the security archive and of the gas
// compositions answer with the run, then the count and the records.
TEST(ArchivePages, SecondsReadsOfEepromComputersCarryTheRun)
{
    for (const auto &[function, letter] : {std::pair{50, 'b'}, std::pair{52, 'F'}}) {
        SCOPED_TRACE(letter);
        DeviceModel device({Protocol::Mirelda, 5, 30, 1, false, true, true});
        device.archives().generate(letter, at("2024-03-05T08:00"), ArchiveStep{0, 3600}, 2);
        const QByteArray page =
            device.answer({frame({0xAA, 5, 20, function, 1, 0, 3, 1, 24, 0, 0, 0, 12, 31, 24, 23, 0xFF, 0xFF})})
                .value_or(QByteArray());
        ASSERT_GT(page.size(), 12);
        EXPECT_EQ(byteAt(page, 4), 0x01) << "run 1";
        EXPECT_EQ(byteAt(page, 5), 2) << "records";
        EXPECT_EQ(page.mid(7, 4), QByteArray("\x03\x05\x18\x08", 4)) << "the first record's stamp";
    }
}

// The generation of each family the descriptions name, as the demo serves them.
DeviceIdentity describedDevice(const RecordDescription &description)
{
    if (description.family == QLatin1String("tarvenix"))
        return {Protocol::Tarvenix, 5, 20, 1};
    if (description.family == QLatin1String("controller"))
        return {.protocol = Protocol::Controller, .address = 5, .firmware = 6, .bigEndian = false};
    return {description.family == QLatin1String("cosvari") ? Protocol::Cosvari : Protocol::Mirelda, 5,
            std::max(30, description.fromFirmware), 1, description.family == QLatin1String("delvane")};
}

// A float of a record, most significant byte first or not, without its mark bits.
float valueAt(const QByteArray &record, int offset, bool bigEndian, int *mark = nullptr)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(byteAt(record, offset + (bigEndian ? 3 - i : i))) << (8 * i);
    if (mark)
        *mark = int(bits & 0x03);
    return std::bit_cast<float>(bits & ~0x03u);
}

// A description that did not fit its device's records would leave them patterned.
TEST(GeneratedRecords, EveryDescriptionFitsItsDevicesRecords)
{
    for (const RecordDescription &description : recordDescriptions()) {
        // The records of calling-in devices are no archive of a polled device (their
        // lengths are checked with the calling-in emulator).
        if (description.family == QLatin1String("callingin"))
            continue;
        for (const QChar letter : description.letters) {
            SCOPED_TRACE(qPrintable(description.family + QLatin1Char(' ') + letter));
            const DeviceIdentity device = describedDevice(description);
            DeviceModel model(device);
            model.archives().generate(letter.toLatin1(), at("2024-03-01T00:00"), ArchiveStep{0, 3600}, 1);
            const ArchiveRecord &record = model.archives().records(letter.toLatin1()).front();
            const QByteArray wire = wireRecord(device, letter.toLatin1(), record, 0);
            const int stamp = stampWidth(device, letter.toLatin1());
            const int crc = device.protocol == Protocol::Controller ? 2 : 0; // a controller's record ends in its CRC
            EXPECT_EQ(wire.size() - stamp - crc, description.bytes());
            EXPECT_EQ(record.content.size(), description.bytes()) << "filled as described, not patterned";
        }
    }
}

// What the adapter checks of a record: the end of its stretch, the marks, values in range.
TEST(GeneratedRecords, CarryTheirStretchGoodMarksAndValuesInRange)
{
    const struct {
        Protocol protocol;
        int firmware;
        char letter;
        const char *first;
        ArchiveStep step;
        QByteArray end; // of the first record; Mirelda: the three end bytes, Cosvari: the minutes byte
        int dpOffset;   // the differential pressure, from the record's first byte
        bool bigEndian; // values most significant byte first: a Mirelda-protocol device without swap
    } cases[] = {
        {Protocol::Mirelda, 30, 'h', "2024-03-01T23:00", {0, 3600}, QByteArray("\x00\x00\x00", 3), 13, true},
        {Protocol::Mirelda, 30, 'd', "2024-03-01T10:00", {0, 86400}, QByteArray("\x8a\x00\x00", 3), 13, true},
        {Protocol::Mirelda, 45, 'h', "2024-03-01T05:00", {0, 3600}, QByteArray("\x3c", 1), 10, true},
        {Protocol::Mirelda, 45, 'h', "2024-03-01T05:00", {0, 3600}, QByteArray("\x3c", 1), 10, false},
        {Protocol::Cosvari, 30, 'r', "2024-03-01T05:00", {0, 3600}, QByteArray("\x3c", 1), 13, false},
        {Protocol::Tarvenix, 20, 'd', "2024-03-01T00:00", {0, 86400}, QByteArray(), 11, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.letter << " of firmware " << c.firmware << (c.bigEndian ? " big" : " little"));
        DeviceIdentity device{c.protocol, 5, c.firmware, 1};
        device.bigEndian = c.bigEndian;
        DeviceModel model(device);
        ArchiveStore &store = model.archives();
        store.generate(c.letter, at(c.first), c.step, 30);
        const int stamp = stampWidth(device, c.letter);
        EXPECT_EQ(wireRecord(device, c.letter, store.records(c.letter)[0], 0).mid(stamp, c.end.size()), c.end);
        for (int position = 0; position < 30; ++position) {
            const QByteArray wire = wireRecord(device, c.letter, store.records(c.letter)[position], position);
            int mark = 0;
            const float dp = valueAt(wire, c.dpOffset, c.bigEndian, &mark);
            EXPECT_EQ(mark, 3) << "a good value";
            EXPECT_GT(dp, float(metering::kCutOff));
            EXPECT_LT(dp, float(metering::kDifferentialPressureMax));
        }
        // The volume grows with the stretch: a day holds 24 hours of gas.
        const float volume =
            valueAt(wireRecord(device, c.letter, store.records(c.letter)[3], 3), stamp + c.end.size(), c.bigEndian);
        const double flow = volume * 3600.0 / double(c.step.seconds);
        EXPECT_GT(flow, metering::kFlowMin);
        EXPECT_LT(flow, metering::kFlowMax);
    }
}

// The gas of generated records: the hours of a day add up to the day and the ten
// minutes of an hour to the hour, for the days and hours the archives were loaded
// with (what they leave shared among the others) and for those generated after
// them; a day stamped by its date runs from the contract hour.
TEST(GeneratedRecords, HoursAddUpToTheirDayAndCyclesToTheirHour)
{
    const struct {
        DeviceIdentity device;
        const char *firstDay;
        bool cycles;
    } cases[] = {
        {{Protocol::Mirelda, 1, 30, 1}, "2024-03-04T10:00", true},
        {{Protocol::Tarvenix, 2, 20, 1, false, false, false}, "2024-03-04T00:00", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firstDay);
        DeviceModel model(c.device);
        ArchiveStore &store = model.archives();
        const auto volumeOf = [&](char letter, const ArchiveRecord &record) {
            const bool big = describedRecord(c.device, letter)->bigEndian && c.device.bigEndian;
            return *fieldValue(*describedRecord(c.device, letter), record.content, QStringLiteral("volume"), big);
        };
        // Loaded: two days (the second of little gas), the first two hours of the
        // second, the first two cycles of its first hour.
        const auto load = [&](char letter, const QDateTime &begin, qint64 seconds, double volume) {
            const QDateTime end = begin.addSecs(seconds);
            const double flow = volume * 3600.0 / double(seconds);
            const StretchGas gas{volume, flow, metering::stateCarrying(flow, 5.0, 6.25)};
            const QByteArray content = generatedContent(*describedRecord(c.device, letter), letter, {begin, end}, gas, 0,
                                                        {}, describedRecord(c.device, letter)->bigEndian &&
                                                                c.device.bigEndian);
            store.append(letter, {begin, content});
        };
        const QDateTime firstDay = at(c.firstDay);
        const QDateTime littleGas = at("2024-03-05T10:00");
        load('d', firstDay, 86400, 12000.0);
        load('d', firstDay.addDays(1), 86400, 9750.0);
        load('h', littleGas, 3600, 625.0);
        load('h', littleGas.addSecs(3600), 3600, 637.5);
        if (c.cycles) {
            load('k', littleGas, 600, 60.0);
            load('k', littleGas.addSecs(600), 600, 70.0);
        }
        store.extendTo(at("2024-03-08T10:30"));

        const auto sumWithin = [&](char letter, const QDateTime &begin, const QDateTime &end, int *count) {
            double sum = 0;
            *count = 0;
            for (const ArchiveRecord &record : store.records(letter)) {
                if (record.time >= begin && record.time < end) {
                    sum += volumeOf(letter, record);
                    ++*count;
                }
            }
            return sum;
        };
        // The day of little gas and the two generated after it.
        const std::vector<ArchiveRecord> &days = store.records('d');
        ASSERT_EQ(days.size(), 4u);
        for (std::size_t i = 1; i < days.size(); ++i) {
            const QDateTime begin = days[i].time.date().startOfDay(Qt::UTC).addSecs(3600 * kContractHour);
            int hours = 0;
            EXPECT_NEAR(sumWithin('h', begin, begin.addDays(1), &hours), volumeOf('d', days[i]), 0.01) << i;
            EXPECT_EQ(hours, 24) << i;
        }
        EXPECT_NEAR(volumeOf('d', days[1]), 9750.0, 1e-9);
        if (!c.cycles)
            continue;
        for (const ArchiveRecord &hour : store.records('h')) {
            int cycles = 0;
            const double sum = sumWithin('k', hour.time, hour.time.addSecs(3600), &cycles);
            if (cycles == 6) {
                EXPECT_NEAR(sum, volumeOf('h', hour), 0.01) << hour.time.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

} // namespace
} // namespace qm::emulators
