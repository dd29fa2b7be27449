// The filters of the viewer's searches: the text of each builder, the bound texts
// that captions read, and the rows that the bound form selects from archive tables
// in the adapter's layouts.
#include "adapter/declarations/schemas.h"
#include "platform/tables/database.h"
#include "platform/tables/error.h"
#include "platform/tables/query.h"
#include "viewer/core/sqlfilter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace qm::viewer {
namespace {

// Checks the filter builders in two forms: a display text with the values written in, and a where
// clause with placeholders whose values travel separately as parameters. The plain tests compare
// texts, bounds and parameters without a database. The fixture fills two tables in a temporary
// folder with hourly rows, and its helper runs a filter as a query and returns the time stamps
// found. The expected row counts follow from the hours and pipes written there, so a change to
// that data shifts them.
const QDate kMarch1(2012, 3, 1);
const QDate kMarch2(2012, 3, 2);
// The first time opens a day range, the third closes FilterPipeDays and FilterDays, and the second
// closes the DaysHours builders. As 06:30 lies between two hourly rows, a range closed by it ends
// with the 06:00 row.
const DayTimes kDayTimes{QTime(10, 0), QTime(6, 30), QTime(10, 0)};

QDateTime at(QDate date, int hour, int minute = 0, int second = 0, int msec = 0)
{
    return QDateTime(date, QTime(hour, minute, second, msec));
}

TEST(ViewerFilters, PipeDaysFromTheDayStartToTheContractHour)
{
    const SqlFilter filter = FilterPipeDays(214, kMarch1, kMarch2, kDayTimes);
    ASSERT_TRUE(filter.bounds());
    EXPECT_EQ(filter.bounds()->fromText(), "01.03.2012 10:00:00");
    EXPECT_EQ(filter.bounds()->toText(), "02.03.2012 10:00:00");
    EXPECT_EQ(filter.text(), "(N_QorNit=214) and (DAT >='01.03.2012 10:00:00') and (DAT <'02.03.2012 10:00:00')");
}

TEST(ViewerFilters, TheTextOfEachBuilder)
{
    // The time of day that the day builders replace, and milliseconds, which no text shows.
    const QDateTime from = at(kMarch1, 7, 30, 5, 999);
    const QDateTime to = at(kMarch2, 23, 59, 59, 500);
    // Three different times, so that a builder closing with the wrong one shows in its text:
    // FilterPipeDays must end at 08:00, FilterPipeDaysHours at 09:00. In kDayTimes the first and
    // third are both 10:00, which would hide a mix-up of those two.
    const DayTimes times{QTime(10, 0), QTime(9, 0), QTime(8, 0)};
    const struct {
        const char *builder;
        SqlFilter filter;
        const char *text;
    } cases[] = {
        {"FilterPipeDateTime", FilterPipeDateTime(214, from, to),
         "(N_QorNit=214) and (DAT >='01.03.2012 07:30:05') and (DAT <'02.03.2012 23:59:59')"},
        {"FilterPipeLineDateTime", FilterPipeLineDateTime(30001, 2, from, to),
         "(N_QorNit=30001 and Nitka=2) and (DAT >='01.03.2012 07:30:05') and (DAT <'02.03.2012 23:59:59')"},
        {"FilterPipe", FilterPipe(214), "(N_QorNit=214)"},
        {"FilterPipeDays", FilterPipeDays(214, from.date(), to.date(), times),
         "(N_QorNit=214) and (DAT >='01.03.2012 10:00:00') and (DAT <'02.03.2012 08:00:00')"},
        {"FilterPipeDaysHours", FilterPipeDaysHours(214, from.date(), to.date(), times),
         "(N_QorNit=214) and (DAT >='01.03.2012 10:00:00') and (DAT <'02.03.2012 09:00:00')"},
        {"FilterPipeLineDaysHours", FilterPipeLineDaysHours(30001, 3, from.date(), to.date(), times),
         "(N_QorNit=30001 and Nitka=3) and (DAT >='01.03.2012 10:00:00') and (DAT <'02.03.2012 09:00:00')"},
        {"FilterPipeDates", FilterPipeDates(214, from.date(), to.date()),
         "(N_QorNit=214) and (DAT >='01.03.2012') and (DAT <'02.03.2012')"},
        {"FilterDays", FilterDays(from.date(), to.date(), times),
         "(DAT >='01.03.2012 10:00:00') and (DAT <'02.03.2012 08:00:00')"},
        {"FilterDateTime", FilterDateTime(from, to), "(DAT >='01.03.2012 07:30:05') and (DAT <'02.03.2012 23:59:59')"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.filter.text(), QString::fromLatin1(c.text)) << c.builder;
}

TEST(ViewerFilters, AFilterWithoutBoundsKeepsTheBoundTextsOfTheLastOne)
{
    CurrentFilter current;
    current.set(FilterPipeDays(214, kMarch1, kMarch2, kDayTimes));
    // This filter has no bounds, so it replaces the condition but leaves both bound texts from the
    // range before it. The dates filter further down does have bounds and overwrites them, this
    // time without a time of day.
    current.set(FilterPipe(215));
    EXPECT_EQ(current.filter().text(), "(N_QorNit=215)");
    EXPECT_EQ(current.FilterFromText(), "01.03.2012 10:00:00");
    EXPECT_EQ(current.FilterToText(), "02.03.2012 10:00:00");
    current.set(FilterPipeDates(215, kMarch2, kMarch2.addDays(1)));
    EXPECT_EQ(current.FilterFromText(), "02.03.2012");
    EXPECT_EQ(current.FilterToText(), "03.03.2012");
}

TEST(ViewerFilters, FurtherConditionsAreBoundAndFieldNamesChecked)
{
    SqlFilter filter = FilterPipe(214);
    // The calls chain, and their conditions are joined by AND in call order. The quotes inside the
    // name are doubled in the display text but stay single in the parameter, where no quoting
    // applies.
    filter.where(QStringLiteral("AlarmSit"), Comparison::NotEqual, qint64(536870912))
        .where(QStringLiteral("NameNit"), Comparison::Equal, QStringLiteral("Нитка 'А'"));
    EXPECT_EQ(filter.text(), QString::fromUtf8("(N_QorNit=214) and (AlarmSit<>536870912) and (NameNit='Нитка ''А''')"));
    EXPECT_EQ(filter.whereSql(), "\"N_QorNit\" = ? AND \"AlarmSit\" <> ? AND \"NameNit\" = ?");
    EXPECT_EQ(filter.parameters(), (QVariantList{214, qint64(536870912), QStringLiteral("Нитка 'А'")}));
    // A field name becomes an identifier in the SQL and cannot be bound like a value, so one with
    // a parenthesis and blanks is refused with an exception.
    EXPECT_THROW(filter.where(QStringLiteral("Dat) OR (1=1"), Comparison::Equal, 0), tables::Error);
    EXPECT_EQ(SqlFilter().whereSql(), "");
}

// Rows an hour apart of two pipes (and of two lines of a calling-in computer in the
// operative layout), from 29 February 2012 00:00 to 3 March 2012 23:00.
class ViewerFiltersOnTables : public ::testing::Test {
  protected:
    // A failed assertion in here keeps the test body from running, so no query meets a folder that
    // could not be made.
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        write(adapter::schemas::hour1, {{214, 0}, {215, 0}});
        // Both lines share the key 30001, so a filter on the key alone would find two rows an
        // hour; the line condition has to separate them.
        write(adapter::schemas::rour, {{30001, 1}, {30001, 2}});
    }

    // The time stamps of the rows that the filter selects, in time order.
    std::vector<QDateTime> selected(const adapter::Schema &schema, const SqlFilter &filter) const
    {
        // The filter needs at least one condition, since an empty clause would leave WHERE
        // directly before ORDER BY. Sorting by time first makes the front and back of the result
        // its earliest and latest rows.
        tables::Query query(database_,
                            QStringLiteral("SELECT Dat FROM {%1} WHERE %2 ORDER BY Dat, N_QorNit")
                                .arg(QLatin1String(schema.name), filter.whereSql()),
                            filter.parameters());
        query.open();
        std::vector<QDateTime> times;
        for (bool more = query.first(); more; more = query.next())
            times.push_back(query.field(0).asDateTime());
        return times;
    }

  private:
    struct Pipe {
        int key;
        int line; // 0: a layout without lines
    };

    void write(const adapter::Schema &schema, std::initializer_list<Pipe> pipes) const
    {
        database_.create(QLatin1String(schema.name), schema.fieldList());
        tables::Table table = database_.open(QLatin1String(schema.name));
        // The end is excluded: four days of 24 hours give 96 rows a pipe, the last at 23:00 on 3
        // March.
        for (QDateTime time = at(QDate(2012, 2, 29), 0); time < at(QDate(2012, 3, 4), 0); time = time.addSecs(3600)) {
            for (const Pipe &pipe : pipes) {
                table.append();
                table.field("N_QorNit").setInt(pipe.key);
                if (pipe.line > 0)
                    table.field("Nitka").setInt(pipe.line);
                table.field("Dat").setDateTime(time);
                table.post();
            }
        }
    }

    // Must stay declared before the database, whose initializer reads this path; members are
    // destroyed in reverse, so the folder goes after the database object.
    QTemporaryDir folder_;
    tables::Database database_{folder_.path()};
};

TEST_F(ViewerFiltersOnTables, TheBoundFormSelectsFromTheLowerBoundUpToTheUpperOne)
{
    // A row count is hours times matching pipes. FilterPipeDateTime starts 1 ms after 07:00 and
    // still finds the 07:00 row, so milliseconds are dropped from the bound; the upper bound
    // 09:00:01 in the next case lets the 09:00 row in. FilterPipeDaysHours runs from 10:00 to
    // 06:30: 14 rows on 1 March and 7 on 2 March make 21. FilterDays names no pipe, so its 24
    // hours count twice, 48.
    const struct {
        const char *builder;
        const adapter::Schema &schema;
        SqlFilter filter;
        QDateTime first;
        QDateTime last;
        std::size_t rows;
    } cases[] = {
        {"FilterPipeDateTime", adapter::schemas::hour1,
         FilterPipeDateTime(214, at(kMarch1, 7, 0, 0, 1), at(kMarch1, 9)), at(kMarch1, 7), at(kMarch1, 8), 2},
        {"FilterPipeLineDateTime", adapter::schemas::rour,
         FilterPipeLineDateTime(30001, 2, at(kMarch1, 7), at(kMarch1, 9, 0, 1)), at(kMarch1, 7), at(kMarch1, 9), 3},
        {"FilterPipe", adapter::schemas::hour1, FilterPipe(215), at(QDate(2012, 2, 29), 0), at(QDate(2012, 3, 3), 23),
         96},
        {"FilterPipeDays", adapter::schemas::hour1, FilterPipeDays(214, kMarch1, kMarch2, kDayTimes), at(kMarch1, 10),
         at(kMarch2, 9), 24},
        {"FilterPipeDaysHours", adapter::schemas::hour1, FilterPipeDaysHours(214, kMarch1, kMarch2, kDayTimes),
         at(kMarch1, 10), at(kMarch2, 6), 21},
        {"FilterPipeLineDaysHours", adapter::schemas::rour,
         FilterPipeLineDaysHours(30001, 1, kMarch1, kMarch2, kDayTimes), at(kMarch1, 10), at(kMarch2, 6), 21},
        {"FilterPipeDates", adapter::schemas::hour1, FilterPipeDates(214, QDate(2012, 2, 29), kMarch1),
         at(QDate(2012, 2, 29), 0), at(QDate(2012, 2, 29), 23), 24},
        {"FilterDays", adapter::schemas::hour1, FilterDays(kMarch2, QDate(2012, 3, 3), kDayTimes), at(kMarch2, 10),
         at(QDate(2012, 3, 3), 9), 48},
        {"FilterDateTime", adapter::schemas::hour1, FilterDateTime(at(kMarch2, 23), at(QDate(2012, 3, 3), 1)),
         at(kMarch2, 23), at(QDate(2012, 3, 3), 0), 4},
    };
    for (const auto &c : cases) {
        const std::vector<QDateTime> times = selected(c.schema, c.filter);
        EXPECT_EQ(times.size(), c.rows) << c.builder;
        // Guards front() and back(), which are undefined on an empty vector.
        if (times.size() == c.rows) {
            EXPECT_EQ(times.front(), c.first) << c.builder;
            EXPECT_EQ(times.back(), c.last) << c.builder;
        }
    }
}

TEST_F(ViewerFiltersOnTables, AFurtherConditionNarrowsTheRows)
{
    SqlFilter filter = FilterDateTime(at(kMarch1, 0), at(kMarch1, 2));
    // The hours 00:00 and 01:00 of two pipes make 4 rows, 02:00 being the excluded end; the
    // condition added next leaves the 2 rows of pipe 215.
    EXPECT_EQ(selected(adapter::schemas::hour1, filter).size(), 4u);
    filter.where(QStringLiteral("N_QorNit"), Comparison::Greater, 214);
    EXPECT_EQ(selected(adapter::schemas::hour1, filter).size(), 2u);
}

// A list of keys is bound value by value, never written into the SQL.
TEST_F(ViewerFiltersOnTables, AListOfKeysIsBoundValueByValue)
{
    SqlFilter filter = FilterDateTime(at(kMarch1, 0), at(kMarch1, 2));
    // No row has the key 999, so the two hours of pipe 214 remain. Each list element gets its own
    // placeholder.
    filter.where(QStringLiteral("N_QorNit"), Comparison::In, QVariantList{214, 999});
    EXPECT_EQ(filter.text(), QStringLiteral("(DAT >='01.03.2012 00:00:00') and (DAT <'01.03.2012 02:00:00') and "
                                            "(N_QorNit in (214,999))"));
    EXPECT_EQ(filter.whereSql(), "\"DAT\" >= ? AND \"DAT\" < ? AND \"N_QorNit\" IN (?, ?)");
    EXPECT_EQ(selected(adapter::schemas::hour1, filter).size(), 2u);
}

} // namespace
} // namespace qm::viewer
