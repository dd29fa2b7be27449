// Daily and hourly records of the days the clocks change, in a zone that keeps
// summer time, through the real decoders and intake: each record is stored once,
// with the date and time its device gave it, however often its page comes: the hour
// the change to summer time skips included, and both hours the change to winter
// time gives the same reading. The last-record query answers with the last one.
#include "adapter/tests/periodsupport.h"
#include "common/timecodes.h"
#include "common/wallclock.h"
#include "platform/tables/query.h"
#include "testsupport/timezone.h"

#include <optional>
#include <ostream>

namespace qm::adapter::test {
namespace {

// In Europe/Berlin the clocks go from 02:00 to 03:00 on 30 March 2025 and from 03:00
// back to 02:00 on 26 October 2025.
constexpr char kZone[] = "Europe/Berlin";
const QDate kSpringDay(2025, 3, 30);
const QDate kAutumnDay(2025, 10, 26);
constexpr int kTimesSent = 3;

QDateTime at(QDate day, int hour)
{
    return wallClock(day, QTime(hour, 0));
}

QString textOf(const QDateTime &reading)
{
    return reading.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// The daily readings at the contract hour 02:00 of the day before, the day and the
// day after.
QList<QDateTime> daysAround(QDate day)
{
    return {at(day.addDays(-1), 2), at(day, 2), at(day.addDays(1), 2)};
}

struct Case {
    const char *name;
    const char *decoder;
    char letter;
    QByteArray ini;
    QVariantMap ident;
    const char *table;
    // Each page as the device gives it, sent kTimesSent times in turn.
    QList<QList<QDateTime>> pages;
    // The records the pages hold, in the order they are stored.
    QList<QDateTime> stored;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

QVariantMap contractHour2(QVariantMap ident)
{
    ident.insert(QStringLiteral("KontrH"), QTime(2, 0));
    return ident;
}

// A device that keeps winter time gives 02:00 on the spring day; one that turns
// its clock back gives 02:00 twice on the autumn day. Read again from the last
// stored record, a page begins with the first 02:00.
const QList<QDateTime> kSpringHours{at(kSpringDay, 0), at(kSpringDay, 1), at(kSpringDay, 2), at(kSpringDay, 3),
                                    at(kSpringDay, 4)};
const QList<QDateTime> kAutumnHours{at(kAutumnDay, 0), at(kAutumnDay, 1), at(kAutumnDay, 2), at(kAutumnDay, 2),
                                    at(kAutumnDay, 3)};
const QList<QList<QDateTime>> kAutumnHoursReadAgain{{at(kAutumnDay, 0), at(kAutumnDay, 1), at(kAutumnDay, 2)},
                                                    {at(kAutumnDay, 2), at(kAutumnDay, 2), at(kAutumnDay, 3)}};

const Case kCases[] = {
    {"TarvenixDaysAtTheContractHour",
     "Sytki",
     'd',
     "type=tarvenix\n",
     contractHour2(identOf(0, 0, 0)),
     "sutki",
     {daysAround(kSpringDay), daysAround(kAutumnDay)},
     daysAround(kSpringDay) + daysAround(kAutumnDay)},
    {"MireldaDaysWithTheirHour",
     "Sytki38",
     'd',
     "type=mirelda\nnVersPO=40\nnPlat=5\n",
     contractHour2(identOf(2, 400, 5)),
     "sut38",
     {daysAround(kSpringDay), daysAround(kAutumnDay)},
     daysAround(kSpringDay) + daysAround(kAutumnDay)},
    {"TarvenixHoursComparedByVolume",
     "hour",
     'h',
     "type=tarvenix\n",
     identOf(0, 0, 0, {{"Period", 60}}),
     "hour1",
     {kSpringHours, kAutumnHours},
     kSpringHours + kAutumnHours},
    {"TarvenixHoursReadAgainFromTheFirstOfTwo", "hour", 'h', "type=tarvenix\n", identOf(0, 0, 0, {{"Period", 60}}),
     "hour1", kAutumnHoursReadAgain, kAutumnHours},
    {"MireldaHoursByTimeAlone",
     "hour45",
     'h',
     "type=mirelda\nnVersPO=45\nnPlat=5\n",
     identOf(2, 450, 5),
     "hour1",
     {kSpringHours, kAutumnHours},
     kSpringHours + kAutumnHours},
    {"MireldaHoursReadAgainFromTheFirstOfTwo", "hour45", 'h', "type=mirelda\nnVersPO=45\nnPlat=5\n", identOf(2, 450, 5),
     "hour1", kAutumnHoursReadAgain, kAutumnHours},
};

class SummerTime : public PeriodIntakeTest, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override
    {
        PeriodIntakeTest::SetUp();
        zone_.emplace(kZone);
        setup->clock = [] { return at(QDate(2025, 11, 1), 12); };
    }
    void TearDown() override
    {
        PeriodIntakeTest::TearDown();
        zone_.reset();
    }

    // A record of the case's layout at `reading`; volumes tell the records apart.
    static QByteArray recordAt(const Case &c, const QDateTime &reading, int volume)
    {
        if (c.letter == 'd')
            return DailyRecordBuilder(c.decoder).start(reading).value("Rasx", float(volume)).bytes();
        return PeriodRecordBuilder(c.decoder, c.letter).start(reading).value("Rasx", float(volume)).bytes();
    }

    // The stored texts of `table`'s Dat for the pipe, in table order, as they lie in
    // the table.
    QStringList storedDat(const QString &table, int pipeKey) const
    {
        const tables::Database live = base();
        tables::Query rows(live, QStringLiteral("SELECT Dat FROM {%1} WHERE N_QorNit = ? ORDER BY rowid").arg(table),
                           {pipeKey});
        rows.open();
        QStringList texts;
        for (bool more = rows.first(); more; more = rows.next())
            texts.append(rows.field(0).isNull() ? QStringLiteral("(blank)") : rows.field(0).asString());
        return texts;
    }

  private:
    std::optional<qm::test::TimeZoneForTest> zone_;
};

TEST_P(SummerTime, EachRecordIsStoredOnceWithItsReading)
{
    const Case &c = GetParam();
    constexpr int kComputer = 7;
    preparePipe(kComputer, c.ini, c.ident);
    // A record's volume is its place among the stored ones, so that a record read
    // again has the volume it had.
    const auto volumeOf = [&](const QDateTime &reading, int occurrence) {
        int seen = 0;
        for (int i = 0; i < c.stored.size(); ++i)
            if (c.stored[i] == reading && seen++ == occurrence)
                return 100 * (i + 1);
        return 0;
    };
    for (const QList<QDateTime> &page : c.pages) {
        QByteArray data;
        for (int i = 0; i < page.size(); ++i)
            data += recordAt(c, page[i], volumeOf(page[i], int(page.mid(0, i).count(page[i]))));
        for (int sent = 1; sent <= kTimesSent; ++sent)
            ASSERT_EQ(sendPacket(c.letter, 1, kComputer, data), PacketIntake::kStored) << "send " << sent;
    }

    QStringList expected;
    for (const QDateTime &reading : c.stored)
        expected.append(textOf(reading));
    EXPECT_EQ(storedDat(QString::fromLatin1(c.table), kComputer * 10 + 1), expected);
    EXPECT_EQ(query(c.letter, 1, kComputer), *Calendar31Seconds::encode(c.stored.back()));
}

INSTANTIATE_TEST_SUITE_P(Adapter, SummerTime, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace qm::adapter::test
