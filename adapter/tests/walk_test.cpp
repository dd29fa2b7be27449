// Record times and the record walk: which record of a packet is the first to store.
#include "adapter/declarations/walk.h"
#include "common/wallclock.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>

namespace qm::adapter {
namespace {

using namespace timelayouts;

// Builds a record of `size` zero bytes whose first bytes are `values`. `size` must be at least the
// number of values, because the writes are not bounded by it.
QByteArray bytes(std::initializer_list<int> values, int size = 16)
{
    QByteArray record(size, '\0');
    int i = 0;
    // char() keeps the low eight bits, so a flagged byte such as 0xE7 lands in the record with its
    // bit pattern unchanged.
    for (int value : values)
        record[i++] = char(value);
    return record;
}

TEST(RecordTime, LayoutsReadDateAndTimeFromTheirBytes)
{
    // The contract layouts take their hour from here and not from the record: the "contract hour"
    // case has 13 in its fourth byte and still expects 9:00.
    const QTime contract(9, 0);
    // The masked cases set high bits that must not reach the date or time: 0xE7 keeps its low five
    // bits as hour 7, and 0xC3 its low six as second 3. The gas composition record carries 59
    // after the minute, yet 6:07:00 is expected. The cut record has 5 bytes where six are read, so
    // it gives no time.
    const struct {
        const char *name;
        RecordTimeLayout layout;
        QByteArray record;
        QDateTime expected; // a reading; invalid: no time
    } cases[] = {
        {"year month day", kYmdHms, bytes({24, 2, 29, 13, 14, 15}), wallClock({2024, 2, 29}, {13, 14, 15})},
        {"month day year", kMdyHms, bytes({2, 29, 24, 13, 14, 15}), wallClock({2024, 2, 29}, {13, 14, 15})},
        {"contract hour", kMdyContract, bytes({2, 29, 24, 13}), wallClock({2024, 2, 29}, {9, 0})},
        {"hour flags masked", kMdyH5, bytes({3, 1, 24, 0xE7}), wallClock({2024, 3, 1}, {7, 0})},
        {"seconds flags masked", kMdyHmsSec6, bytes({3, 1, 24, 1, 2, 0xC3}), wallClock({2024, 3, 1}, {1, 2, 3})},
        {"month flags masked", kYm5dH5, bytes({24, 0xC3, 1, 0x25}), wallClock({2024, 3, 1}, {5, 0})},
        {"gas composition", kGasComposition, bytes({0xF3, 1, 24, 6, 7, 59}), wallClock({2024, 3, 1}, {6, 7})},
        {"first of the month", kYm5, bytes({24, 0x23}), wallClock({2024, 3, 1}, {0, 0})},
        {"day masked", kMd5yContract, bytes({3, 0xE1, 24}), wallClock({2024, 3, 1}, {9, 0})},
        {"no 30 February", kMdyHms, bytes({2, 30, 24}), {}},
        {"no hour 24", kYmdHms, bytes({24, 1, 1, 24}), {}},
        {"cut record", kYmdHms, bytes({24, 1, 1}, 5), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QDateTime> time = recordTime(c.record, c.layout, contract);
        // An empty optional becomes an invalid QDateTime, which equals the invalid `expected` of
        // the last three cases. A returned but invalid time would therefore pass as well.
        EXPECT_EQ(time.value_or(QDateTime()), c.expected);
    }
}

// Records of 16 bytes: year, month, day, hour, minute, second, a byte at 6, a float at 8.
QByteArray at(const QDateTime &time, int code = 0, float value = 0)
{
    // The year is one byte counted from 2000, so 2025 is written as 25 and times before 2000
    // cannot be expressed.
    QByteArray record = bytes({time.date().year() - 2000, time.date().month(), time.date().day(), time.time().hour(),
                               time.time().minute(), time.time().second(), code});
    // The bits of the float go to bytes 8 to 11 in little-endian order on every host, which lets a
    // check case pass an integer through it as well.
    qToLittleEndian(std::bit_cast<std::uint32_t>(value), record.data() + 8);
    return record;
}

// Runs the walk against rows and indexes held in memory instead of tables. GoogleTest makes a new
// fixture for each test, so changes to `context`, `rows` and `indexes` last only within one test.
class Walk : public ::testing::Test {
  protected:
    // The records the walk stores, against the rows of `rows` (time, value) and
    // the indexes of `indexes`.
    std::vector<int> toStore(const WalkSpec &walk, const QByteArray &records) const
    {
        // The range is half open: a row at `from` is found and one at `until` is not. The index of
        // a value is the value with its fraction cut off.
        const auto between = [this](const QDateTime &from, const QDateTime &until) {
            std::vector<StoredValue> values;
            for (const auto &[time, value] : rows) {
                if (time >= from && time < until)
                    values.push_back({value, qint64(value)});
            }
            return values;
        };
        const auto hasIndex = [this](qint64 index) { return indexes.contains(index); };
        std::vector<int> chosen;
        // The records are read in strides of 16 bytes. `context` goes in by address, so what a
        // test changes in it counts from the next call on.
        for (const WalkedRecord &walked : recordsToStore(walk, {records, 16, &context, now, between, hasIndex}))
            chosen.push_back(walked.index);
        return chosen;
    }
    // Reduces the choice to the index of its first record; nullopt means that the walk stores
    // nothing.
    std::optional<int> start(const WalkSpec &walk, const QByteArray &records) const
    {
        const std::vector<int> chosen = toStore(walk, records);
        return chosen.empty() ? std::nullopt : std::optional<int>(chosen.front());
    }
    // T and V, and the row they come from.
    void lastStored(const QDateTime &time, double value)
    {
        context.last.time = time;
        context.last.value = StoredValue{value, qint64(value)};
        // This replaces all rows, so a test must add its further rows after calling lastStored().
        rows = {{time, value}};
    }

    // A fixed present, five days and two hours after `last`, keeps the tests on future records
    // independent of the clock.
    const QDateTime now = wallClock(QDate(2025, 6, 15), QTime(12, 0));
    const QDateTime last = wallClock(QDate(2025, 6, 10), QTime(10, 0));
    PacketContext context;
    std::vector<std::pair<QDateTime, double>> rows;
    QList<qint64> indexes;
};

using Stored = std::vector<int>;

TEST_F(Walk, PlainStoresWhatIsLaterThanTheLastStoredRecordAndWhatIsMissingBeforeIt)
{
    const WalkSpec plain{WalkKind::Plain, kYmdHms};
    lastStored(last, 0);
    // Records 0 and 3 are older than T without a row, 1 is T itself and 2 is one second later, so
    // only 1 is left out.
    const QByteArray records = at(last.addSecs(-60)) + at(last) + at(last.addSecs(1)) + at(last.addDays(-3));
    EXPECT_EQ(toStore(plain, records), (Stored{0, 2, 3})) << "the minute and the day before T are not stored";
    rows.push_back({last.addSecs(-60), 0});
    rows.push_back({last.addDays(-3), 0});
    EXPECT_EQ(toStore(plain, records), Stored{2}) << "rows there are not stored twice, after the start either";
    EXPECT_EQ(start(plain, at(last) + at(last.addDays(-3))), std::nullopt);
    // 30 February gives no time to compare, so the walk passes over it and starts at record 1.
    EXPECT_EQ(start(plain, bytes({25, 2, 30}) + at(last.addDays(1))), 1) << "an invalid date is never the start";
    // With the valid record first, the walk has already started when it meets the impossible date,
    // and that record is chosen too.
    EXPECT_EQ(toStore(plain, at(last.addDays(1)) + bytes({25, 2, 30})), (Stored{0, 1}))
        << "after the start its decoder refuses it";
    context.last.time = QDateTime();
    EXPECT_EQ(start(plain, at(last.addYears(-20))), 0) << "no stored record: no lower bound";
}

TEST_F(Walk, PlainWithoutFutureSkipsRecordsAfterNowAndGoesOn)
{
    const WalkSpec walk{WalkKind::PlainNoFuture, kYmdHms};
    lastStored(last, 0);
    rows.push_back({last.addSecs(-1), 0});
    // Record 0 is ten minutes ahead of now and skipped without ending the walk, record 1 has its
    // row, and record 2 is exactly now, which does not count as future.
    EXPECT_EQ(start(walk, at(now.addSecs(600)) + at(last.addSecs(-1)) + at(now)), 2);
    EXPECT_EQ(start(walk, at(now.addSecs(1))), std::nullopt);
}

TEST_F(Walk, OnDatesComparesTheDayOnly)
{
    const WalkSpec walk{WalkKind::PlainOnDates, kYmdHms};
    lastStored(last, 0);
    // 23:00 is later than the 10:00 of T but on the same day, so it is not new; midnight of the
    // next day is.
    EXPECT_EQ(
        start(walk, at(wallClock(last.date(), QTime(23, 0))) + at(wallClock(last.date().addDays(1), QTime(0, 0)))), 1);
}

TEST_F(Walk, ComparedLooksAtTheValueOfTheLastStoredTimeAndAllowsAMargin)
{
    // The code in byte 6 is compared with the stored value, and a record may be up to 3600 seconds
    // ahead of now: 50 minutes pass and 70 do not.
    const WalkSpec alarms{WalkKind::Compared, kYmdHms, {CheckValue::Kind::Byte, 6}, 3600};
    lastStored(last, 7);
    EXPECT_EQ(start(alarms, at(last, 7) + at(last, 8)), 1) << "same time, other code";
    EXPECT_EQ(start(alarms, at(last, 7) + at(now.addSecs(50 * 60), 7)), 1) << "50 minutes ahead is a record";
    EXPECT_EQ(start(alarms, at(last, 7) + at(now.addSecs(70 * 60), 7)), std::nullopt) << "70 minutes ahead is not";
    EXPECT_EQ(start(alarms, at(last.addSecs(-1), 9) + at(last, 7)), 0) << "an alarm missing before T";
    rows.push_back({last.addSecs(-1), 9});
    EXPECT_EQ(start(alarms, at(last.addSecs(-1), 9) + at(last, 7)), std::nullopt);
    rows.push_back({last, 8});
    // Record 0 differs from the last value 7, but its own row at T is found, so a match with any
    // row of that time is enough.
    EXPECT_EQ(start(alarms, at(last, 8) + at(last, 7)), std::nullopt) << "both alarms of T are stored, 7 the last";

    // Each case gives a stored value and the float at byte 8. With the third member of the check
    // true, 123456 equals the stored 123.456, a factor of 1000, while 123458 is too far off.
    // FloatNear accepts a difference of 0.00005 and refuses 0.0002. Int32Near compares the bits as
    // integers, here one apart.
    const struct {
        const char *name;
        CheckValue check;
        double stored;
        float value;
        bool same;
    } checks[] = {
        {"daily volume", {CheckValue::Kind::FloatRelative, 8, true}, 123.456, 123456.0f, true},
        {"daily volume off", {CheckValue::Kind::FloatRelative, 8, true}, 123.456, 123458.0f, false},
        {"condensate undivided", {CheckValue::Kind::FloatRelative, 8, true, true}, 123.456, 123.456f, true},
        {"near", {CheckValue::Kind::FloatNear, 8}, 5.0, 5.00005f, true},
        {"not near", {CheckValue::Kind::FloatNear, 8}, 5.0, 5.0002f, false},
        {"alarm time within one", {CheckValue::Kind::Int32Near, 8}, 0x4E800001, std::bit_cast<float>(0x4E800000), true},
    };
    // This holds for all the cases, but only the check with its fourth member true then compares
    // the value undivided: 123.456 against 123.456.
    context.ident.Kondens = 1;
    for (const auto &c : checks) {
        SCOPED_TRACE(c.name);
        lastStored(last, c.stored);
        const WalkSpec walk{WalkKind::Compared, kYmdHms, c.check, 0};
        EXPECT_EQ(start(walk, at(last, 0, c.value)), c.same ? std::nullopt : std::optional<int>(0));
        // Without a row at that time there is nothing to compare with, so the record is new
        // whatever its value. Once the row is added below, the same tolerance decides as at T.
        EXPECT_EQ(start(walk, at(last.addDays(-1), 0, c.value)), 0) << "no row of the day before";
        rows.push_back({last.addDays(-1), c.stored});
        EXPECT_EQ(start(walk, at(last.addDays(-1), 0, c.value)), c.same ? std::nullopt : std::optional<int>(0));
    }
}

TEST_F(Walk, LocatedLooksOlderRecordsUp)
{
    const WalkSpec walk{WalkKind::Located, kYmdHms, {CheckValue::Kind::Byte, 6}, 0};
    lastStored(last, 1);
    const QDateTime stored = last.addDays(-2);
    rows.push_back({stored, 0});
    // Record 0 has its row two days before T and record 1 equals the last stored value. Record 2,
    // a day before T, has no row and is the start although it comes last.
    EXPECT_EQ(start(walk, at(stored) + at(last, 1) + at(last.addDays(-1))), 2);
    EXPECT_EQ(start(walk, at(stored) + at(last, 1)), std::nullopt);
}

// A decoder may keep a row's time finer than the walk reads it: a day read by its
// date or its start hour is stored with its start minute, an alarm with its half
// second. The row is found all the same.
TEST_F(Walk, ARowKeptFinerThanTheWalkReadsItIsFound)
{
    // A day and an hour before `last`, so the record is older than T and is judged by the rows
    // alone.
    const QDateTime stamped = wallClock(QDate(2025, 6, 9), QTime(9, 0));
    const struct {
        const char *name;
        RecordTimeLayout layout;
        QDateTime row;
    } cases[] = {
        {"by date", kMdy, stamped.addSecs(3600 + 17 * 60)},
        {"by the contract hour", kMdyContract, wallClock(stamped.date(), QTime(10, 0))},
        {"by hour", kMdyH5, stamped.addSecs(17 * 60 + 3)},
        {"by minute", kMdyHm, stamped.addSecs(59)},
        {"half a second", kMdyHms, stamped.addMSecs(500)},
    };
    // Each row lies within the unit its layout reads. By hour, for example, the record says 9:00
    // and the row 9:17:03, which must count as the same record. The walk is first run without the
    // row to show that the row makes the difference.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lastStored(last, 0);
        QByteArray record = bytes(
            {stamped.date().month(), stamped.date().day(), stamped.date().year() - 2000, stamped.time().hour(), 0, 0});
        const WalkSpec walk{WalkKind::Plain, c.layout};
        EXPECT_EQ(start(walk, record), 0);
        rows.push_back({c.row, 0});
        EXPECT_EQ(start(walk, record), std::nullopt);
    }
}

// An empty table answers the pipe's start as T: the record stamped with the start
// is the first new one, in every walk by time; a stored row at T is not.
TEST_F(Walk, AtThePipesStartTheRecordStampedWithItIsNew)
{
    const QDateTime pipeStart = wallClock(QDate(2024, 3, 1), QTime(0, 0));
    // One hour before the start, the start itself and one hour after it, as records 0, 1 and 2.
    const QByteArray records = at(pipeStart.addSecs(-3600)) + at(pipeStart) + at(pipeStart.addSecs(3600));
    const WalkSpec walks[] = {
        {WalkKind::Plain, kYmdHms},
        {WalkKind::PlainNoFuture, kYmdHms},
        {WalkKind::PlainOnDates, kYmdHms},
        {WalkKind::Compared, kYmdHms, {CheckValue::Kind::Byte, 6}, 0},
        {WalkKind::Located, kYmdHms, {CheckValue::Kind::Byte, 6}, 0},
    };
    for (const WalkSpec &walk : walks) {
        SCOPED_TRACE(int(walk.kind));
        // The last member, true here and false below, tells the walk that T is the pipe's start
        // and not the time of a stored row.
        context.last = LastStored{pipeStart, std::nullopt, false, std::nullopt, true};
        rows.clear();
        const std::optional<int> atStart = walk.kind == WalkKind::Located ? 0 : 1; // the hour before is looked up
        EXPECT_EQ(start(walk, records), atStart);
        context.last = LastStored{pipeStart, StoredValue{0, 0}, false, std::nullopt, false};
        rows = {{pipeStart.addSecs(-3600), 0}, {pipeStart, 0}};
        // By date the record of 01:00 falls on the same day as the row at T, so nothing is left to
        // store; the other walks take record 2.
        const std::optional<int> afterStored = walk.kind == WalkKind::PlainOnDates ? std::nullopt : std::optional(2);
        EXPECT_EQ(start(walk, records), afterStored) << "a stored row at T";
    }
}

TEST_F(Walk, ByIndexCountsFromThePacketHintAndLooksUpWhatIsMissing)
{
    const WalkSpec walk{WalkKind::Index};
    // Three records with the same bytes: this walk judges them by position only. With the hint 10
    // they get the indexes 10, 11 and 12.
    const QByteArray three = QByteArray(48, '\x01');
    context.hint = 10;
    lastStored(QDateTime(), 11.9);
    // Indexes 10 and 11 are absent from `indexes` too, but as long as `storedIndex` is empty the
    // lower ones are not looked up.
    EXPECT_EQ(toStore(walk, three), Stored{2}) << "index 12 is the first above 11";
    lastStored(QDateTime(), 12);
    EXPECT_EQ(start(walk, three), std::nullopt);
    context.last.storedIndex = 12;
    indexes = {10, 12};
    EXPECT_EQ(toStore(walk, three), Stored{1}) << "index 11 is missing";
    // Index 10 is present, 12 is not above the last value 12, and 11 lies above `storedIndex`, so
    // it is not looked up although it is missing.
    context.last.storedIndex = 10;
    EXPECT_EQ(toStore(walk, three), Stored{}) << "the daily table went on to 12: 11 is not read";
    // A new configuration overrides both the last index and the lookup: all three records are
    // stored, even 10 and 12, which are in `indexes`.
    context.newConfiguration = true;
    EXPECT_EQ(toStore(walk, three), (Stored{0, 1, 2}));
    context.newConfiguration = false;
    context.last.noIndexYet = true;
    EXPECT_EQ(start(walk, three), 0);
    EXPECT_EQ(start(walk, QByteArray(15, '\x01')), std::nullopt) << "no whole record";
}

TEST(RecordCount, PartialRecordsAtTheEndAreNotCounted)
{
    // 107 bytes hold three records of 27 and a rest of 26, one byte short of a fourth.
    EXPECT_EQ(recordCount(27 * 3 + 26, 27), 3);
    EXPECT_EQ(recordCount(26, 27), 0);
}

} // namespace
} // namespace qm::adapter
