// The views' searches on tables that the adapter's decoders filled: the order by Dat
// and its exceptions, a filter's bounds, a table without Dat, the text shown, and
// the month copy when the live table has no row.
#include "adapter/tests/eventsupport.h"
#include "common/wallclock.h"
#include "platform/tables/error.h"
#include "testsupport/errorkind.h"
#include "testsupport/timezone.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/tests/tablesupport.h"

#include <QDir>

namespace qm::viewer::test {
namespace {

QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

// The searches of a viewer on a home folder, made once its settings are there.
class Searches {
  public:
    explicit Searches(const QString &home)
        : archives_(monthArchivesOf(home), databasesOf(home).arcTemp, UiLanguage::Russian, busy_, feedback_),
          search_(databasesOf(home).varpel, archives_)
    {
    }

    MonthArchiveSearch &archives() { return archives_; }
    TableSearch &search() { return search_; }

  private:
    // Members are made in this order: archives_ is given busy_ and feedback_, and search_ is given
    // archives_, so each must follow what it is given.
    ViewerBusy busy_;
    FeedbackSpy feedback_;
    MonthArchiveSearch archives_;
    TableSearch search_;
};

class ViewerSqlSearch : public ViewerTablesTest {
  protected:
    void SetUp() override
    {
        ViewerTablesTest::SetUp();
        searches = std::make_unique<Searches>(homePath());
    }

    TableSearch &search() { return searches->search(); }

    std::unique_ptr<Searches> searches;
};

TEST_F(ViewerSqlSearch, AFilterTakesItsLowerBoundAndLeavesItsUpperBound)
{
    storeHours(at(3, 1, 0), 6);
    // Hours 0 to 5 are stored; the filter runs from 2:00 to 4:00, so 2:00 is in, 4:00 is out, and
    // two rows remain.
    tables::Query rows =
        search().SQLSearch(search().live(QStringLiteral("hour1")), FilterPipeDateTime(kPipe, at(3, 1, 2), at(3, 1, 4)));
    EXPECT_EQ(column(rows, "Dat"), (QList<QVariant>{at(3, 1, 2), at(3, 1, 3)}));
    EXPECT_EQ(search().ScratchText(), QStringLiteral("SELECT * FROM 'hour1'\nWHERE %1\nORDER BY DAT")
                                          .arg(FilterPipeDateTime(kPipe, at(3, 1, 2), at(3, 1, 4)).text()));
}

// In a zone that keeps summer time, the gas days of the changes, searched by their
// dates and hours, find the hours the adapter stored: the hour the change to summer
// time skips (from a device that keeps winter time) and both hours the change to
// winter time gives one reading, each read with its date and time.
TEST_F(ViewerSqlSearch, SummerTimeDaysFindTheHoursStoredOfThem)
{
    // The zone has to be set before the times below are built, because local times are resolved in
    // the zone in force.
    const qm::test::TimeZoneForTest berlin("Europe/Berlin");
    const auto hour = [](QDate day, int hour) { return wallClock(day, QTime(hour, 0)); };
    const QDate spring(2024, 3, 31);
    const QDate autumn(2024, 10, 27);
    std::vector<HourValues> hours;
    // The volumes number the hours 1 to 10, as the size is read before the push. The autumn 2:00
    // stands twice, once for each of the two hours that bear this reading.
    for (const QDateTime &start : {hour(spring, 0), hour(spring, 1), hour(spring, 2), hour(spring, 3), hour(spring, 4),
                                   hour(autumn, 0), hour(autumn, 1), hour(autumn, 2), hour(autumn, 2), hour(autumn, 3)})
        hours.push_back({.start = start, .volume = float(hours.size() + 1)});
    storeRecords(1, 'h', "hour", hours);

    // The gas day begins at 2:00, the hour of the spring change itself, so its lower bound in
    // March falls on a time that the clock skips.
    const DayTimes gasDay{QTime(2, 0), QTime(2, 0), QTime(2, 0)};
    // The day runs from 2:00 to 2:00 of the next date: 0:00 and 1:00 fall to the day before, which
    // leaves three hours in spring, 2:00, 3:00 and 4:00, and in autumn 2:00 twice and 3:00.
    for (const auto &[day, expected] :
         {std::pair{spring, QList<QDateTime>{hour(spring, 2), hour(spring, 3), hour(spring, 4)}},
          std::pair{autumn, QList<QDateTime>{hour(autumn, 2), hour(autumn, 2), hour(autumn, 3)}}}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        tables::Query rows = search().SQLSearch(search().live(QStringLiteral("hour1")),
                                                FilterPipeDaysHours(kPipe, day, day.addDays(1), gasDay));
        QList<QDateTime> found;
        for (const QVariant &dat : column(rows, "Dat")) {
            EXPECT_TRUE(dat.toDateTime().isValid());
            // Both sides go through wallClock, so the comparison is by date and time as read, also
            // for the skipped hour.
            found.append(wallClock(dat.toDateTime()));
        }
        EXPECT_EQ(found, expected);
    }
}

// By default a search orders by Dat, which this table does not have, so the ORDER BY must be left
// out for the search to work.
TEST_F(ViewerSqlSearch, ATableWithoutDatIsReadInTableOrder)
{
    // "Types" tables are data of the installation, written by no decoder.
    const tables::Database types(inHome(QStringLiteral("Types")));
    ASSERT_TRUE(QDir().mkpath(types.folder()));
    types.create(QStringLiteral("Typevm23"), {{QStringLiteral("Ind_Tabl"), tables::FieldType::Long},
                                              {QStringLiteral("Ind_Pole"), tables::FieldType::Long},
                                              {QStringLiteral("Param"), tables::FieldType::Alpha, 40}});
    tables::Table typevm23 = types.open(QStringLiteral("Typevm23"));
    // Table 4's rows go in with fields 9, 2 and 5, an order that neither Ind_Pole nor Param would
    // give, so reading back Б, А, Г proves the table order. The row of table 5 is there for the
    // filter to drop.
    for (const auto &[table, field, name] : {std::tuple{4, 9, "Б"}, {4, 2, "А"}, {5, 1, "В"}, {4, 5, "Г"}}) {
        typevm23.append();
        typevm23.field(u"Ind_Tabl").setInt(table);
        typevm23.field(u"Ind_Pole").setInt(field);
        typevm23.field(u"Param").setString(QString::fromUtf8(name));
        typevm23.post();
    }
    SqlFilter filter;
    filter.where(QStringLiteral("Ind_Tabl"), Comparison::Equal, 4);
    tables::Query rows = search().SQLSearch({types, QStringLiteral("Typevm23")}, filter);
    EXPECT_EQ(column(rows, "Param"), (QList<QVariant>{"Б", "А", "Г"}));
    EXPECT_FALSE(search().ScratchText().contains(QLatin1String("ORDER BY")));
}

TEST_F(ViewerSqlSearch, TheMonthCopyServesWhenTheLiveTableHasNoRow)
{
    storeDays(QDate(2025, 3, 1), 31);
    storeDays(QDate(2025, 4, 1), 2);
    archiveMonth(base(), QStringLiteral("sutki"), QDate(2025, 3, 1), archiveFolder());
    const SqlFilter march = FilterPipeDateTime(kPipe, at(3, 10, 0), at(3, 12, 0));

    // The live table alone has nothing for March 10 and 11, so the rows that follow can come from
    // nowhere but the month copy.
    EXPECT_EQ(search().SQLSearch(search().live(QStringLiteral("sutki")), march).rowCount(), 0);
    // The date names the month to look for; the bounds of March 10 0:00 and March 12 0:00 take in
    // the two gas days stored at 9:00.
    tables::Query rows = search().liveOrMonth(QStringLiteral("sutki"), march, QDate(2025, 3, 10));
    EXPECT_EQ(column(rows, "Dat"), (QList<QVariant>{at(3, 10, 9), at(3, 11, 9)}));
    EXPECT_TRUE(search().ScratchText().startsWith(
        QStringLiteral("SELECT * FROM '%1/sutki'").arg(databases().arcTemp.folder())));

    // No archive of April was made, so two rows here can only be the live ones.
    const SqlFilter april = FilterPipeDateTime(kPipe, at(4, 1, 0), at(5, 1, 0));
    EXPECT_EQ(search().liveOrMonth(QStringLiteral("sutki"), april, QDate(2025, 4, 1)).rowCount(), 2)
        << "the live rows, without asking for an archive";
}

TEST_F(ViewerSqlSearch, FailuresAreTheTableLayersErrors)
{
    const auto kindOf = [&](const TableRef &table, const SqlFilter &filter) {
        return qm::test::errorKindOf<tables::Error>([&] { search().SQLSearch(table, filter); });
    };
    // The stored day makes sutki exist, so the second failure comes from the unknown field and not
    // from a missing table; sutki38 was never written.
    storeDays(QDate(2025, 3, 1), 1);
    EXPECT_EQ(kindOf(search().live(QStringLiteral("sutki38")), FilterPipe(kPipe)), tables::ErrorKind::Missing);
    SqlFilter unknownField = FilterPipe(kPipe);
    unknownField.where(QStringLiteral("NoSuchField"), Comparison::Equal, 1);
    EXPECT_EQ(kindOf(search().live(QStringLiteral("sutki")), unknownField), tables::ErrorKind::Invalid);
}

// Alarms of two Mirelda computers stored out of time order: computer 7 at 10:00 and
// 12:00, then computer 8 at 11:00.
class ViewerSqlSearchEvents : public adapter::test::EventTest {
  protected:
    void SetUp() override
    {
        EventTest::SetUp();
        configure("Arch_Path=c:\\arc\n" + tableServerKeys(), {});
        ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("arc"))));
        writeOmbrel("[qor7]\ntype=mirelda\n[qor8]\ntype=mirelda\n");
        for (const int pipe : {71, 81})
            putIdent(pipe, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 300}});
        // Computer 7's packet carries 10:00 and 12:00 together and computer 8's 11:00 follows, so
        // the table order differs from the time order.
        ASSERT_EQ(sendPacket('a', 1, 7, alarm(at(6, 10, 10), 16) + alarm(at(6, 10, 12), 17)),
                  adapter::PacketIntake::kStored);
        ASSERT_EQ(sendPacket('a', 1, 8, alarm(at(6, 10, 11), 18)), adapter::PacketIntake::kStored);
        searches = std::make_unique<Searches>(homePath());
    }

    static QByteArray alarm(const QDateTime &when, int code)
    {
        return adapter::test::eventRecord(adapter::events::alarm13, 13, adapter::timelayouts::kMdyHms, when,
                                          {{QStringLiteral("T_Avar"), code}});
    }

    TableSearch &search() { return searches->search(); }

    // The filter covers the whole of June 10 and names no pipe, so the three alarms are expected
    // back each time and just their order varies.
    QList<QVariant> dates(const TableRef &table, SearchOrder order = SearchOrder::ByName)
    {
        tables::Query rows = search().SQLSearch(table, FilterDateTime(at(6, 10, 0), at(6, 11, 0)), order);
        return column(rows, "Dat");
    }

    const QList<QVariant> byDat = {at(6, 10, 10), at(6, 10, 11), at(6, 10, 12)};
    const QList<QVariant> stored = {at(6, 10, 10), at(6, 10, 12), at(6, 10, 11)};

    std::unique_ptr<Searches> searches;
};

TEST_F(ViewerSqlSearchEvents, OnlyTheLiveTablesNamedAvarAndVmeshKeepTableOrder)
{
    // ByName lets the spelling decide: avar and AVAR are sorted by Dat, Avar keeps table order. An
    // explicit SearchOrder overrides the name both ways.
    EXPECT_EQ(dates(search().live(QStringLiteral("avar"))), byDat);
    EXPECT_TRUE(search().ScratchText().endsWith(QLatin1String("\nORDER BY DAT")));
    EXPECT_EQ(dates(search().live(QStringLiteral("Avar"))), stored);
    EXPECT_FALSE(search().ScratchText().contains(QLatin1String("ORDER BY")));
    EXPECT_EQ(dates(search().live(QStringLiteral("AVAR"))), byDat) << "the names compare with case";
    EXPECT_EQ(dates(search().live(QStringLiteral("Avar")), SearchOrder::ByDat), byDat) << "asked for";
    EXPECT_EQ(dates(search().live(QStringLiteral("avar")), SearchOrder::TableOrder), stored) << "asked for";

    archiveMonth(base(), QStringLiteral("avar"), QDate(2025, 6, 1), inHome(QStringLiteral("arc")));
    // The archive was made under avar and is sought as Avar: the search for the month's archive
    // does not depend on this difference in case.
    ASSERT_TRUE(searches->archives().ArcSearch(QStringLiteral("Avar"), QDate(2025, 6, 10)));
    EXPECT_EQ(dates(search().monthCopy(QStringLiteral("Avar"))), byDat) << "a month copy is always ordered";
}

} // namespace
} // namespace qm::viewer::test
